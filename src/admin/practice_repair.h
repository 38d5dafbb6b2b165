#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "admin/practice_check.h"

// The safe repairs of what verify found: leftover temporaries are removed, a history whose index
// entry an interrupted deletion removed is re-attached to the index or removed, and a comment file
// that such a deletion left alone is removed. Nothing else is touched; no record is ever rewritten.
namespace kelvora::admin {

enum class OrphanChoice { Reattach, Remove, Skip };

struct RepairOptions {
    bool dryRun = false;
    // Asked for each orphaned history; without one (no terminal, no --yes) orphans are left.
    std::function<OrphanChoice(const std::string& code)> ask;
    // Asked for each comment file left without its history and index entry: true removes it.
    // Without one the file is left.
    std::function<bool(const std::string& code)> askRemoveComment;
    // Seconds a temporary must have been left alone before it counts as left behind: a younger one
    // may be the one a running station is writing.
    int settleSeconds = 120;
};

// Lists each repair before doing it, and its outcome after, on `out`. True when every repair
// that was tried succeeded.
bool repairPractice(const CheckReport& report, const RepairOptions& options, std::ostream& out);

} // namespace kelvora::admin
