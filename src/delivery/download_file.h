#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "DLTREAT.KVD": the download list kept from one run to the next. Little-endian: u16 step total,
// u16 count, then per entry a 186-byte NUL-terminated name and one database byte (1 for the
// bi-colour database).
namespace kelvora {

inline constexpr const char* kDownloadFileName = "DLTREAT.KVD";
inline constexpr std::size_t kDownloadNameField = 186;
inline constexpr std::size_t kDownloadEntrySize = kDownloadNameField + 1;
// The most a header can describe: 65535 entries after the 4-byte header.
inline constexpr std::size_t kDownloadFileMaxBytes = 4 + 0xFFFF * kDownloadEntrySize;

struct DownloadEntry {
    std::string name; // Windows-1252, at most 185 bytes on disk
    std::uint8_t database = 0;

    bool operator==(const DownloadEntry&) const = default;
};

struct DownloadFileContent {
    std::uint16_t stepTotal = 0;
    std::uint16_t count = 0; // as the header says
    std::vector<DownloadEntry> entries;
    // False when the file held less than its header announced, or an entry that is not whole
    // (a name without its NUL, a database byte other than 0 or 1); entries holds those before it.
    bool whole = true;
};

std::string encodeDownloadFile(std::uint16_t stepTotal, const std::vector<DownloadEntry>& entries);
// Reads what is whole and never past the end of `bytes`.
DownloadFileContent decodeDownloadFile(std::string_view bytes);

// False (errno set) when the file cannot be opened or read, or is not a regular file (a device,
// a FIFO): nothing but a regular file is read, and no more than a header can describe.
bool readDownloadFile(const std::string& path, DownloadFileContent& content);
// Replaces the file whole, as every rewritten file is (a link stays a link, the mode is kept, the
// folder flushed), so an interruption leaves the old or the new file. False (errno set) on failure.
bool replaceFileWhole(const std::string& path, std::string_view bytes);

} // namespace kelvora
