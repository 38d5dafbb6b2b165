/*
 * Implements the Win32 test helpers. A temporary folder is made on construction and removed with
 * its contents on destruction. Files are read and written byte for byte, and the Wine check looks
 * for an export in the loaded ntdll.
 */
#include "win32_fixture.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kelvora::test {

Win32TempFolder::Win32TempFolder() {
    // Process, object and time: unique among the fixtures alive at once.
    const auto base = std::filesystem::temp_directory_path();
    path_ = (base / ("kelvora-win32-" + std::to_string(::GetCurrentProcessId()) + "-" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                     std::to_string(::GetTickCount64())))
                .string();
    std::filesystem::create_directories(path_);
}

Win32TempFolder::~Win32TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps "\r\n" exactly as given, so tests can compare file bytes. Trunc drops
    // anything the file held before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool runningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    // GetModuleHandleA only looks up the already loaded ntdll. A null module or a missing export
    // both give false.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace kelvora::test
