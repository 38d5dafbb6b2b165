#pragma once
#include <string>

namespace kelvora {

// True when the Windows bitmap file at `nativePath` holds all the pixel data its headers promise.
// Image readers fill a short file's missing rows with whatever memory held, so a truncated picture
// is refused before it is decoded.
bool bitmapFileComplete(const std::string& nativePath);

} // namespace kelvora
