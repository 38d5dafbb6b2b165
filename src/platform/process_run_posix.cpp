/*
 * Runs a program on POSIX with posix_spawnp. The input text is written to an unlinked temporary
 * file that becomes the child's standard input, and standard output goes to /dev/null. The caller
 * then waits on the returned process id with waitpid.
 */
#include "platform/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// The caller's environment, handed to the child unchanged.
extern char** environ;

namespace kelvora {
namespace {

// The input goes through an unlinked temporary file, not a pipe: it is all there before the
// program starts, and nobody has to feed it while the program runs. -1 (errno set) on failure.
int inputFile(const std::string& text) {
    char tmpl[] = "/tmp/kelvora-zip-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd < 0) return -1;
    ::unlink(tmpl);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            // close may change errno, so the write's error is put back for the caller.
            errno = error;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

ProcessStart startProcess(const std::vector<std::string>& arguments, const std::string& standardInput) {
    ProcessStart start;
    if (arguments.empty()) {
        start.error = EINVAL;
        return start;
    }
    const int input = inputFile(standardInput);
    if (input < 0) {
        start.error = errno;
        return start;
    }
    std::vector<char*> argv;
    // posix_spawnp does not modify the strings; the const_cast only matches its signature.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (rc != 0) {
        start.error = rc;
        // posix_spawnp reports failure in its return value, not in errno.
        start.programMissing = rc == ENOENT;
        return start;
    }
    start.id = pid;
    return start;
}

int waitForProcess(std::int64_t id) {
    const auto pid = static_cast<pid_t>(id);
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // A child ended by a signal, or a waitpid failure, gives -1.
    return (got == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

} // namespace kelvora
