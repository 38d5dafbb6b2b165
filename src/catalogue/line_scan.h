#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/read_only_file.h"

// Walks the lines of a catalogue file held in memory, with the catalogue readers' rules (a line
// ends with "\n" or "\r\n"; a line longer than `room` is split, the rest read as a line of its
// own). The catalogue is scanned whole for every list, so newlines are found 64 bytes at a time
// and lines that cannot matter are skipped without being looked at further.
namespace kelvora {

// Bit i set when data[at + i] is `c` (i < 64, within the data).
std::uint64_t byteMaskTail(const char* data, std::size_t size, std::size_t at, char c);
inline std::uint64_t byteMask(const char* data, std::size_t size, std::size_t at, char c) {
    if (at >= size) return 0;
#if defined(__SSE2__)
    if (size - at >= 64) {
        const __m128i cc = _mm_set1_epi8(c);
        const auto* q = reinterpret_cast<const __m128i*>(data + at);
        const auto bits = [&](int i) {
            return static_cast<std::uint64_t>(
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(q + i), cc))));
        };
        return bits(0) | (bits(1) << 16) | (bits(2) << 32) | (bits(3) << 48);
    }
#endif
    return byteMaskTail(data, size, at, c);
}
inline std::uint64_t newlineMask(const char* data, std::size_t size, std::size_t at) {
    return byteMask(data, size, at, '\n');
}

// Which line starts can matter to a scan, told by their first bytes. A filter gives, for the 64
// bytes at `base`, the positions where a line that may matter could start (mask), and the same
// for one position (holdsAt). The tested byte may lie beyond a short line; the scan's own tests
// on the whole line decide, so a filter only has to let through every line that could pass them.
struct AnyLine {
    std::uint64_t mask(const char*, std::size_t, std::size_t) const { return ~std::uint64_t{0}; }
    bool holdsAt(const char*, std::size_t, std::size_t) const { return true; }
};

// The byte at Offset from the line's start is not a TAB.
template <int Offset> struct NotTabAt {
    std::uint64_t mask(const char* p, std::size_t n, std::size_t base) const {
        return ~byteMask(p, n, base + Offset, '\t');
    }
    bool holdsAt(const char* p, std::size_t n, std::size_t s) const {
        return s + Offset >= n || p[s + Offset] != '\t';
    }
};

// The byte at Offset from the line's start is `c`.
template <int Offset> struct ByteAt {
    char c;
    std::uint64_t mask(const char* p, std::size_t n, std::size_t base) const {
        return byteMask(p, n, base + Offset, c);
    }
    bool holdsAt(const char* p, std::size_t n, std::size_t s) const {
        return s + Offset < n && p[s + Offset] == c;
    }
};

template <typename A, typename B> struct EitherOf {
    A a;
    B b;
    std::uint64_t mask(const char* p, std::size_t n, std::size_t base) const {
        return a.mask(p, n, base) | b.mask(p, n, base);
    }
    bool holdsAt(const char* p, std::size_t n, std::size_t s) const {
        return a.holdsAt(p, n, s) || b.holdsAt(p, n, s);
    }
};

// Passes each(line, positionAfterLine + offset) for the lines of data[from, size) that `filter`
// lets through, and every piece of a line longer than `room`; lines whose start cannot matter
// are skipped 64 bytes at a time, without visiting their newlines one by one. Unless `final`, a
// last line without its "\n" is left for the next call (its leading pieces are passed once the
// line is known to be split); the result is where it starts, or npos when `each` returned false.
template <typename Filter, typename Each>
std::size_t scanLinesFiltered(std::string_view data, std::size_t from, std::size_t room, bool final,
                              std::size_t offset, const Filter& filter, Each& each) {
    constexpr std::size_t kStopped = ~std::size_t{0};
    const char* p = data.data();
    const std::size_t n = data.size();
    auto visitLine = [&](std::size_t s, std::size_t nl) {
        const std::size_t end = nl < n ? nl + 1 : n;
        std::size_t textEnd = nl;
        if (nl < n && textEnd > s && p[textEnd - 1] == '\r') --textEnd;
        while (textEnd - s > room) {
            if (!each(data.substr(s, room), offset + s + room)) return false;
            s += room;
        }
        return static_cast<bool>(each(data.substr(s, textEnd - s), offset + end));
    };
    std::size_t start = from; // the line after the last newline seen
    std::size_t done = from;  // lines starting before this were passed already
    std::uint64_t carry = 1;  // a line starts at `from`
    for (std::size_t base = from; base < n; base += 64) {
        const std::uint64_t nls = newlineMask(p, n, base);
        const std::uint64_t inBlock =
            n - base >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - base)) - 1;
        const std::uint64_t starts = ((nls << 1) | carry) & inBlock;
        carry = nls >> 63;
        if (nls) {
            // The line that ends at the block's first newline may have begun blocks ago.
            const std::size_t first = base + static_cast<std::size_t>(__builtin_ctzll(nls));
            if (start >= done && first - start > room) {
                if (!visitLine(start, first)) return kStopped;
                done = first + 1;
            }
        }
        // With a room below the block size a line inside the block may be long too: then every
        // line starting here is looked at.
        bool everyLine = false;
        // Only a block whose first and last newline lie further apart than that can hold one.
        if (room < 64 && nls &&
            63 - static_cast<std::size_t>(__builtin_clzll(nls)) -
                    static_cast<std::size_t>(__builtin_ctzll(nls)) >
                room + 1) {
            std::uint64_t rest = nls & (nls - 1);
            std::size_t previous = static_cast<std::size_t>(__builtin_ctzll(nls));
            while (rest && !everyLine) {
                const auto next = static_cast<std::size_t>(__builtin_ctzll(rest));
                rest &= rest - 1;
                everyLine = next - previous - 1 > room;
                previous = next;
            }
        }
        std::uint64_t candidates = everyLine ? starts : starts & filter.mask(p, n, base);
        while (candidates) {
            const std::size_t s = base + static_cast<std::size_t>(__builtin_ctzll(candidates));
            candidates &= candidates - 1;
            if (s < done) continue;
            std::size_t nl;
            const std::uint64_t after = nls & (~std::uint64_t{0} << (s - base));
            if (after) {
                nl = base + static_cast<std::size_t>(__builtin_ctzll(after));
            } else if (base + 64 < n) {
                const void* found = std::memchr(p + base + 64, '\n', n - base - 64);
                nl = found ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
            } else {
                nl = n;
            }
            if (nl == n) break; // the last line: left to the end
            if (everyLine && nl - s <= room && !filter.holdsAt(p, n, s)) continue;
            if (!visitLine(s, nl)) return kStopped;
            done = nl + 1;
        }
        if (nls) start = base + 64 - static_cast<std::size_t>(__builtin_clzll(nls));
    }
    if (start < done) return n;
    if (final) {
        if (start < n && !visitLine(start, n)) return kStopped;
        return n;
    }
    while (n - start > room + 1) {
        if (!each(data.substr(start, room), offset + start + room)) return kStopped;
        start += room;
    }
    return start;
}

// The bytes of a catalogue file: an open file read through a window, or text held in memory.
struct LineSource {
    std::string_view memory;
    const ReadOnlyFile* file = nullptr; // when open, read in place of `memory`
};

// The window of a file scan: 64 KB and room for the start of a line carried over.
inline constexpr std::size_t kScanWindow = 64 * 1024 + 512;

// Calls each(line, positionAfterLine) for the lines from `from` that `filter` lets through (and
// every piece of a line longer than `room`), until `each` returns false. A file is read
// sequentially, 64 KB at a time.
template <typename Filter, typename Each>
void forEachSourceLine(const LineSource& source, std::size_t from, std::size_t room, const Filter& filter,
                       Each&& each) {
    if (!source.file || !source.file->isOpen()) {
        if (from < source.memory.size()) scanLinesFiltered(source.memory, from, room, true, 0, filter, each);
        return;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kScanWindow);
    char* window = buffer.get();
    std::size_t have = 0, offset = from;
    for (;;) {
        const std::size_t got = source.file->readAt(offset + have, window + have, kScanWindow - have);
        have += got;
        const bool final = got == 0;
        const std::size_t stop =
            scanLinesFiltered(std::string_view(window, have), 0, room, final, offset, filter, each);
        if (final || stop > have) return;
        std::memmove(window, window + stop, have - stop);
        offset += stop;
        have -= stop;
    }
}

} // namespace kelvora
