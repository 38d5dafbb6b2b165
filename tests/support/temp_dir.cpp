/*
 * Creates a randomly named folder under the system temporary directory, with permissions for its
 * owner only. The folder becomes the working directory, and the configuration file path points
 * into it. The destructor restores the previous working directory and deletes the folder. readFile
 * and writeFile move whole files as raw bytes, so CR LF line ends pass through unchanged.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "shell/app_ini.h"

namespace kelvora::test {

TempWorkDir::TempWorkDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) std::abort();
    std::random_device random;
    // Up to 100 names are tried; the loop stops at the first folder created, and the process
    // aborts below if none was.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::ostringstream name;
        name << "kelvora-test-" << std::hex << random() << random();
        const fs::path candidate = base / name.str();
        // Only a folder this object made is taken: one that exists already is another run's.
        if (fs::create_directory(candidate, ec)) {
            fs::permissions(candidate, fs::perms::owner_all, ec);
            path_ = candidate.generic_string();
        }
    }
    if (path_.empty()) std::abort();
    previous_ = fs::current_path(ec).generic_string();
    // If changing directory fails, the test would write into the caller's folder, so it aborts
    // instead.
    fs::current_path(path_, ec);
    if (ec) std::abort();
    setIniPath(path_ + "/kelvora.INI");
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    if (!previous_.empty()) {
        std::filesystem::current_path(previous_, ec);
        if (ec) std::abort();
    }
    // The error code stops the destructor from throwing when part of the folder cannot be removed;
    // anything left stays in place.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace kelvora::test
