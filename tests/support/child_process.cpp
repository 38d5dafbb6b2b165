/*
 * Runs a test body in a second process. On POSIX the constructor forks, and the child exits with
 * the body's result. On Windows it starts this test program again, filtered to the current test,
 * and passes the child's index, the working folder and the settings file in an environment
 * variable. The rerun reaches the same constructor, sees the variable, and runs the body in the
 * parent's folder. wait collects the exit code once and caches it, kill ends a child that has not
 * been waited for, and the destructor always waits.
 */
#include "support/child_process.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "shell/app_ini.h"
#else
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kelvora::test {

#ifdef _WIN32
namespace {

// Tells a run of the test program that it is a child: "<index>|<working folder>|<settings file>".
constexpr const char* kChildVariable = "KELVORA_TEST_CHILD";

// Gives "Suite.Name", the form --gtest_filter takes, or an empty string outside a test.
std::string currentTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

// The children of one test are told apart by the order in which the test makes them.
int nextChildIndex(const std::string& test) {
    static std::string counted;
    static int next = 0;
    if (test != counted) {
        counted = test;
        next = 0;
    }
    return next++;
}

} // namespace

ChildProcess::ChildProcess(const std::function<int()>& body) {
    const std::string test = currentTestName();
    const int index = nextChildIndex(test);
    if (const char* handover = std::getenv(kChildVariable)) {
        const std::string s(handover);
        const std::size_t bar1 = s.find('|');
        const std::size_t bar2 = bar1 == std::string::npos ? bar1 : s.find('|', bar1 + 1);
        // A handover without two bars cannot be split, so the rerun ends at once with 125.
        if (bar2 == std::string::npos) std::_Exit(125);
        const int wanted = std::atoi(s.substr(0, bar1).c_str());
        // In the rerun, children made before the wanted one are skipped as if they exited with 0:
        // with wanted 1, child 0 returns here and the test goes on to child 1.
        if (index < wanted) { // ran in the first run
            waited_ = true;
            code_ = 0;
            return;
        }
        std::error_code ec;
        // Moves into the parent's working folder so that relative file names refer to the parent's
        // files; a failed move exits with 125.
        std::filesystem::current_path(s.substr(bar1 + 1, bar2 - bar1 - 1), ec);
        if (ec) std::_Exit(125);
        setIniPath(s.substr(bar2 + 1));
        const int code = body();
        // _Exit neither flushes streams nor runs gtest's end of run, so the flush comes first, and
        // the child leaves without reporting the test a second time.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so the child counts as never started and
    // wait gives -1.
    if (length == 0 || length == MAX_PATH) {
        waited_ = true;
        return;
    }
    std::error_code ec;
    const std::string handover =
        std::to_string(index) + "|" + std::filesystem::current_path(ec).string() + "|" + IniPath();
    // The filter restricts the rerun to this test, which replays it up to this constructor.
    std::string command = "\"" + std::string(program) + "\" --gtest_filter=" + test;
    std::fflush(nullptr);
    // The variable is set only around CreateProcessA so that the child inherits it; left set,
    // later ChildProcess objects in this process would take the child branch.
    SetEnvironmentVariableA(kChildVariable, handover.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA(kChildVariable, nullptr);
    if (!started) {
        waited_ = true;
        return;
    }
    // Only the process handle is kept, in id_, for wait and kill.
    CloseHandle(process.hThread);
    id_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    processId_ = process.dwProcessId;
}

int ChildProcess::wait() {
    if (waited_) return code_;
    waited_ = true;
    const HANDLE process = reinterpret_cast<HANDLE>(id_);
    // A child that hangs must fail its test, not stop the whole run.
    constexpr DWORD kLongestChild = 5 * 60 * 1000;
    if (WaitForSingleObject(process, kLongestChild) == WAIT_TIMEOUT) {
        std::fprintf(stderr, "the child process %lld did not end; it is stopped\n",
                     static_cast<long long>(processId_));
        killed_ = TerminateProcess(process, 1) != 0;
    }
    DWORD code = 0;
    const bool exited =
        WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    // A child stopped by kill or by the timeout reads -1, even though its exit code is 1.
    code_ = exited && !killed_ ? static_cast<int>(code) : -1;
    return code_;
}

void ChildProcess::kill() {
    // Fails on a process that has exited already: that one ended by itself.
    if (!waited_) killed_ = TerminateProcess(reinterpret_cast<HANDLE>(id_), 1) != 0;
}

#else

ChildProcess::ChildProcess(const std::function<int()>& body) {
    // What is buffered so far is printed once, by the parent.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // In the child, the body's result becomes the exit status; WEXITSTATUS keeps only its low 8
    // bits, so a body returning 256 reads as 0 in wait.
    if (pid == 0) std::_Exit(body());
    // A failed fork marks the child as waited, so wait gives -1 and kill does nothing.
    if (pid < 0) waited_ = true;
    id_ = pid;
    processId_ = pid;
}

int ChildProcess::wait() {
    if (waited_) return code_;
    waited_ = true;
    const auto pid = static_cast<pid_t>(id_);
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // A child ended by a signal, such as kill's SIGKILL, reads -1.
    code_ = got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return code_;
}

void ChildProcess::kill() {
    if (!waited_) killed_ = ::kill(static_cast<pid_t>(id_), SIGKILL) == 0;
}

#endif

ChildProcess::~ChildProcess() {
    // Waiting here means no child outlives its object unreaped.
    wait();
}

} // namespace kelvora::test
