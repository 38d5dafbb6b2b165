#pragma once
#include <string>

namespace kelvora {

// Stands in for a named mutex: a lock file that one process holds for its whole life. A second
// process asking for the same name is refused until the first one ends (however it ends).
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the name.
    bool acquire(const std::string& name);
    bool held() const { return fd_ >= 0; }

    // Where the lock file for `name` lives (/tmp, shared by every user of the machine).
    static std::string lockFilePath(const std::string& name);

private:
    int fd_ = -1;
};

} // namespace kelvora
