#include "support/file_size_limit.h"

#include <csignal>
#include <sys/resource.h>

namespace kelvora::test {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    // The write past the limit fails instead of ending the process.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previous_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousSignal_);
}

} // namespace kelvora::test
