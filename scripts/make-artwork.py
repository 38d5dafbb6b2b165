#!/usr/bin/env python3
"""Draws the logo bitmap (content/kelvora.LGO, a 24-bit BMP), the program icon
(resources/kelvora-icon.png) and the pictures of the help pages (content/tutor/kelvora/*.bmp, in
4-, 8- and 24-bit BMP). Deterministic: the same bytes on every run."""
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BAND = (13, 73, 138)

# 5x7 capitals for the few letters we need.
FONT = {
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    " ": ["00000"] * 7,
}


def canvas(w, h, colour):
    return [[list(colour) for _ in range(w)] for _ in range(h)]


def text(img, s, x0, y0, scale, colour):
    x = x0
    for ch in s:
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            img[y0 + row * scale + dy][x + col * scale + dx] = list(colour)
        x += 6 * scale


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def logo():
    w, h = 480, 240
    img = canvas(w, h, (255, 255, 255))
    for y in range(h):
        for x in range(w):
            t = y / (h - 1)
            img[y][x] = [int(BAND[i] * (1 - 0.35 * t)) for i in range(3)]
    # A beam of light: red into infrared, fanning out from the left.
    cx, cy = 70, 120
    for y in range(h):
        for x in range(cx, w):
            angle = math.atan2(y - cy, x - cx)
            if abs(angle) < 0.28:
                k = 1 - abs(angle) / 0.28
                fade = max(0.0, 1 - (x - cx) / (w - cx)) * k
                red = (220, 40, 40) if angle < 0 else (150, 20, 60)
                img[y][x] = [int(img[y][x][i] * (1 - fade) + red[i] * fade) for i in range(3)]
    for y in range(cy - 22, cy + 23):
        for x in range(cx - 22, cx + 23):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 22 * 22:
                img[y][x] = [255, 236, 200]
    title = "KELVORA"
    text(img, title, (w - text_width(title, 7)) // 2 + 40, 40, 7, (255, 255, 255))
    sub = "REZEDODIDEDU"
    text(img, sub, (w - text_width(sub, 3)) // 2 + 40, 150, 3, (225, 235, 250))
    line = "LIGHT THERAPY"
    text(img, line, (w - text_width(line, 2)) // 2 + 40, 190, 2, (200, 215, 240))
    return w, h, img


def bmp(w, h, img):
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(w):
            r, g, b = img[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (stride - w * 3)
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def bmp_indexed(w, h, img, bits):
    """A bottom-up BMP with a colour table of at most 2**bits colours (4 or 8 bits)."""
    colours = sorted({tuple(px) for row in img for px in row})
    assert len(colours) <= 1 << bits, len(colours)
    index = {c: i for i, c in enumerate(colours)}
    stride = ((w * bits + 31) // 32) * 4
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        if bits == 8:
            row += bytes(index[tuple(px)] for px in img[y])
        else:
            idx = [index[tuple(px)] for px in img[y]] + [0]
            row += bytes((idx[x] << 4) | idx[x + 1] for x in range(0, w, 2))
        row += b"\0" * (stride - len(row))
        pixels += row
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(pixels), 2835, 2835, len(colours), 0)
    return header + info + table + bytes(pixels)


def rect(img, x0, y0, x1, y1, colour, fill=True):
    for y in range(y0, y1):
        for x in range(x0, x1):
            if fill or y in (y0, y1 - 1) or x in (x0, x1 - 1):
                img[y][x] = list(colour)


def disc(img, cx, cy, r, colour):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if 0 <= y < len(img) and 0 <= x < len(img[0]) and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = list(colour)


def centred(img, s, y, scale, colour):
    text(img, s, (len(img[0]) - text_width(s, scale)) // 2, y, scale, colour)


WHITE, BLACK, GREY, PALE = (255, 255, 255), (0, 0, 0), (192, 192, 192), (236, 240, 246)
RED, DEEP_RED, ORANGE = (220, 40, 40), (130, 20, 60), (255, 128, 0)


def main_window_picture():
    """The main window in outline: title band, command buttons and the three panels."""
    w, h = 352, 264
    img = canvas(w, h, WHITE)
    rect(img, 0, 0, w, h, BLACK, fill=False)
    rect(img, 1, 1, w - 1, 22, BAND)
    text(img, "KELVORA", 8, 8, 1, WHITE)
    for x in (2, 40, w - 154, w - 116, w - 78, w - 40):
        rect(img, x, 24, x + 36, 34, GREY)
        rect(img, x, 24, x + 36, 34, BLACK, fill=False)
    panels = [(38, 96, ORANGE, "TREATMENT"), (100, 170, WHITE, "PATIENT"), (174, 260, WHITE, "PRESCRIPTION")]
    for y0, y1, colour, label in panels:
        rect(img, 4, y0, w - 4, y1, colour)
        rect(img, 4, y0, w - 4, y1, BLACK, fill=False)
        text(img, label, 10, y0 + 5, 1, BLACK)
    for i in range(3):
        rect(img, 10, 52 + i * 14, 60, 62 + i * 14, GREY)
        rect(img, 10, 114 + i * 18, 58, 128 + i * 18, GREY)
        rect(img, 64, 114 + i * 18, 112, 128 + i * 18, GREY)
        rect(img, 10, 188 + i * 18, 70, 202 + i * 18, GREY)
        rect(img, 10 + i * 22, 244, 28 + i * 22, 256, GREY)
    for i in range(3):
        rect(img, 150, 118 + i * 14, 290, 122 + i * 14, GREY)
    for i in range(5):
        rect(img, 110, 192 + i * 12, 330, 196 + i * 12, GREY)
    rect(img, 250, 54, 330, 78, WHITE)
    rect(img, 250, 54, 330, 78, BLACK, fill=False)
    return w, h, img


def probe_picture():
    """A laser probe held over the skin, its beam at the tip (16 colours)."""
    n = 300
    img = canvas(n, n, PALE)
    rect(img, 0, 250, n, n, (232, 190, 160))
    # The probe: a slanted body from the upper right towards the tip at (120, 226).
    for t in range(0, 150):
        cx, cy = 120 + t, 226 - t
        disc(img, cx, cy, 14 if t > 20 else 6 + t * 8 // 20, (60, 60, 70))
    for t in range(60, 80):
        disc(img, 120 + t, 226 - t, 15, (200, 200, 210))
    for y in range(226, 252):
        half = (y - 226) // 3
        for x in range(120 - half, 121 + half):
            img[y][x] = list(RED)
    centred(img, "LASER PROBE", 20, 3, BLACK)
    return n, n, img


def array_picture(colours, label):
    """An array head: a rounded pad with a grid of sources."""
    n = 300
    img = canvas(n, n, PALE)
    rect(img, 40, 80, 260, 250, (60, 60, 70))
    for r, (cx, cy) in ((20, (60, 100)), (20, (240, 100)), (20, (60, 230)), (20, (240, 230))):
        disc(img, cx, cy, r, (60, 60, 70))
    for row in range(5):
        for col in range(6):
            colour = colours[(row + col) % len(colours)]
            disc(img, 70 + col * 32, 106 + row * 30, 9, colour)
            disc(img, 67 + col * 32, 103 + row * 30, 2, WHITE)
    centred(img, label, 26, 3, BLACK)
    return n, n, img


def icon():
    n = 64
    img = [[[0, 0, 0, 0] for _ in range(n)] for _ in range(n)]
    c = (n - 1) / 2
    for y in range(n):
        for x in range(n):
            d = math.hypot(x - c, y - c)
            if d <= 31:
                img[y][x] = [BAND[0], BAND[1], BAND[2], 255]
            if d <= 13:
                img[y][x] = [255, 236, 200, 255]
            elif d <= 27 and abs(math.atan2(y - c, x - c)) < 0.35:
                img[y][x] = [220, 40, 40, 255]
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    (ROOT / "content" / "kelvora.LGO").write_bytes(bmp(*logo()))
    (ROOT / "resources" / "kelvora-icon.png").write_bytes(icon())
    tutor = ROOT / "content" / "tutor" / "kelvora"
    tutor.mkdir(parents=True, exist_ok=True)
    (tutor / "mainwin.bmp").write_bytes(bmp_indexed(*main_window_picture(), 8))
    (tutor / "probe.bmp").write_bytes(bmp_indexed(*probe_picture(), 4))
    (tutor / "array.bmp").write_bytes(bmp_indexed(*array_picture([RED, DEEP_RED], "LED ARRAY"), 8))
    (tutor / "duo.bmp").write_bytes(bmp(*array_picture([RED, DEEP_RED, (150, 60, 160)], "RED AND INFRARED")))
