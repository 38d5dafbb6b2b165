#pragma once
#include <string>
#include <vector>

// What an interrupted program leaves behind: temporary files of a replacement that never took
// the file's name, and patient files whose index entry a deletion had already removed. The two
// rules live here alone, so a change of the program's temporary names changes only this file.
namespace kelvora::admin {

// True for the names an older version gave its temporaries: the index's "patients.kvd.new",
// "<file>.new<pid>" of a replaced settings or catalogue file (such as "treatmnt.aux.new1234"),
// ".dltreat-XXXXXX" of the download list, and the backup archive in the making
// "<name>.new.zip". Nothing writes them any more, so every one found is left over.
bool isOlderTemporaryName(const std::string& fileName);

// `fileName` in `folder` ("" is the working folder), joined with the folder's own separator, or
// with this system's when the folder ends in none: "patients\" stays "patients\x" on Windows.
std::string pathInFolder(const std::string& folder, const std::string& fileName);

// True for a temporary in `folder` that nobody will finish: one of the program's own
// ("<file>.kvtmp-..."), written on this machine by a process that is gone, or one of the older
// names. A temporary of another station, or of a process still writing it, is not.
bool isLeftoverTemporaryIn(const std::string& folder, const std::string& fileName);

// The patient files of a history folder that no index entry leads to. `files` are the names in
// the folder, `indexCodes` the codes of the index, sorted. A history ("CODE.hst") without its entry is
// what a deletion interrupted between the new index and the removal of the files leaves; a
// comment file ("CODE.cmt") alone is what one interrupted between the two removals leaves.
// Either with the deletion's mark ("CODE.del") is the program's own business: its next start
// finishes the deletion.
struct Orphans {
    std::vector<std::string> histories;   // codes
    std::vector<std::string> comments;    // codes of comment files without a history
    std::vector<std::string> interrupted; // codes of marked deletions not yet finished
};
Orphans findOrphans(const std::vector<std::string>& files, const std::vector<std::string>& indexCodes);

} // namespace kelvora::admin
