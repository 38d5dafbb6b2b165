/*
 * Fills a FileStamp on Windows from an open handle. The volume serial number and the 64-bit file
 * index give the identity, and the size is joined from its two halves. The last-write and change
 * times are converted from 100-nanosecond ticks since 1601 to seconds and nanoseconds since 1970.
 */
#include "platform/file_stamp.h"

#include "platform/win32_handle.h"

namespace kelvora {
namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;       // 100 ns
constexpr std::int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970

// Ticks are split before the epoch shift, so nanoseconds come from the remainder:
// 132000000005000000 ticks give 13200000000 s less 11644473600, that is 1555526400 s, and 5000000
// ticks left over, that is 500000000 ns.
void setTime(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
    seconds = ticks / kTicksPerSecond - kEpochDifference;
    nanoseconds = (ticks % kTicksPerSecond) * 100;
}

} // namespace

bool fileStampOf(const std::string& nativePath, FileStamp& stamp) {
    // No access asked for: a look that no holder's share mode refuses.
    win32::ScopedHandle file(::CreateFileA(nativePath.c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return false;
    // Two queries are made because identity and size come from the by-handle information, and the
    // change time only from FileBasicInfo.
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    if (!::GetFileInformationByHandle(file.get(), &info) ||
        !::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times))
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    setTime(times.LastWriteTime.QuadPart, stamp.modifiedSeconds, stamp.modifiedNanoseconds);
    setTime(times.ChangeTime.QuadPart, stamp.changedSeconds, stamp.changedNanoseconds);
    return true;
}

} // namespace kelvora
