#pragma once
#include <string>

namespace kelvora {

// Paths in settings and files keep the "patients\" form; this turns them into a path the
// operating system opens. Bare names stay relative to the working directory.
std::string nativePath(const std::string& storedPath);

// True when `folder` exists and a file can be created in it.
bool folderIsWritable(const std::string& folder);

// Makes `folder` and every missing parent (mode 0777 less the umask). 0 when the folder exists
// afterwards, else the errno of the step that failed.
int makeFolders(const std::string& folder);

// The folder part of a native path ("" for a bare name).
std::string folderOf(const std::string& nativeFile);

// The full path of the running executable.
std::string executablePath();

// The user's own folder for settings: $XDG_CONFIG_HOME, else ~/.config (/tmp/.config without a
// home); on Windows the roaming application data folder (%APPDATA%).
std::string userSettingsFolder();

// The user's own folder for data: $XDG_DATA_HOME when it is absolute, else ~/.local/share; ""
// without either. On Windows the local application data folder (%LOCALAPPDATA%).
std::string userDataFolder();

} // namespace kelvora
