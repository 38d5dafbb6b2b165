#pragma once
#include <string>

// Text on disk and on the wire is Windows-1252; these two functions are the only place where it
// meets Unicode (the gui works in UTF-8/QString).
namespace kelvora {

std::string cp1252ToUtf8(const std::string& text);
// Characters that Windows-1252 cannot hold (and malformed UTF-8) become '?'.
std::string utf8ToCp1252(const std::string& text);

} // namespace kelvora
