#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads every file of the practice the program reads and reports what is damaged, with the place
// and what the program does when it meets it. Takes the program's own locks: a patient's history
// held by a station is reported and left unread.
namespace kelvora::admin {

struct Finding {
    enum class Kind { Damage, Held, Leftover, OrphanHistory, OrphanComment, InterruptedDeletion };
    Kind kind = Kind::Damage;
    std::string file;         // native path, relative to the practice folder
    std::int64_t offset = -1; // byte offset in the file; -1 for the file as a whole
    std::string what;
    std::string action; // what the program does with it
    std::string code;   // the patient, for patient files
};

struct CheckReport {
    std::vector<Finding> findings;
    std::size_t filesRead = 0;
    bool whole() const { return findings.empty(); }
};

// Index, histories and comment files, the catalogues with their heads and tutor pages, the head
// files, the download list, the settings, and leftovers of interrupted writes.
CheckReport checkPractice();
// The treatment catalogues only: every line parsed, every head found, every tutor page present.
CheckReport lintCatalogues();

// Parts, for the two above.
void checkCatalogues(CheckReport& report);
void checkHeadFiles(CheckReport& report);

} // namespace kelvora::admin
