#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Walks the lines of a catalogue file held in memory, with the catalogue readers' rules (a line
// ends with "\n" or "\r\n"; a line longer than `room` is split, the rest read as a line of its
// own). The catalogue is scanned whole for every list, so newlines are found 64 bytes at a time
// and lines that cannot matter are skipped without being looked at further.
namespace kelvora {

// Bit i set when data[at + i] is "\n" (i < 64, within the data).
std::uint64_t newlineMaskTail(const char* data, std::size_t size, std::size_t at);
inline std::uint64_t newlineMask(const char* data, std::size_t size, std::size_t at) {
#if defined(__SSE2__)
    if (size - at >= 64) {
        const __m128i nl = _mm_set1_epi8('\n');
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16 * i));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)));
            mask |= static_cast<std::uint64_t>(bits) << (16 * i);
        }
        return mask;
    }
#endif
    return newlineMaskTail(data, size, at);
}

// Calls each(line, positionAfterLine) for every line from `from` for which mayMatter(rawLine)
// holds, rawLine being the line with a "\r" before its "\n" still on it (so mayMatter must hold
// for every line that `each` needs to see, stops included). Lines longer than `room` are always
// passed, piece by piece. Stops when `each` returns false.
template <typename MayMatter, typename Each>
void forEachLineWhere(std::string_view data, std::size_t from, std::size_t room, MayMatter mayMatter,
                      Each&& each) {
    const char* p = data.data();
    const std::size_t n = data.size();
    auto emit = [&](std::size_t s, std::size_t nl) {
        const std::size_t end = nl < n ? nl + 1 : n;
        std::size_t textEnd = nl;
        if (nl < n && textEnd > s && p[textEnd - 1] == '\r') --textEnd;
        while (textEnd - s > room) {
            if (!each(data.substr(s, room), s + room)) return false;
            s += room;
        }
        return static_cast<bool>(each(data.substr(s, textEnd - s), end));
    };
    std::size_t start = from;
    for (std::size_t base = from; base < n; base += 64) {
        std::uint64_t m = newlineMask(p, n, base);
        while (m) {
            const std::size_t nl = base + static_cast<std::size_t>(__builtin_ctzll(m));
            m &= m - 1;
            if ((nl - start > room || mayMatter(std::string_view(p + start, nl - start))) && !emit(start, nl))
                return;
            start = nl + 1;
        }
    }
    if (start < n) emit(start, n);
}

template <typename Each>
void forEachLine(std::string_view data, std::size_t from, std::size_t room, Each&& each) {
    forEachLineWhere(
        data, from, room, [](std::string_view) { return true; }, each);
}

} // namespace kelvora
