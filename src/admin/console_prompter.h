#pragma once
#include <functional>
#include <iosfwd>
#include <memory>

#include "platform/prompter.h"
#include "platform/ui_thread.h"

// The tool has no windows: what the core would show in a message box goes to standard error, and
// a question gets the answer that changes nothing (No, Cancel).
namespace kelvora::admin {

class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(std::ostream& err) : err_(err) {}
    MessageAnswer show(const Message& message) override;

private:
    std::ostream& err_;
};

// Work posted for the user-interface thread runs on the tool's one thread when it asks for it, never
// on the thread that posted it.
class QueuedUiThread : public UiThread {
public:
    void post(std::function<void()> work) override;
    void runPending();

private:
    struct Queue;
    std::shared_ptr<Queue> queue_ = makeQueue();
    static std::shared_ptr<Queue> makeQueue();
};

} // namespace kelvora::admin
