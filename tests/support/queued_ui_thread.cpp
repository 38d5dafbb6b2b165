/*
 * Acts as the UI thread in tests: post may be called from any thread and queues work under the
 * mutex, waking any waiter, and the test thread runs that work with runPending or waitAndRun. The
 * constructor installs this object as the UI thread and the destructor removes it.
 */
#include "support/queued_ui_thread.h"

#include <chrono>

namespace kelvora::test {

QueuedUiThread::QueuedUiThread() {
    setUiThread(this);
}
QueuedUiThread::~QueuedUiThread() {
    setUiThread(nullptr);
}

void QueuedUiThread::post(std::function<void()> work) {
    {
        std::lock_guard l(m_);
        queue_.push_back(std::move(work));
    }
    cv_.notify_all();
}

int QueuedUiThread::runPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard l(m_);
            if (queue_.empty()) return ran;
            // Work is taken out and the lock released before it runs, so work can post more
            // without deadlock; the loop also runs whatever it posts.
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // An empty function is counted but not called.
        if (work) work();
        ++ran;
    }
}

int QueuedUiThread::waitAndRun(int ms) {
    {
        std::unique_lock l(m_);
        // Returns early when work arrives; after a timeout with an empty queue, runPending gives
        // 0.
        cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return !queue_.empty(); });
    }
    return runPending();
}

} // namespace kelvora::test
