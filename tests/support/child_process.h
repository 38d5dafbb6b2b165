#pragma once
#include <cstdint>
#include <functional>

namespace kelvora::test {

// Another process that runs `body` and exits with what it returns: a second station, or a
// writer to be killed half-way.
//
// On POSIX the child is a fork and starts from the parent's state. On Windows it is this test
// program run again for the current test alone: it repeats the test up to the point where the
// child is made, in a working folder of its own, then moves into the parent's working folder
// (and configuration file) and runs `body` there. A body there should name files relative to the
// working folder, and a child made earlier in the same test is not run again (it reads as having
// exited with 0).
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body);
    ~ChildProcess(); // waits
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child to end: its exit code, or -1 when it did not exit (killed, or never
    // started; on Windows also stopped after five minutes).
    int wait();
    // Ends the child at once, wherever it is.
    void kill();
    // The system's number of the child process (-1 when none was started).
    std::int64_t processId() const { return processId_; }

private:
    std::intptr_t id_ = -1; // process id, or process handle on Windows
    std::int64_t processId_ = -1;
    bool waited_ = false;
    bool killed_ = false;
    int code_ = -1;
};

// Runs `body` in a child and waits for it: its exit code, or -1 when it did not exit.
inline int runInChild(const std::function<int()>& body) {
    return ChildProcess(body).wait();
}

} // namespace kelvora::test
