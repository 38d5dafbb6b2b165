/*
 * Finds names in the catalogue's tree of TAB-indented lines and fills the dialog's three lists
 * from it. An A lookup tries the treatment database chosen by the heads' bi-colour setting, then
 * the custom file. It leaves the session's stream just after the A line, with `session.file`
 * naming the file that held it, and the B and C lookups continue from positions taken on that
 * stream. fillCategoryCList reopens `session.file`, so it must follow a findCategoryA, which
 * fillCategoryBList makes. Lines pass through a byte filter that skips those that cannot match,
 * and each visitor returns false to stop the scan.
 */
#include "catalogue/catalogue_lookup.h"

#include <algorithm>

#include "catalogue/catalogue_session.h"
#include "catalogue/custom_file.h"
#include "catalogue/line_scan.h"
#include "catalogue/step_line.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "prescription/heads.h"
#include "prescription/text_lines.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr const char* kDatabase = "treatmnt.kvd";
constexpr const char* kBiColourDatabase = "treatmntbc.kvd";
constexpr const char* kCustomName = "treatmnt.aux";
// Cap on the database name kept in `session.file`; the custom path is kept whole instead.
constexpr std::size_t kDatabaseNameMax = 62;
// String-table id of the text shown by dataMissing.
constexpr int kDataMissingText = 14;

// Reports an unopenable catalogue file both to the user, in a box not owned by the main window,
// and to the error log under `caption`.
void notFound(const std::string& file, const char* caption) {
    Message m;
    m.text = file + " not found.";
    m.caption = caption;
    m.icon = MessageIcon::Error;
    m.ownedByMainWindow = false;
    prompter().show(m);
    ErrorLog(0, caption, "Unaccessible");
}

// Catalogue names are kept in stored form and converted to the platform's form only when opened.
bool openStream(CatalogueStream& s, const std::string& storedPath) {
    return s.open(nativePath(storedPath));
}

// Function objects around the level tests, so that scanFor can take them as template arguments.
struct Level0 {
    bool operator()(std::string_view l) const { return isLevel0(l); }
};
struct Level1 {
    bool operator()(std::string_view l) const { return isLevel1(l); }
};
struct Level2 {
    bool operator()(std::string_view l) const { return isLevel2(l); }
};

// Scans from the stream's position for the first line that passes `test` and whose text after
// `tabs` TABs equals `name`; the position after it, or 0.
template <typename Test, typename Filter>
std::size_t scanWith(CatalogueStream& s, Test test, std::size_t tabs, std::string_view name, std::size_t room,
                     const Filter& filter) {
    std::size_t found = 0;
    // `last` follows the visitor, so on a miss the stream is left after the last line read rather
    // than where the scan began.
    std::size_t last = s.position;
    forEachSourceLine(s.source(), s.position, room, filter, [&](std::string_view line, std::size_t after) {
        last = after;
        // The size check keeps substr from starting past the end of a line shorter than its TABs.
        if (test(line) && line.size() >= tabs && line.substr(tabs) == name) found = after;
        return found == 0;
    });
    // On a hit the stream is left right after the matched line, so a following scanFor continues
    // inside that entry, as the A, B and C scans are chained below.
    s.position = found ? found : last;
    return found;
}

// Scans from the stream's position for the first line that passes `test` and whose text after
// `tabs` TABs equals `name`; the position after it, or 0. Such a line has the name's first
// character after its TABs, so only those lines are looked at.
template <typename Test>
std::size_t scanFor(CatalogueStream& s, Test test, std::size_t tabs, std::string_view name,
                    std::size_t room) {
    // An empty name has no first character to filter on, so every line is visited.
    if (name.empty()) return scanWith(s, test, tabs, name, room, AnyLine{});
    switch (tabs) {
    case 0:
        // Example: for "Acne" at depth 0 only lines whose first byte is 'A' reach the visitor.
        return scanWith(s, test, tabs, name, room, ByteAt<0>{name[0]});
    case 1:
        return scanWith(s, test, tabs, name, room, ByteAt<1>{name[0]});
    // Any depth of two or more filters on the third byte.
    default:
        return scanWith(s, test, tabs, name, room, ByteAt<2>{name[0]});
    }
}

// Reports a C entry whose detail lines are missing or short. The box belongs to the main window
// only when there is no dialog, and the dialog's C selection is dropped.
void dataMissing(CatalogueDialog* dialog) {
    Message m;
    m.text = LoadString(kDataMissingText);
    m.caption = "Data Missing";
    m.icon = MessageIcon::Error;
    m.ownedByMainWindow = dialog == nullptr;
    prompter().show(m);
    if (dialog) dialog->listC.selected = -1;
}

} // namespace

std::string databaseFileName(const Heads& heads) {
    return heads.useBiColourDatabase() ? kBiColourDatabase : kDatabase;
}

void chooseDatabase(Heads& heads, bool biColourButtonChecked) {
    // The bi-colour database is used only when the button is checked and the bi-colour setting
    // reads nonzero.
    heads.setUseBiColourDatabase(biColourButtonChecked && readIni(ini::BiColourEnabled) != 0);
}

std::string customFilePath() {
    // No separator is inserted between the folder setting and the name.
    return readIni(ini::HistoryFolder) + kCustomName;
}

bool CatalogueStream::open(const std::string& nativePath) {
    // Closing first drops any held text and resets the position to 0.
    close();
    return file_.open(nativePath);
}

void CatalogueStream::openText(std::string_view text) {
    close();
    memory_.assign(text);
    inMemory_ = true;
}

void CatalogueStream::close() {
    // Clears both the file and the held text, so isOpen turns false; the destructor relies on it
    // too.
    file_.close();
    inMemory_ = false;
    memory_.clear();
    position = 0;
}

std::size_t findCategoryB(CatalogueSession& session, std::size_t position, const std::string& nameB) {
    return findCategoryBIn(session.stream, position, nameB);
}

bool findCategoryC(CatalogueSession& session, std::size_t position, const std::string& nameC) {
    return findCategoryCIn(session.stream, position, nameC);
}

std::size_t findLevel0In(CatalogueStream& s, const std::string& nameA) {
    // A names are always searched from the start, with the narrower A reading room.
    s.position = 0;
    return scanFor(s, Level0{}, 0, nameA, kLookupARoom);
}

std::size_t findCategoryA(CatalogueSession& session, const std::string& nameA) {
    CatalogueStream& stream = session.stream;
    const std::string database = databaseFileName(session.heads);
    if (openStream(stream, database)) {
        // The database is searched first, so a custom A with a database A's name is not reached
        // here; fillCategoryAList renames such names.
        if (const std::size_t at = findLevel0In(stream, nameA)) {
            session.file = database.substr(0, kDatabaseNameMax);
            // Database entries cannot be edited, so the Edit/delete button is hidden.
            session.dialog.controls.setVisible(kEditDelete, false);
            return at;
        }
    } else {
        // An unopenable database is reported, but the custom file is still searched.
        notFound(database, "Treatment.kvd File");
    }
    const std::string custom = customFilePath();
    if (openStream(stream, custom)) {
        if (const std::size_t at = findLevel0In(stream, nameA)) {
            // Kept whole: a cut path would name another file.
            session.file = custom;
            session.dialog.controls.setVisible(kEditDelete, true);
            return at;
        }
    } else {
        notFound(custom, "Treatment Aux File");
    }
    // On a miss in both files the stream is closed, so a caller must not read from it after a 0.
    stream.close();
    return 0;
}

std::size_t findCategoryBIn(CatalogueStream& stream, std::size_t position, const std::string& nameB) {
    std::size_t found = 0;
    // The next A starts without a TAB; the B line has the name's first character second.
    const auto visit = [&](const auto& filter) {
        forEachSourceLine(stream.source(), position, kLineRoom, filter,
                          [&](std::string_view line, std::size_t after) {
                              // An empty line does not end the group.
                              if (!line.empty() && line[0] != '\t') return false; // the next A
                              // An empty line compares as empty text, so it only matches an empty
                              // name.
                              if ((line.empty() ? line : line.substr(1)) == nameB) found = after;
                              return found == 0;
                          });
    };
    if (nameB.empty())
        visit(AnyLine{});
    else
        visit(EitherOf<NotTabAt<0>, ByteAt<1>>{{}, {nameB[0]}});
    // Unlike scanWith, a miss leaves the position at 0 rather than after the last line read.
    stream.position = found;
    return found;
}

bool findCategoryCIn(CatalogueStream& stream, std::size_t position, const std::string& nameC) {
    bool found = false;
    // The next B has no TAB second; the C line has the name's first character third.
    const auto visit = [&](const auto& filter) {
        forEachSourceLine(stream.source(), position, kLineRoom, filter,
                          [&](std::string_view line, std::size_t after) {
                              if (isLevel1(line)) return false; // the next B
                              // A miss keeps the stream where it was; a hit moves it after the C
                              // line.
                              found = line.size() >= 2 && line.substr(2) == nameC;
                              if (found) stream.position = after;
                              return !found;
                          });
    };
    if (nameC.empty())
        visit(AnyLine{});
    else
        visit(EitherOf<NotTabAt<1>, ByteAt<2>>{{}, {nameC[0]}});
    return found;
}

void fillCategoryAList(CatalogueSession& session) {
    CatalogueDialog& dialog = session.dialog;
    // The loop reruns the whole fill after a custom name was renamed, since the custom file then
    // holds different text.
    for (;;) {
        dialog.listA.clear();
        CatalogueStream file;
        const std::string database = databaseFileName(session.heads);
        if (openStream(file, database)) {
            // Only lines starting without a TAB can be A names, so the filter skips the rest.
            forEachSourceLine(file.source(), 0, kLineRoom, NotTabAt<0>{},
                              [&](std::string_view line, std::size_t) {
                                  if (isLevel0(line)) dialog.listA.items.emplace_back(line);
                                  return true;
                              });
        } else {
            // A missing database is only logged; the custom names are still listed.
            ErrorLog(0, database, "Unable to open file");
        }
        // The custom file is read whole: it may be renamed while its names are listed.
        std::string custom;
        if (!readTextFile(nativePath(customFilePath()), custom)) {
            ErrorLog(0, kCustomName, "Unable to open file");
            // Without the custom file the list holds just the database names.
            return;
        }
        bool renamed = false;
        LineReader reader(custom);
        std::string_view line;
        while (!renamed && reader.next(line, kLineRoom)) {
            if (!isLevel0(line)) continue;
            const std::string name(line);
            // select is the duplicate test: on a hit it selects the colliding entry, whose text
            // changeCustomNameChecked takes as the old name.
            if (!dialog.listA.select(name)) {
                dialog.listA.items.push_back(name);
                continue;
            }
            // A custom A name that collides with a listed one is renamed in the custom file by
            // appending spaces until the name is free.
            std::string newName = name + " ";
            for (;;) {
                // Level 0 searches the custom file from its start, and keepList leaves the list
                // alone because it is rebuilt. Example: a custom "Acne" colliding with a listed
                // "Acne" becomes "Acne "; if "Acne " is listed too, the outcome is Duplicate and
                // "Acne  " is tried.
                const ChangeOutcome outcome = changeCustomNameChecked(session, 0, newName, true, true);
                if (outcome == ChangeOutcome::Done) renamed = true;
                // Any outcome but Duplicate ends the attempts; a name that could not be renamed is
                // not added.
                if (outcome != ChangeOutcome::Duplicate) break;
                newName += " ";
            }
        }
        // The fill leaves no selection, including the one made by select.
        dialog.listA.selected = -1;
        if (!renamed) return;
    }
}

void fillCategoryBList(CatalogueSession& session, const std::string& nameA) {
    CatalogueDialog& dialog = session.dialog;
    CatalogueStream& stream = session.stream;
    dialog.listC.clear();
    dialog.listB.clear();
    // Both lists were emptied first, so a failed lookup leaves them empty.
    const std::size_t at = findCategoryA(session, nameA);
    if (at) {
        // Passes lines without a leading TAB, which end the A group, and lines whose second byte
        // is not a TAB, the B lines.
        const EitherOf<NotTabAt<0>, NotTabAt<1>> filter{};
        forEachSourceLine(stream.source(), at, kLineRoom, filter, [&](std::string_view line, std::size_t) {
            if (!line.empty() && line[0] != '\t') return false;
            if (isLevel1(line)) dialog.listB.items.emplace_back(line.substr(1));
            return true;
        });
    }
    // The stream is closed, but `session.file` stays set for fillCategoryCList.
    stream.close();
}

void fillCategoryCList(CatalogueSession& session, const std::string& nameA, const std::string& nameB) {
    CatalogueDialog& dialog = session.dialog;
    dialog.listC.clear();
    CatalogueStream file;
    // On any failure the C list stays empty.
    if (!openStream(file, session.file)) return;
    // The B scan starts where the A scan left the stream.
    if (!scanFor(file, Level0{}, 0, nameA, kLineRoom) || !scanFor(file, Level1{}, 1, nameB, kLineRoom))
        return;
    // Passes lines that can end the B group (second byte not a TAB) or be C lines (third byte not
    // a TAB).
    const EitherOf<NotTabAt<1>, NotTabAt<2>> filter{};
    forEachSourceLine(file.source(), file.position, kLineRoom, filter,
                      [&](std::string_view line, std::size_t) {
                          if (isLevel1(line)) return false;
                          if (isLevel2(line)) dialog.listC.items.emplace_back(line.substr(2));
                          return true;
                      });
}

bool loadTreatment(const std::string& catalogueFile, const std::string& nameA, const std::string& nameB,
                   const std::string& nameC, CatalogueDialog* dialog, Prescription& prescription) {
    CatalogueStream file;
    if (!openStream(file, catalogueFile)) return false;
    if (!scanFor(file, Level0{}, 0, nameA, kLineRoom) || !scanFor(file, Level1{}, 1, nameB, kLineRoom) ||
        !scanFor(file, Level2{}, 2, nameC, kLineRoom))
        return false;
    // The header, the tutor line and the step lines follow the C line, each a level-3 line.
    std::vector<std::string> details;
    // Until the header has been read, two lines are wanted: the header and the tutor line.
    std::size_t wanted = 2;
    forEachSourceLine(file.source(), file.position, kDetailRoom, AnyLine{},
                      [&](std::string_view line, std::size_t) {
                          // The first line that is not a level-3 line ends the entry.
                          if (!isLevel3(line)) return false;
                          details.emplace_back(line);
                          if (details.size() == 1) {
                              Prescription header;
                              // The header is parsed into a scratch copy only for its step count.
                              // Example: a count of 3 sets `wanted` to 5, so the header, the tutor
                              // line and three step lines are read and the scan stops.
                              wanted = 2 + parsePrescriptionHeader(header, details[0].substr(3));
                          }
                          return details.size() < wanted;
                      });
    if (details.empty()) {
        dataMissing(dialog);
        return false;
    }
    // Parsed again, now into `prescription`; its step count drives the loop below.
    const unsigned count = parsePrescriptionHeader(prescription, details[0].substr(3));
    if (details.size() < 2) {
        dataMissing(dialog);
        return false;
    }
    // The tutor link is the text after the three TABs, cut to kTutorLinkMax.
    prescription.tutorLink = details[1].substr(3, kTutorLinkMax);
    const bool hasTutor = !prescription.tutorLink.empty();
    // A header with no steps still updates "Info..." but counts as not loaded.
    if (count == 0) {
        if (dialog) dialog->controls.setEnabled(kCatalogueInfo, hasTutor);
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = 2 + i;
        // A missing step line, or one with nothing after its three TABs, makes the entry
        // incomplete.
        if (at >= details.size() || details[at].size() <= 3) {
            dataMissing(dialog);
            return false;
        }
        // The whole line, TABs included, goes to parseStepLine.
        parseStepLine(prescription, details[at]);
    }
    if (dialog) dialog->controls.setEnabled(kCatalogueInfo, hasTutor);
    return true;
}

} // namespace kelvora
