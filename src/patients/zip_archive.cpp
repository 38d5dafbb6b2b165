#include "patients/zip_archive.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process_run.h"
#include "platform/temporary_files.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"

namespace kelvora {

struct ZipRuns::Run {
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

namespace {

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
std::string namesList(const std::vector<std::string>& files) {
    std::string list;
    for (const auto& f : files) {
        if (f.find('\n') != std::string::npos) {
            ErrorLog(0, "Backup", "File name with a line break left out: " + f);
            continue;
        }
        list += f;
        list += '\n';
    }
    return list;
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

ZipRuns::ZipRuns() = default;
ZipRuns::~ZipRuns() = default;

std::shared_ptr<ZipRuns::Run> ZipRuns::latest() {
    std::lock_guard l(mutex_);
    return last_;
}

ZipStart ZipRuns::startZip(const std::string& archive, const std::vector<std::string>& files,
                           std::function<void(int exitCode)> finished) {
    const std::shared_ptr<Run> previous = latest();
    if (previous) {
        {
            std::lock_guard rl(previous->m);
            if (!previous->ended) return ZipStart::Failed;
        }
        // Its report may still be on its way; the exit path waits only for the latest run.
        previous->report();
    }
    const std::string target = notAnOption(archive);
    const ProcessStart started = startProcess({"zip", "-j", "-9", "-q", target, "-@"}, namesList(files));
    if (started.programMissing) return ZipStart::Missing;
    if (started.error) {
        ErrorLog(started.error, "Backup", "");
        return ZipStart::Failed;
    }
    auto run = std::make_shared<Run>();
    run->finished = std::move(finished);
    {
        std::lock_guard l(mutex_);
        last_ = run;
    }
    std::thread([run, id = started.id] {
        const int exitCode = waitForProcess(id);
        {
            std::lock_guard l(run->m);
            run->exitCode = exitCode;
            run->ended = true;
        }
        uiThread().post([run] { run->report(); });
        run->cv.notify_all();
    }).detach();
    return ZipStart::Started;
}

bool ZipRuns::zipResultPending() {
    const std::shared_ptr<Run> run = latest();
    if (!run) return false;
    std::lock_guard rl(run->m);
    return !run->reported;
}

bool ZipRuns::waitForZip(int ms) {
    const std::shared_ptr<Run> run = latest();
    if (!run) return true;
    {
        std::unique_lock l(run->m);
        if (!run->cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return run->ended; })) return false;
    }
    run->report();
    return true;
}

} // namespace kelvora
