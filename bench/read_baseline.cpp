#include "read_baseline.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/app_ini.h"

namespace kelvora::bench {
namespace {

struct Workspace {
    std::string root;
    Workspace() {
        char tmpl[] = "/tmp/kelvora-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        if (::chdir(root.c_str()) != 0) std::abort();
        ::mkdir("patients", 0777);
        setIniPath(root + "/kelvora.INI");
    }
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

} // namespace

void plainRead(const std::string& path) {
    char buffer[65536];
    const int fd = ::open(path.c_str(), O_RDONLY);
    while (::read(fd, buffer, sizeof buffer) > 0) benchmark::ClobberMemory();
    ::close(fd);
}

void enterWorkspace() {
    // One folder for the whole run, made on first use and removed when the program ends.
    static Workspace workspace;
}

} // namespace kelvora::bench
