#pragma once
#include <string>

namespace kelvora::test {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class Win32TempFolder {
public:
    Win32TempFolder();
    ~Win32TempFolder();
    Win32TempFolder(const Win32TempFolder&) = delete;
    Win32TempFolder& operator=(const Win32TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// Wine says so through an export of its ntdll; Windows has none.
bool runningUnderWine();

} // namespace kelvora::test
