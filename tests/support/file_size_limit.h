#pragma once
#ifndef _WIN32
#include <cstdint>

namespace kelvora::test {

// While it lives, no file of this process grows beyond `bytes`: a write past the limit fails
// (EFBIG) as a full disk would refuse it, whoever runs the test, root included. POSIX only:
// Windows has no such limit per process; its counterpart is a full volume (a small virtual disk
// or a disk quota).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t previous_ = 0;
    void (*previousSignal_)(int) = nullptr;
};

} // namespace kelvora::test
#endif
