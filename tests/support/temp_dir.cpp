#include "support/temp_dir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "shell/app_ini.h"

namespace kelvora::test {

TempWorkDir::TempWorkDir() {
    char tmpl[] = "/tmp/kelvora-test-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    path_ = made ? made : "/tmp";
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
    if (::chdir(path_.c_str()) != 0) std::abort();
    setIniPath(path_ + "/kelvora.INI");
}

TempWorkDir::~TempWorkDir() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace kelvora::test
