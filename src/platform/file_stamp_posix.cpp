/*
 * Fills a FileStamp on POSIX from stat, which follows links: device and inode give the identity,
 * and the modification and status-change times are kept to the nanosecond.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace kelvora {

bool fileStampOf(const std::string& nativePath, FileStamp& stamp) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) return false;
    stamp = {static_cast<std::uint64_t>(st.st_dev),
             static_cast<std::uint64_t>(st.st_ino),
             st.st_size,
             st.st_mtim.tv_sec,
             st.st_mtim.tv_nsec,
             st.st_ctim.tv_sec,
             st.st_ctim.tv_nsec};
    return true;
}

} // namespace kelvora
