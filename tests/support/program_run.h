#pragma once
#include <string>
#include <vector>

namespace kelvora::test {

struct ProgramRun {
    int status = -1; // the exit code, or -1 when the program did not start or did not exit
    std::string out;
    std::string err;
};

// Runs arguments[0] (a path) with `arguments`, never through a shell, as a user runs a tool from a
// console: standard input is empty, what it writes to its standard output and error comes back.
// Both pass through `outFile` and `errFile`, which are removed afterwards.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& outFile,
                      const std::string& errFile);

} // namespace kelvora::test
