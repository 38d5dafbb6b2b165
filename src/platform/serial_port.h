#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvora {

// How reads wait, after the serial time-outs the link sets: the first phase returns at once with
// what is there; the second waits up to perByte * n + constant for the first byte and ends when
// `interval` passes without a further byte. Either way a read ends as soon as what it has ends with
// the prompt character and nothing more is waiting, so an exchange never idles out a time-out.
struct SerialTimeouts {
    bool immediate = true;
    int intervalMs = 10;
    int perByteMs = 10;
    int constantMs = 10;
    int totalCapMs = 1000; // no single read waits longer than this
};

enum class SerialOpenResult { Ok, NotFound, Busy, NoPermission, Failed };
enum class SerialConfigResult { Ok, GetStateFailed, SetStateFailed };

// One serial line (real tty or pseudo-terminal) at 9600 baud, 8 data bits, no parity, one stop bit,
// raw, NUL bytes discarded. Held exclusively: TIOCEXCL where the device allows it, and an flock()
// that any other process of ours (and root, which TIOCEXCL does not stop) respects.
//
// Threads: one thread may read (and wait) while another writes. purge() and close() must not run
// while another thread reads.
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens and configures the line; `osError` receives errno on failure.
    SerialOpenResult open(const std::string& device, int* osError = nullptr);
    // Applies the fixed line settings (9600 8N1, raw, no flow control).
    SerialConfigResult configure();
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Discards what is waiting in both directions.
    void purge();
    void setTimeouts(const SerialTimeouts& t) { timeouts_ = t; }
    const SerialTimeouts& timeouts() const { return timeouts_; }

    // Writes every byte or fails (time-out 10 ms per byte + 10 ms, or a vanished device).
    bool writeAll(const std::string& bytes);

    // Reads at most `max` bytes under the current time-outs; "" when nothing came.
    std::string read(std::size_t max);
    // Like read(), but stops after the first prompt character; what follows stays for the next read.
    std::string readMessage(std::size_t max);

    // What has arrived, at most `max` bytes, without waiting; with `stopAtPrompt` it ends after
    // the first prompt character and the rest stays for the next read.
    std::string readAvailable(std::size_t max, bool stopAtPrompt);

    // A prompt character has arrived and waits to be read (no waiting).
    bool promptWaiting();
    // Waits until anything has been received and waits to be read, or until the time-out.
    bool waitForData(std::chrono::milliseconds timeout);

    // Positions in the received byte stream: bytes received so far, and bytes read (or dropped)
    // so far. A message that starts at a position below a count taken earlier had begun to
    // arrive by then. The received count may be read from any thread.
    std::uint64_t receivedCount() const { return received_.load(); }
    std::uint64_t consumedCount() const { return consumed_.load(); }

    // Waits until a prompt character ">" has been received and is waiting to be read, or until
    // the time-out. With `idleMs` > 0 it also ends when bytes are waiting and none has followed
    // for that long (a message that lost its prompt). Received bytes stay for the next read.
    bool waitForPrompt(std::chrono::milliseconds timeout, int idleMs = 0);

    // The device went away (pseudo-terminal closed, USB adapter pulled).
    bool hungUp() const { return hungUp_.load(); }

private:
    // Moves what the device has into pending_, waiting at most `waitMs` (0: no wait). Returns
    // false when nothing arrived.
    bool fill(int waitMs);
    std::string take(std::size_t max, bool stopAtPrompt);
    // Forgets the first `n` pending bytes.
    void dropPending(std::size_t n);
    // Takes bytes the device delivered into pending_.
    void arrived(const char* bytes, std::size_t n);

    int fd_ = -1;
    SerialTimeouts timeouts_;
    std::string pending_;
    std::atomic<bool> hungUp_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> consumed_{0};
    std::chrono::steady_clock::time_point lastArrival_{};
};

} // namespace kelvora
