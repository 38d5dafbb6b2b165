#pragma once
#include <string>

namespace kelvora {

// Appends one entry to the error log (string 69, in the working directory). Code 0 and code 888
// print the caller's text; any other code is an operating-system code (errno) and prints the
// system's text for it instead. Safe from any thread; a log that cannot be opened is reported
// with a message and never stops the caller.
void ErrorLog(int code, const std::string& source, const std::string& text);

// Tells the user that a log file could not be opened (error box, no owner). The box is posted to
// the UI thread, so a logging reader thread never waits on it.
void reportLogFileFailure(const std::string& text);

// The entry as written, without the line end (for tests and the trace).
std::string formatErrorLogEntry(int code, const std::string& source, const std::string& text);

} // namespace kelvora
