#pragma once
#include <cstddef>
#include <string>

namespace kelvora {

// Reads at most `maxBytes` of the regular file at `nativePath` (a link to one is followed).
// Anything else (a device, a FIFO, a folder) is refused without waiting on it: EINVAL.
// Returns 0 or the errno of the step that failed; `out` holds what was read.
int readRegularFile(const std::string& nativePath, std::size_t maxBytes, std::string& out);

// Whether `nativePath` itself is a regular file (a link is not followed).
bool isPlainRegularFile(const std::string& nativePath);

// Copies the regular file `from` to `to`, which must not exist in any form: a link planted at
// `to` is never followed, and an existing file is never touched (EEXIST). The copy takes the
// source's permission bits. Returns 0 or the errno of the step that failed (a partial copy is
// removed again).
int copyToNewFile(const std::string& from, const std::string& to);

} // namespace kelvora
