#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvora::test {

// Folder steps of a test's setup; a step that fails shows in what the test looks at afterwards.
inline void makeFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
}
// Removes an empty folder.
inline void removeFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
inline bool pathExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace kelvora::test
