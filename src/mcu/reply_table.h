#pragma once
#include <functional>
#include <string>

// Routes every MCU reply and report by its two-letter code to the subsystem that owns the code.
namespace kelvora {

// (handler id from the table, argument text after the two-letter code)
using ReplyHandler = std::function<void(int id, const std::string& argument)>;

// Installs the handler for `code` ("ST", "HI", ...). Codes outside the table are refused (false).
// Until a code has a handler its replies are ignored. Call on the UI thread, at start-up.
bool registerReplyHandler(const std::string& code, ReplyHandler handler);

// Drops one leading and one trailing ">", splits off the code and calls its handler. UI thread.
void ReplyDispatch(const std::string& text);

// The table's id for `code`, or -1 when the code is not in the table.
int replyHandlerId(const std::string& code);

// Removes every registered handler (tests).
void clearReplyHandlers();

} // namespace kelvora
