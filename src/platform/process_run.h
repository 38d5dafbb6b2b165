#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Another program run with an argument vector, never through a shell, so no name in it is read
// as a wildcard, a redirection or a second command.
namespace kelvora {

struct ProcessStart {
    std::int64_t id = -1;        // the running process, when `error` is 0
    int error = 0;               // 0, or the system's code of the step that failed (errno; on
                                 // Windows GetLastError's, but ENOENT for a missing program)
    bool programMissing = false; // no such program on the search path (then `error` is ENOENT)
};

// Starts arguments[0], looked up on the search path, with `arguments`. The program reads
// `standardInput` from its standard input; its standard output is discarded, its standard error
// is the caller's.
ProcessStart startProcess(const std::vector<std::string>& arguments, const std::string& standardInput);

// The command line that hands `arguments` to a Windows program so that its C runtime reads them
// back unchanged: an argument with a blank or a quote (or an empty one) quoted, a quote escaped,
// and backslashes doubled only where a quote follows them.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

// Waits for a started process to end and releases it (once per process): its exit code, or -1
// when it did not end by exiting.
int waitForProcess(std::int64_t id);

} // namespace kelvora
