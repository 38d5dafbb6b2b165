#pragma once
#include <cstddef>
#include <string>

#include "prescription/treatment_records.h"

// The custom treatment file "treatmnt.aux" in the history folder, shared by the stations of a
// practice. Every rewrite holds the file with write sharing denied and replaces it whole, so a
// second station's rewrite fails cleanly and an interruption never leaves a half-written file.
namespace kelvora {

class Heads;
struct CatalogueSession;

// Checks (when the Prescribe Treatment dialog opens or its protocol family changes) that the file
// can be opened for reading and writing; creates it, after a warning, when it is missing.
void checkCustomFileAccess();

// Writes one new entry with `prescription`'s header and steps: appended with its A line when A is
// new, as the first B of its A when only B is new, as the first C of its B otherwise. The steps'
// heads are written by their short names from `heads`.
bool addCustomTreatment(Heads& heads, const std::string& nameA, const std::string& nameB,
                        const std::string& nameC, const std::string& tutor, bool aExists, bool bExists,
                        const Prescription& prescription);
// Levels: 0 category A, 1 category B, 2 category C, 3 tutor link. Both search the item from the
// session's rewriteStart (0 for an A name, after the A line for a B name, after the B line for a
// C name, after the C line for a tutor link) and leave there where they searched.
bool renameCustomItem(CatalogueSession& session, const std::string& oldText, const std::string& newText,
                      int level);
// Removes the item and everything under it (levels 0-2).
bool removeCustomItem(CatalogueSession& session, const std::string& text, int level);

enum class ChangeOutcome { Done, Unchanged, Duplicate, Refused, Cancelled, Failed };
// The checked rename (or, with an empty `newText`, removal) used by the dialogs: levels 0-2 take
// the old name from the selection of the session dialog's list A, B or C, level 3 the current
// prescription's tutor link. True on success, when nothing needed changing, or when the user
// cancelled a removal.
bool changeCustomName(CatalogueSession& session, int level, const std::string& newText, bool silent,
                      bool keepList);
ChangeOutcome changeCustomNameChecked(CatalogueSession& session, int level, const std::string& newText,
                                      bool silent, bool keepList);

// True when a new category name can be used where treatments are identified by their joined
// names (it must not contain the " - " separator).
bool nameIsJoinable(const std::string& name);

} // namespace kelvora
