/*
 * Runs an external program with an empty standard input and its standard output and error sent to
 * two files, waits for it, then reads both files into the result and deletes them. Windows passes
 * inheritable handles to CreateProcessA; POSIX forks, redirects descriptors 0 to 2 and calls
 * execv, so no shell is involved.
 */
#include "support/program_run.h"

#include <cstdio>
#include <filesystem>

#include "platform/process_run.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kelvora::test {

#ifdef _WIN32
namespace {

HANDLE inheritable(const std::string& path, DWORD access, DWORD disposition) {
    // The inherit flag lets these handles reach the child, which CreateProcessA allows because its
    // inherit argument is TRUE.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int runWith(const std::vector<std::string>& arguments, const std::string& outFile,
            const std::string& errFile) {
    // CreateProcessA may write into its command line, so the string is passed through data()
    // rather than c_str().
    std::string command = windowsCommandLine(arguments);
    // Reading from NUL gives the child an empty input.
    const HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    // Stays -1 when a handle, the start or the wait fails.
    int status = -1;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        // arguments[0] is passed as the program path, so no search path is used to find it.
        if (CreateProcessA(arguments[0].c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            CloseHandle(process.hThread);
            DWORD code = 0;
            if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &code))
                status = static_cast<int>(code);
            CloseHandle(process.hProcess);
        }
    }
    // The parent closes its own copies; the child holds its inherited ones.
    for (const HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return status;
}

} // namespace
#else
namespace {

int runWith(const std::vector<std::string>& arguments, const std::string& outFile,
            const std::string& errFile) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushing before the fork keeps buffered output from being printed twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The files are opened in the child, so the parent's descriptors are left alone; new files
        // are readable only by their owner (0600).
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Only a normal exit gives a status; a child ended by a signal gives -1.
    return got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace
#endif

ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& outFile,
                      const std::string& errFile) {
    ProgramRun run;
    // With no arguments nothing runs: the status stays -1 and both texts stay empty.
    if (arguments.empty()) return run;
    run.status = runWith(arguments, outFile, errFile);
    // The files are read only after the program has ended, so they hold all of its output.
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    std::error_code ignored;
    std::filesystem::remove(outFile, ignored);
    std::filesystem::remove(errFile, ignored);
    return run;
}

} // namespace kelvora::test
