#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// The largest picture file looked at; a help page's picture is a small fraction of it.
inline constexpr std::size_t kBitmapReadLimit = 64u << 20;

// True when the Windows bitmap file at `nativePath` holds all the pixel data its headers promise.
// Image readers fill a short file's missing rows with whatever memory held, so a truncated picture
// is refused before it is decoded. Only a regular file is read.
bool bitmapFileComplete(const std::string& nativePath);

// True when the run-length coded pixels in `data` reach their end of bitmap (or end all `rows`
// lines) without running past the end of `data`.
bool rlePixelsComplete(std::string_view data, bool rle4, std::uint64_t rows);

} // namespace kelvora
