#include "platform/instance_lock.h"

#include "platform/win32_handle.h"

namespace kelvora {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::CloseHandle(win32::intToHandle(fd_));
}

// The name of the named mutex, in the namespace every session of the machine shares.
std::string InstanceLock::lockFilePath(const std::string& name) {
    std::string safe;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        safe += plain ? c : '_';
    }
    return "Global\\kelvora-" + safe;
}

bool InstanceLock::acquire(const std::string& name) {
    if (fd_ >= 0) return true;
    const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, lockFilePath(name).c_str());
    const DWORD e = ::GetLastError();
    if (mutex == nullptr) {
        // Made by another user's process, whose mutex this one may not open.
        if (e == ERROR_ACCESS_DENIED) return false;
        // Without a mutex there is nothing to test against: run rather than refuse to start.
        return true;
    }
    if (e == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    fd_ = win32::handleToInt(mutex);
    return true;
}

} // namespace kelvora
