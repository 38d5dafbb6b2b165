/*
 * Buffers what the serial line delivers and hands it out under the time-out rules. The platform's
 * fill() moves device bytes through arrived() into pending_. The read and wait calls loop on
 * fill() against a deadline, then cut pieces off the front with take(). Every removal goes through
 * dropPending(), so consumed_ keeps pace with received_.
 */
#include "platform/serial_port.h"

#include <algorithm>

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;

// A stream without prompts must not grow without limit; older bytes go first.
constexpr std::size_t kPendingLimit = 64 * 1024;

// Milliseconds until `deadline`, truncated and never negative; 0 means it has passed or is under 1
// ms away, and the loops take that as the end of their wait.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

SerialPort::~SerialPort() {
    close();
}

// Every removal from the front passes here, so consumed_ stays the stream position of pending_'s
// first byte.
void SerialPort::dropPending(std::size_t n) {
    pending_.erase(0, n);
    consumed_ += n;
}

// NUL bytes are dropped here whatever the line settings say: not every driver honours them.
void SerialPort::arrived(const char* bytes, std::size_t n) {
    const std::size_t before = pending_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] != '\0') pending_.push_back(bytes[i]);
    received_ += pending_.size() - before;
    lastArrival_ = Clock::now();
    // Example: 65,530 pending plus 10 new bytes make 65,540; the 4 oldest are dropped and counted
    // as consumed.
    if (pending_.size() > kPendingLimit) dropPending(pending_.size() - kPendingLimit);
}

std::string SerialPort::take(std::size_t max, bool stopAtPrompt) {
    std::size_t n = std::min(max, pending_.size());
    if (stopAtPrompt) {
        const auto prompt = pending_.find('>');
        if (prompt != std::string::npos) n = std::min(n, prompt + 1);
    }
    std::string out = pending_.substr(0, n);
    dropPending(n);
    return out;
}

std::string SerialPort::read(std::size_t max) {
    if (fd_ < 0 || max == 0) return {};
    fill(0);
    if (timeouts_.immediate) return take(max, false);

    // Example with the defaults: max 20 gives 10*20 + 10 = 210 ms; max 200 gives 2010, capped to
    // 1000.
    const int total = std::min(timeouts_.perByteMs * static_cast<int>(std::min<std::size_t>(max, 100000)) +
                                   timeouts_.constantMs,
                               timeouts_.totalCapMs);
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    while (pending_.empty()) {
        const int left = msLeft(deadline);
        if (left == 0 || hungUp_) return {};
        fill(left);
    }
    for (;;) {
        if (pending_.size() >= max) break;
        if (pending_.back() == '>') break; // the prompt ends a reply; fill(0) above took what waited
        // Each later wait is one interval, never past the deadline; a fill that brings nothing
        // means the interval passed in silence.
        const int left = std::min(timeouts_.intervalMs, msLeft(deadline));
        if (left == 0 || !fill(left)) break;
    }
    return take(max, false);
}

std::string SerialPort::readMessage(std::size_t max) {
    if (fd_ < 0 || max == 0) return {};
    fill(0);
    if (pending_.find('>') != std::string::npos || timeouts_.immediate) return take(max, true);
    std::string out = read(max);
    const auto prompt = out.find('>');
    // Example: read gives "OK>AB" and prompt is 2; "AB" returns to the front, consumed_ drops by 2
    // so positions still match, and "OK>" is returned.
    if (prompt != std::string::npos && prompt + 1 < out.size()) {
        pending_.insert(0, out.substr(prompt + 1));
        consumed_ -= out.size() - (prompt + 1);
        out.resize(prompt + 1);
    }
    return out;
}

std::string SerialPort::readAvailable(std::size_t max, bool stopAtPrompt) {
    if (fd_ < 0) return {};
    fill(0);
    return take(max, stopAtPrompt);
}

bool SerialPort::promptWaiting() {
    if (fd_ < 0) return false;
    fill(0);
    return pending_.find('>') != std::string::npos;
}

bool SerialPort::waitForData(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return false;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (!pending_.empty()) return true;
        if (hungUp_) return false;
        const int left = msLeft(deadline);
        if (left == 0) {
            // One last non-waiting fill at the deadline catches bytes that came just then.
            fill(0);
            return !pending_.empty();
        }
        fill(left);
    }
}

bool SerialPort::waitForPrompt(std::chrono::milliseconds timeout, int idleMs) {
    if (fd_ < 0) return false;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (pending_.find('>') != std::string::npos) return true;
        if (hungUp_) return false;
        int left = msLeft(deadline);
        if (idleMs > 0 && !pending_.empty()) {
            const auto idleEnd = lastArrival_ + std::chrono::milliseconds(idleMs);
            if (Clock::now() >= idleEnd) return true;
            // The +1 wakes just after the idle end: with 0.4 ms left msLeft gives 0, which would
            // end the whole wait as a time-out.
            left = std::min(left, msLeft(idleEnd) + 1);
        }
        if (left == 0) {
            fill(0);
            return pending_.find('>') != std::string::npos;
        }
        fill(left);
    }
}

} // namespace kelvora
