#pragma once
// Only for the Win32 sides of the platform services.
#include <windows.h>

#include <string>

namespace kelvora::win32 {

// A kernel handle kept in the int that the POSIX side uses for its descriptor: handles carry 32
// significant bits on 64-bit Windows, and INVALID_HANDLE_VALUE becomes -1.
inline int handleToInt(HANDLE h) {
    return h == nullptr ? -1 : static_cast<int>(HandleToLong(h));
}
inline HANDLE intToHandle(int fd) {
    return fd < 0 ? INVALID_HANDLE_VALUE : LongToHandle(fd);
}

// Closes a handle at the end of a scope.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : h_(h) {}
    ~ScopedHandle() {
        if (valid()) ::CloseHandle(h_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    void reset(HANDLE h) {
        if (valid()) ::CloseHandle(h_);
        h_ = h;
    }
    HANDLE release() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

inline int lastError() {
    return static_cast<int>(::GetLastError());
}

} // namespace kelvora::win32
