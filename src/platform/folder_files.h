#pragma once
#include <string>
#include <vector>

// Plain file operations on native paths, for the few places that look at a folder's files.
namespace kelvora {

bool fileExists(const std::string& nativePath);

// 0 when the file is gone afterwards (also when it was never there), else the errno.
int removeFile(const std::string& nativePath);

// Names (not paths) of the regular files in `folder` ("" is the working folder) whose names end
// with `suffix`, in no particular order; empty when the folder cannot be read.
std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix);

// Names of the regular files in `folder` ("" is the working folder), a link counting as what it
// leads to, in no particular order; empty when the folder cannot be read. The kind comes with the
// listing wherever the system gives it, so a folder of many files costs no call per file.
std::vector<std::string> regularFilesIn(const std::string& folder);

} // namespace kelvora
