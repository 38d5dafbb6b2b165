#pragma once
#include <cstddef>
#include <string>

#include "catalogue/catalogue_dialog.h"
#include "catalogue/line_scan.h"
#include "platform/read_only_file.h"
#include "prescription/treatment_records.h"

// The treatment database ("treatmnt.kvd" or "treatmntbc.kvd", read-only) and the custom file
// ("treatmnt.aux" in the history folder): a tree of category A, B and C names, each C with its
// prescription, read per operation.
namespace kelvora {

class Heads;

// Line levels by leading TABs (each test as the stored format defines it; they overlap).
inline bool isLevel0(std::string_view l) {
    return !l.empty() && l[0] != '\t';
}
inline bool isLevel1(std::string_view l) {
    return l.size() >= 2 && l[0] == '\t' && l[1] != '\t';
}
inline bool isLevel2(std::string_view l) {
    return l.size() >= 3 && l[1] == '\t' && l[2] != '\t';
}
inline bool isLevel3(std::string_view l) {
    return l.size() >= 3 && l[2] == '\t' && (l.size() == 3 || l[3] != '\t');
}

// Reading room of the catalogue's lines (a longer line is split).
inline constexpr std::size_t kLookupARoom = 58;
inline constexpr std::size_t kLineRoom = 253;
inline constexpr std::size_t kDetailRoom = 78;

// "treatmntbc.kvd" while the bi-colour protocols are chosen, else "treatmnt.kvd".
std::string databaseFileName(const Heads& heads);
// The "Protocols for:" choice: the bi-colour database only with the bi-colour preference on.
void chooseDatabase(Heads& heads, bool biColourButtonChecked);
// History folder + "treatmnt.aux", in its stored form.
std::string customFilePath();

// An open catalogue file and a read position (or catalogue text held in memory).
class CatalogueStream {
public:
    CatalogueStream() = default;
    ~CatalogueStream() { close(); }
    CatalogueStream(const CatalogueStream&) = delete;
    CatalogueStream& operator=(const CatalogueStream&) = delete;

    bool open(const std::string& nativePath);
    void openText(std::string_view text);
    void close();
    bool isOpen() const { return file_.isOpen() || inMemory_; }
    LineSource source() const { return {memory_, &file_}; }

    std::size_t position = 0;

private:
    ReadOnlyFile file_;
    bool inMemory_ = false;
    std::string memory_;
};

struct CatalogueSession;

// Looks the A name up in the database, then in the custom file; the result is the position after
// the A line with the session's stream left open there and its file set, or 0. The dialog's
// Edit/delete button is shown for a custom A.
std::size_t findCategoryA(CatalogueSession& session, const std::string& nameA);
// The position after the B line within the A group, or 0.
std::size_t findCategoryB(CatalogueSession& session, std::size_t position, const std::string& nameB);
// True with the stream positioned after the C line within the B group.
bool findCategoryC(CatalogueSession& session, std::size_t position, const std::string& nameC);
// The same lookups on one stream only (the custom file's positions for rewrites).
std::size_t findLevel0In(CatalogueStream& stream, const std::string& nameA);
std::size_t findCategoryBIn(CatalogueStream& stream, std::size_t position, const std::string& nameB);
bool findCategoryCIn(CatalogueStream& stream, std::size_t position, const std::string& nameC);

// The session dialog's lists.
void fillCategoryAList(CatalogueSession& session);
void fillCategoryBList(CatalogueSession& session, const std::string& nameA);
void fillCategoryCList(CatalogueSession& session, const std::string& nameA, const std::string& nameB);

// Reads one C entry's prescription from `file` (where findCategoryA found the A name) into
// `prescription`; true when at least one step was loaded. `dialog` (may be null) gets "Info..."
// and the C selection.
bool loadTreatment(const std::string& file, const std::string& nameA, const std::string& nameB,
                   const std::string& nameC, CatalogueDialog* dialog, Prescription& prescription);

} // namespace kelvora
