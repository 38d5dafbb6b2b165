/*
 * Identifies a file by its device and inode numbers, taken from stat, which follows symbolic
 * links.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace kelvora {

bool identifyFile(const std::string& nativePath, FileIdentity& identity) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) return false;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

} // namespace kelvora
