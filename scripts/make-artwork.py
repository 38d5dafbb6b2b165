#!/usr/bin/env python3
"""Draws the logo bitmap (content/kelvora.LGO, a 24-bit BMP) and the program icon
(resources/kelvora-icon.png). Deterministic: the same bytes on every run."""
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
