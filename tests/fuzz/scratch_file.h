/*
 * Gives fuzz targets a real file with the input's bytes, for code that reads only through a path.
 * A fresh random name is picked in the temporary folder, the bytes are written, and the file is
 * deleted when the object goes. Callers must check for an empty path.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

// A file holding `bytes` in the system's temporary folder, removed with the object; path() is ""
// when it could not be written.
class ScratchFile {
public:
    ScratchFile(const std::string& prefix, const std::string& bytes) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::temp_directory_path(ec);
        if (ec) return;
        std::random_device random;
        // Up to ten random names are tried. symlink_status also sees a dangling link, so any
        // existing name is skipped rather than written through.
        for (int attempt = 0; attempt < 10 && path_.empty(); ++attempt) {
            const fs::path candidate =
                folder / (prefix + std::to_string(random()) + std::to_string(random()));
            if (fs::exists(fs::symlink_status(candidate, ec))) continue;
            std::ofstream out(candidate, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            // The check comes after close, so it covers the flush as well as the write.
            if (out) {
                path_ = candidate.string();
            } else {
                // A failed write removes the partial file and gives up, leaving path() empty.
                fs::remove(candidate, ec);
                return;
            }
        }
    }
    // Errors from removal are taken into ec and ignored, so the destructor never throws.
    ~ScratchFile() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove(path_, ec);
    }
    // Copying is deleted so that only one object ever removes the file.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
