#pragma once
#include <cstddef>
#include <string>

// A private-profile (INI) file read and written with the Windows semantics that stored
// settings rely on. Text is kept as Windows-1252 bytes.
namespace kelvora::profile {

// The value of [section] key, trimmed and cut to maxLen bytes; `fallback` (also cut) when the
// file or the key is missing. Section and key names compare without regard to ASCII case.
// The file is read again only when its identity, size or times have changed since the last read.
std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& fallback, std::size_t maxLen);

// The leading decimal number of the value ("12abc" is 12, "abc" is 0); `fallback` when absent.
int readInt(const std::string& file, const std::string& section, const std::string& key, int fallback);

// Replaces one key's value and keeps every other line as it was; a missing key is added at the
// end of its section, a missing section at the end of the file. The file is replaced whole
// (written beside it, then renamed), so an interruption never leaves it half-written.
// Returns false when the file could not be written (errno tells why); a section, key or value
// holding CR, LF or NUL is refused (EINVAL) and the file left as it was.
bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);

bool writeInt(const std::string& file, const std::string& section, const std::string& key, int value);

} // namespace kelvora::profile
