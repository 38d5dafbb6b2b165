#pragma once
#include <string>

namespace kelvora::test {

// A fresh folder in the system's temporary folder (/tmp unless $TMPDIR names another) that becomes
// the working directory for the object's life; removed afterwards. Also points the configuration file at
// "<dir>/kelvora.INI".
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace kelvora::test
