/*
 * Scalar form of byteMask, used when fewer than 64 bytes remain or SSE2 is missing: bit i is set
 * when data[at + i] is c.
 */
#include "catalogue/line_scan.h"

namespace kelvora {

std::uint64_t byteMaskTail(const char* data, std::size_t size, std::size_t at, char c) {
    std::uint64_t mask = 0;
    const std::size_t avail = size - at;
    // Callers keep at no greater than size; with size 10 and at 4, only bits 0 to 5 can be set.
    const std::size_t count = avail < 64 ? avail : 64;
    for (std::size_t i = 0; i < count; ++i)
        if (data[at + i] == c) mask |= std::uint64_t{1} << i;
    return mask;
}

} // namespace kelvora
