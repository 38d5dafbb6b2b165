#include "admin/console_prompter.h"

#include <mutex>
#include <ostream>
#include <vector>

#include "platform/cp1252.h"

namespace kelvora::admin {

MessageAnswer ConsolePrompter::show(const Message& message) {
    err_ << cp1252ToUtf8(message.caption) << ": " << cp1252ToUtf8(message.text) << '\n';
    // Answers by button set: No for yes/no questions, Cancel wherever it is offered, Abort for
    // abort/retry/ignore, and Ok otherwise.
    switch (message.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel:
    case MessageButtons::CancelTryContinue:
        return MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

struct QueuedUiThread::Queue {
    std::mutex m;
    std::vector<std::function<void()>> work;
};

std::shared_ptr<QueuedUiThread::Queue> QueuedUiThread::makeQueue() {
    return std::make_shared<Queue>();
}

void QueuedUiThread::post(std::function<void()> work) {
    std::lock_guard l(queue_->m);
    queue_->work.push_back(std::move(work));
}

void QueuedUiThread::runPending() {
    // Swapping under the lock lets the work run unlocked, so it may itself call post without
    // deadlock. The loop then runs anything newly posted, and returns only when a swap yields an
    // empty batch.
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard l(queue_->m);
            batch.swap(queue_->work);
        }
        if (batch.empty()) return;
        for (auto& w : batch) w();
    }
}

} // namespace kelvora::admin
