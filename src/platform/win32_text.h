#pragma once
// Win32 side only: text of the program (Windows-1252) as the wide strings of the W functions.
#include <windows.h>

#include <string>

namespace kelvora::win32 {

inline std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

} // namespace kelvora::win32
