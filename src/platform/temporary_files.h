#pragma once
#include <string>
#include <string_view>
#include <vector>

// The temporaries written beside a file that is being replaced. Every one is named
//
//     <file>.kvtmp-<machine>-<boot>-<pid>-<start>
//
// machine: 8 lower-case hex digits, FNV-1a of /etc/machine-id (of the host name without one);
// boot:    8 lower-case hex digits, FNV-1a of the kernel's boot id;
// pid:     the writing process's id, decimal;
// start:   that process's start time in clock ticks since boot, decimal.
//
// Together they name one process of one boot of one machine, so a later start can tell a
// temporary whose writer is gone (a crash or a kill mid-write) from one still being written,
// without guessing from ages. A station never judges another machine's temporaries: on a shared
// folder each station removes only its own.
namespace kelvora {

struct TemporaryOwner {
    std::string machine; // 8 hex digits
    std::string boot;    // 8 hex digits
    long pid = 0;
    unsigned long long start = 0;

    bool operator==(const TemporaryOwner&) const = default;
};

// The running process.
TemporaryOwner currentTemporaryOwner();

// The temporary name for `file` (a native path) written by `owner`.
std::string temporaryNameFor(const std::string& file, const TemporaryOwner& owner);
std::string temporaryNameFor(const std::string& file);

// Whether the last part of `path` has the temporary form; the owner when it has.
bool parseTemporaryName(std::string_view path, TemporaryOwner& owner);
inline bool isTemporaryName(std::string_view path) {
    TemporaryOwner ignored;
    return parseTemporaryName(path, ignored);
}

// A temporary that nobody will finish: a regular file with the temporary form, made on this
// machine by a process that no longer runs (another boot, or no process with that id and start),
// and held by no open file with a lock (a writer holds one while it writes).
bool isLeftoverTemporary(const std::string& path);

// Takes the lock that marks the temporary open on `fd` as being written.
void markTemporaryInUse(int fd);

// Removes every leftover temporary directly in `folder`; returns the names removed.
std::vector<std::string> removeLeftoverTemporaries(const std::string& folder);

} // namespace kelvora
