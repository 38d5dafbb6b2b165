#pragma once
#include <string>

namespace kelvora {

// Gives the file `from` the name `to` in one step, replacing a file that has that name: a reader
// sees the old file or the new one. 0, or the system's code of the failure (on POSIX the errno,
// which is also left in errno).
int renameOver(const std::string& from, const std::string& to);

} // namespace kelvora
