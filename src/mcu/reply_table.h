#pragma once
#include <array>
#include <functional>
#include <string>

// Routes every MCU reply and report by its two-letter code to the subsystem that owns the code.
namespace kelvora {

// (handler id from the table, argument text after the two-letter code)
using ReplyHandler = std::function<void(int id, const std::string& argument)>;

class ReplyTable {
public:
    ReplyTable();

    // Installs the handler for `code` ("ST", "HI", ...). Codes outside the table are refused
    // (false). Until a code has a handler its replies are ignored. UI thread.
    bool registerHandler(const std::string& code, ReplyHandler handler);
    // Drops one leading and one trailing ">", splits off the code and calls its handler. UI thread.
    void dispatch(const std::string& text) const;
    // The table's id for `code`, or -1 when the code is not in the table.
    int handlerId(const std::string& code) const;
    // Removes every registered handler.
    void clear();

private:
    struct Row {
        const char* code;
        int id;
        ReplyHandler handler;
    };
    const Row* find(const std::string& code) const;

    std::array<Row, 22> rows_;
};

} // namespace kelvora
