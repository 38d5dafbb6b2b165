#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace kelvora {

// Replies the MCU still owes to sends the exchange gave up waiting for (it re-sent, and took the
// first answer). The MCU answers in order, so each such answer arrives before the reply to any
// later command: those are discarded, exactly as many as are owed; once a later command has its
// reply, whatever is still owed will not come. Shared by the UI and the reader thread.
class OwedReplies {
public:
    // `count` more answers to `command` are owed.
    void owe(const std::string& command, int count);
    // True (and one fewer owed) when `message` is the answer to a command that is owed one.
    bool absorb(const std::string& message);
    // A later command was answered: nothing earlier is owed any more.
    void settle();
    int owed() const;

private:
    struct Debt {
        std::string command;
        int count;
    };
    mutable std::mutex m_;
    std::vector<Debt> debts_;
};

} // namespace kelvora
