#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui_thread.h"

namespace kelvora::test {

// Collects posted work; the test thread plays the UI thread and runs it with runPending().
class QueuedUiThread : public UiThread {
public:
    QueuedUiThread();  // installs itself
    ~QueuedUiThread(); // uninstalls itself
    void post(std::function<void()> work) override;
    // Runs what is queued (and what that work posts); returns how many ran.
    int runPending();
    // Waits up to `ms` for work to arrive, then runs it.
    int waitAndRun(int ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
};

} // namespace kelvora::test
