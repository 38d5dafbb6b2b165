#include "patients/zip_archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/temporary_files.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"

extern char** environ;

namespace kelvora {
namespace {

struct ZipRun {
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    bool reported = false;
    int exitCode = -1;
    std::function<void(int)> finished;

    // Runs the report once, on whichever thread gets here first after the end.
    void report() {
        std::function<void(int)> fn;
        int code = 0;
        {
            std::lock_guard l(m);
            if (!ended || reported) return;
            reported = true;
            fn = std::move(finished);
            code = exitCode;
        }
        if (fn) fn(code);
    }
};

std::mutex runMutex;
std::shared_ptr<ZipRun> lastRun;

bool isBackupCopy(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bak";
}

// A name the program reads as an option would change what it does.
std::string notAnOption(const std::string& path) {
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// The names go to zip through its standard input ("-@"), which has no length limit and no
// wildcard or option reading; a name with a line break cannot be passed that way.
int namesFile(const std::vector<std::string>& files) {
    char tmpl[] = "/tmp/kelvora-zip-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd < 0) return -1;
    ::unlink(tmpl);
    std::string list;
    for (const auto& f : files) {
        if (f.find('\n') != std::string::npos) {
            ErrorLog(0, "Backup", "File name with a line break left out: " + f);
            continue;
        }
        list += f;
        list += '\n';
    }
    std::size_t done = 0;
    while (done < list.size()) {
        const ssize_t n = ::write(fd, list.data() + done, list.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

bool backupSelection(const std::string& nativeFolder, std::vector<std::string>& files) {
    files.clear();
    std::error_code ec;
    const std::string folder = nativeFolder.empty() ? "." : nativeFolder;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        // A temporary is half of a rewrite in progress or left by a crash, never a record.
        if (isBackupCopy(name) || isTemporaryName(name)) continue;
        files.push_back(notAnOption(it->path().string()));
    }
    std::sort(files.begin(), files.end());
    return true;
}

ZipStart startZip(const std::string& archive, const std::vector<std::string>& files,
                  std::function<void(int exitCode)> finished) {
    std::shared_ptr<ZipRun> previous;
    {
        std::lock_guard l(runMutex);
        previous = lastRun;
    }
    if (previous) {
        {
            std::lock_guard rl(previous->m);
            if (!previous->ended) return ZipStart::Failed;
        }
        // Its report may still be on its way; the exit path waits only for the latest run.
        previous->report();
    }
    const int input = namesFile(files);
    if (input < 0) {
        ErrorLog(errno, "Backup", "");
        return ZipStart::Failed;
    }
    const std::string target = notAnOption(archive);
    const char* argv[] = {"zip", "-j", "-9", "-q", target.c_str(), "-@", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, "zip", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (rc != 0) {
        if (rc != ENOENT) ErrorLog(rc, "Backup", "");
        return rc == ENOENT ? ZipStart::Missing : ZipStart::Failed;
    }
    auto run = std::make_shared<ZipRun>();
    run->finished = std::move(finished);
    {
        std::lock_guard l(runMutex);
        lastRun = run;
    }
    std::thread([run, pid] {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        {
            std::lock_guard l(run->m);
            run->exitCode = (got == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
            run->ended = true;
        }
        uiThread().post([run] { run->report(); });
        run->cv.notify_all();
    }).detach();
    return ZipStart::Started;
}

bool zipResultPending() {
    std::lock_guard l(runMutex);
    if (!lastRun) return false;
    std::lock_guard rl(lastRun->m);
    return !lastRun->reported;
}

bool waitForZip(int ms) {
    std::shared_ptr<ZipRun> run;
    {
        std::lock_guard l(runMutex);
        run = lastRun;
    }
    if (!run) return true;
    {
        std::unique_lock l(run->m);
        if (!run->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return run->ended; })) return false;
    }
    run->report();
    return true;
}

} // namespace kelvora
