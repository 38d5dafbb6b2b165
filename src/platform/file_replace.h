#pragma once
#include <string>

namespace kelvora {

// Replaces a file's whole content by writing a temporary file beside it and renaming it over the
// old one, so readers see the old content or the new, never a mix. The replacement keeps what the
// rename would otherwise lose: the original's permission bits, owner and group (so another
// station's user keeps write access), and a symbolic link stays a link: its target is replaced.
// With `durable`, the data and the rename reach the disk before it returns.
// A file held by others (this process included) is replaced as SharedFile::renameOver tells.
// Returns 0 or the errno of the step that failed; on failure the original is untouched.
int replaceFileContent(const std::string& nativePath, const std::string& content, bool durable = true);

// The file a write to `nativePath` really lands in: the path itself, or the end of its chain of
// symbolic links (relative links taken from their own folder).
std::string finalLinkTarget(const std::string& nativePath);

// Flushes the folder that holds `file`, so that a rename or a removal in it survives a crash.
bool syncFolderOf(const std::string& file);

// Gives the open file `fd` the mode, owner and group of the file at `originalPath` (what a
// replacement by rename would otherwise lose).
void takeOverFileAttributes(int fd, const std::string& originalPath);

} // namespace kelvora
