#include "platform/serial_port.h"

#include "platform/win32_handle.h"

namespace kelvora {
namespace {

using win32::intToHandle;
using win32::ScopedHandle;

// "COM1" opens as "\\.\COM1", which also reaches COM10 and above; a full device name is kept.
std::string deviceName(const std::string& device) {
    if (device.rfind("\\\\", 0) == 0) return device;
    return "\\\\.\\" + device;
}

// A device gone from under the handle (a USB adapter pulled) fails every call with one of these.
bool isHangUp(DWORD e) {
    return e == ERROR_ACCESS_DENIED || e == ERROR_BAD_COMMAND || e == ERROR_DEVICE_REMOVED ||
           e == ERROR_GEN_FAILURE || e == ERROR_INVALID_HANDLE || e == ERROR_DEVICE_NOT_CONNECTED;
}

// Waits for an overlapped operation started on `port` for at most `waitMs`; an operation still
// pending then is cancelled and its end awaited, so `op` can go out of scope.
bool finish(HANDLE port, OVERLAPPED& op, DWORD waitMs, DWORD& transferred) {
    if (::WaitForSingleObject(op.hEvent, waitMs) != WAIT_OBJECT_0) ::CancelIoEx(port, &op);
    return ::GetOverlappedResult(port, &op, &transferred, TRUE) != 0;
}

} // namespace

SerialOpenResult SerialPort::open(const std::string& device, int* osError) {
    close();
    hungUp_ = false;
    // Share mode 0: a port is held by one process at a time. Overlapped, so that a write is not
    // held up by the reader's wait on the same handle.
    const HANDLE h = ::CreateFileA(deviceName(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        if (osError) *osError = static_cast<int>(e);
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_BAD_UNIT)
            return SerialOpenResult::NotFound;
        // A port that another process holds answers "access denied".
        if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_BUSY)
            return SerialOpenResult::Busy;
        return SerialOpenResult::Failed;
    }
    // The reader waits for received bytes; set here so that no wait goes without it.
    ::SetCommMask(h, EV_RXCHAR);
    fd_ = win32::handleToInt(h);
    return SerialOpenResult::Ok;
}

SerialConfigResult SerialPort::configure() {
    const HANDLE h = intToHandle(fd_);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) return SerialConfigResult::GetStateFailed;
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = TRUE; // NUL bytes discarded (and dropped again on arrival)
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(h, &dcb)) return SerialConfigResult::SetStateFailed;
    // Reads return at once with what has arrived; a wait sets a time-out of its own (see fill()).
    // Writes: 10 ms per byte and 10 ms more.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 0;
    t.WriteTotalTimeoutMultiplier = 10;
    t.WriteTotalTimeoutConstant = 10;
    if (!::SetCommTimeouts(h, &t)) return SerialConfigResult::SetStateFailed;
    if (!::SetCommMask(h, EV_RXCHAR)) return SerialConfigResult::SetStateFailed;
    return SerialConfigResult::Ok;
}

void SerialPort::close() {
    if (fd_ >= 0) ::CloseHandle(intToHandle(fd_));
    fd_ = -1;
    dropPending(pending_.size());
}

void SerialPort::purge() {
    if (fd_ < 0) return;
    ::PurgeComm(intToHandle(fd_), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    dropPending(pending_.size());
}

bool SerialPort::writeAll(const std::string& bytes) {
    if (fd_ < 0) return false;
    if (bytes.empty()) return true;
    const HANDLE h = intToHandle(fd_);
    ScopedHandle done(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!done.valid()) return false;
    OVERLAPPED op{};
    op.hEvent = done.get();
    DWORD written = 0;
    const DWORD limit = 10 * static_cast<DWORD>(bytes.size()) + 10;
    if (!::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &op)) {
        const DWORD e = ::GetLastError();
        if (e != ERROR_IO_PENDING) {
            if (isHangUp(e)) hungUp_ = true;
            return false;
        }
        if (!finish(h, op, limit, written)) {
            if (isHangUp(::GetLastError())) hungUp_ = true;
            return false;
        }
    }
    return written == bytes.size();
}

bool SerialPort::fill(int waitMs) {
    if (fd_ < 0 || hungUp_) return false;
    const HANDLE h = intToHandle(fd_);
    ScopedHandle signal(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!signal.valid()) return false;

    // Takes what the driver holds, asking for no more than it reports: such a read ends at once
    // whatever the read time-outs are.
    const auto drain = [&]() -> bool {
        bool got = false;
        char buf[4096];
        for (;;) {
            DWORD errors = 0;
            COMSTAT status{};
            if (!::ClearCommError(h, &errors, &status)) {
                if (isHangUp(::GetLastError())) hungUp_ = true;
                return got;
            }
            if (status.cbInQue == 0) return got;
            OVERLAPPED op{};
            op.hEvent = signal.get();
            ::ResetEvent(signal.get());
            DWORD n = 0;
            const DWORD want = status.cbInQue < sizeof buf ? status.cbInQue : static_cast<DWORD>(sizeof buf);
            if (!::ReadFile(h, buf, want, &n, &op)) {
                const DWORD e = ::GetLastError();
                if (e != ERROR_IO_PENDING || !finish(h, op, INFINITE, n)) {
                    if (isHangUp(::GetLastError())) hungUp_ = true;
                    return got;
                }
            }
            if (n == 0) return got;
            arrived(buf, n);
            got = true;
        }
    };

    if (drain()) return true;
    if (waitMs <= 0 || hungUp_) return false;

    // The wait is a read of one byte with a total time-out: it ends when the byte arrives, or empty
    // after `waitMs`. (Wine ignores the documented "first byte" time-outs, both intervals at
    // MAXDWORD.) A WaitCommEvent is not used: cancelled, Wine may still store its result later,
    // into a stack frame that is gone.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = 0;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = static_cast<DWORD>(waitMs);
    t.WriteTotalTimeoutMultiplier = 10;
    t.WriteTotalTimeoutConstant = 10;
    if (!::SetCommTimeouts(h, &t)) {
        if (isHangUp(::GetLastError())) hungUp_ = true;
        return false;
    }
    OVERLAPPED op{};
    op.hEvent = signal.get();
    ::ResetEvent(signal.get());
    char first = 0;
    DWORD n = 0;
    if (!::ReadFile(h, &first, 1, &n, &op)) {
        const DWORD e = ::GetLastError();
        // The read ends by itself; the margin only bounds a driver that ignores its time-outs.
        if (e != ERROR_IO_PENDING || !finish(h, op, static_cast<DWORD>(waitMs) + 1000, n)) {
            if (isHangUp(::GetLastError())) hungUp_ = true;
            return false;
        }
    }
    if (n > 0) arrived(&first, 1);
    return drain() || n > 0;
}

} // namespace kelvora
