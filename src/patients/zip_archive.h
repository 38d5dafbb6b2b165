#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kelvora {

// The files a backup holds: every regular file of the folder except "*.bak" (any case) and the
// temporaries of rewrites (platform/temporary_files.h), in name order. False when the folder cannot be read.
bool backupSelection(const std::string& nativeFolder, std::vector<std::string>& files);

enum class ZipStart { Started, Missing, Failed };

// The backups' zip runs, one at a time: a new one starts only once the last has ended. The
// patient session holds the program's; the command-line tool makes its own.
class ZipRuns {
public:
    ZipRuns();
    ~ZipRuns();
    ZipRuns(const ZipRuns&) = delete;
    ZipRuns& operator=(const ZipRuns&) = delete;

    // Starts Info-ZIP `zip` from PATH with an argument vector (no shell) to put `files` into
    // `archive` without folder names at the highest compression. The program is not waited for:
    // `finished(exitCode)` runs on the UI thread once it has ended (-1 when it ended abnormally).
    ZipStart startZip(const std::string& archive, const std::vector<std::string>& files,
                      std::function<void(int exitCode)> finished);

    // True from the start of a zip until its report has run: a zip that has ended is still
    // pending while its report is on its way to the UI thread.
    bool zipResultPending();
    // Waits up to `ms` for a running zip and runs its report on the calling thread (the exit
    // path, after which no posted work runs). False when it is still running.
    bool waitForZip(int ms);

    struct Run;

private:
    std::shared_ptr<Run> latest();

    std::mutex mutex_;
    std::shared_ptr<Run> last_; // shared with the thread that waits for the process
};

} // namespace kelvora
