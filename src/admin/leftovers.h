#pragma once
#include <set>
#include <string>
#include <vector>

// What an interrupted program leaves behind: temporary files of a replacement that never took
// the file's name, and patient files whose index entry a deletion had already removed. The two
// rules live here alone, so a change of the program's temporary names changes only this file.
namespace kelvora::admin {

// True for the name of a temporary file the program writes beside a file it replaces: the
// index's "patients.kvd.new", "<file>.new<pid>" of a replaced settings or catalogue file
// (such as "treatmnt.aux.new1234"), ".dltreat-XXXXXX" of the download list, and the backup
// archive in the making "<name>.new.zip". `fileName` has no folder part.
bool isLeftoverTemporary(const std::string& fileName);

// The patient files of a history folder that no index entry leads to. `files` are the names in
// the folder, `indexCodes` the codes of the index. A history ("CODE.hst") without its entry is
// what a deletion interrupted between the new index and the removal of the files leaves; a
// comment file ("CODE.cmt") alone is what one interrupted between the two removals leaves.
struct Orphans {
    std::vector<std::string> histories; // codes
    std::vector<std::string> comments;  // codes of comment files without a history
};
Orphans findOrphans(const std::vector<std::string>& files, const std::set<std::string>& indexCodes);

} // namespace kelvora::admin
