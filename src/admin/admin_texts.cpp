/*
 * Turns message ids into strings from the string table. format() uses the loaded string as a
 * printf pattern: it measures the filled-in length with one pass, then formats into a buffer of
 * that size.
 */
#include "admin/admin_texts.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "shell/string_table.h"

namespace kelvora::admin {

std::string text(int id) {
    return LoadString(id);
}

std::string format(int id, ...) {
    const std::string pattern = LoadString(id);
    va_list args;
    va_start(args, id);
    va_list again;
    // The measuring pass consumes `args`, so the second pass formats from this copy.
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(nullptr, 0, pattern.c_str(), args);
    std::vector<char> buf(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(buf.data(), buf.size(), pattern.c_str(), again);
#pragma GCC diagnostic pop
    va_end(again);
    va_end(args);
    return std::string(buf.data());
}

} // namespace kelvora::admin
