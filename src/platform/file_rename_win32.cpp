#include "platform/file_rename.h"

#include <windows.h>

#include "platform/win32_text.h"

namespace kelvora {

int renameOver(const std::string& from, const std::string& to) {
    // Unlike the C library's rename, this replaces an existing file, as POSIX rename does.
    if (MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return static_cast<int>(GetLastError());
}

} // namespace kelvora
