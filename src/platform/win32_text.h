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

// The other way: a character outside Windows-1252 becomes "?".
inline std::string narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(1252, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(1252, 0, text, -1, out.data(), length, "?", nullptr);
    out.pop_back(); // the terminating NUL
    return out;
}

} // namespace kelvora::win32
