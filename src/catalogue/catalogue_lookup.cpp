#include "catalogue/catalogue_lookup.h"

#include <algorithm>

#include "catalogue/custom_file.h"
#include "catalogue/line_scan.h"
#include "catalogue/step_line.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "prescription/head_lists.h"
#include "prescription/text_lines.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr const char* kDatabase = "treatmnt.kvd";
constexpr const char* kBiColourDatabase = "treatmntbc.kvd";
constexpr const char* kCustomName = "treatmnt.aux";
constexpr std::size_t kCatalogueFileMax = 95;
constexpr std::size_t kDatabaseNameMax = 62;
constexpr int kDataMissingText = 14;

CatalogueStream stream;
std::string catalogueFile;

void notFound(const std::string& file, const char* caption) {
    Message m;
    m.text = file + " not found.";
    m.caption = caption;
    m.icon = MessageIcon::Error;
    m.ownedByMainWindow = false;
    prompter().show(m);
    ErrorLog(0, caption, "Unaccessible");
}

bool openStream(CatalogueStream& s, const std::string& storedPath) {
    s.close();
    s.open = s.file.load(nativePath(storedPath));
    return s.open;
}

// The stream of the operations that read a file whole and close it again; its memory is kept.
CatalogueStream& scratch() {
    static CatalogueStream s;
    return s;
}

// Scans from the stream's position for the first line that passes `test` and whose text after
// `tabs` TABs equals `name`; the position after it, or 0.
template <typename Test>
std::size_t scanFor(CatalogueStream& s, Test test, std::size_t tabs, std::string_view name,
                    std::size_t room) {
    std::size_t found = 0;
    const auto mayMatch = [&](std::string_view raw) {
        return test(raw) && (name.empty() || (raw.size() > tabs && raw[tabs] == name[0]));
    };
    forEachLineWhere(s.data(), s.position, room, mayMatch, [&](std::string_view line, std::size_t after) {
        if (test(line) && line.size() >= tabs && line.substr(tabs) == name) found = after;
        return found == 0;
    });
    s.position = found ? found : s.data().size();
    return found;
}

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

bool isLevel0(std::string_view l) {
    return !l.empty() && l[0] != '\t';
}
bool isLevel1(std::string_view l) {
    return l.size() >= 2 && l[0] == '\t' && l[1] != '\t';
}
bool isLevel2(std::string_view l) {
    return l.size() >= 3 && l[1] == '\t' && l[2] != '\t';
}
bool isLevel3(std::string_view l) {
    return l.size() >= 3 && l[2] == '\t' && (l.size() == 3 || l[3] != '\t');
}

std::string databaseFileName() {
    return useBiColourDatabase() ? kBiColourDatabase : kDatabase;
}

void chooseDatabase(bool biColourButtonChecked) {
    setUseBiColourDatabase(biColourButtonChecked && readIni(ini::BiColourEnabled) != 0);
}

std::string customFilePath() {
    return readIni(ini::HistoryFolder) + kCustomName;
}

CatalogueStream& catalogueStream() {
    return stream;
}
const std::string& currentCatalogueFile() {
    return catalogueFile;
}
void setCurrentCatalogueFile(const std::string& file) {
    catalogueFile = file.substr(0, kCatalogueFileMax);
}

std::size_t findLevel0In(CatalogueStream& s, const std::string& nameA) {
    s.position = 0;
    return scanFor(s, isLevel0, 0, nameA, kLookupARoom);
}

std::size_t findCategoryA(const std::string& nameA) {
    const std::string database = databaseFileName();
    if (openStream(stream, database)) {
        if (const std::size_t at = findLevel0In(stream, nameA)) {
            setCurrentCatalogueFile(database.substr(0, kDatabaseNameMax));
            catalogueDialog().controls.setVisible(kEditDelete, false);
            return at;
        }
    } else {
        notFound(database, "Treatment.kvd File");
    }
    const std::string custom = customFilePath();
    if (openStream(stream, custom)) {
        if (const std::size_t at = findLevel0In(stream, nameA)) {
            setCurrentCatalogueFile(custom);
            catalogueDialog().controls.setVisible(kEditDelete, true);
            return at;
        }
    } else {
        notFound(custom, "Treatment Aux File");
    }
    stream.close();
    return 0;
}

std::size_t findCategoryB(std::size_t position, const std::string& nameB) {
    std::size_t found = 0;
    const auto mayMatter = [&](std::string_view raw) {
        if (raw.empty()) return nameB.empty();
        return raw[0] != '\t' || nameB.empty() || (raw.size() > 1 && raw[1] == nameB[0]);
    };
    forEachLineWhere(stream.data(), position, kLineRoom, mayMatter,
                     [&](std::string_view line, std::size_t after) {
                         if (!line.empty() && line[0] != '\t') return false; // the next A
                         if ((line.empty() ? line : line.substr(1)) == nameB) found = after;
                         return found == 0;
                     });
    stream.position = found;
    return found;
}

bool findCategoryC(std::size_t position, const std::string& nameC) {
    bool found = false;
    const auto mayMatter = [&](std::string_view raw) {
        return isLevel1(raw) || nameC.empty() || (raw.size() > 2 && raw[2] == nameC[0]);
    };
    forEachLineWhere(stream.data(), position, kLineRoom, mayMatter,
                     [&](std::string_view line, std::size_t after) {
                         if (isLevel1(line)) return false; // the next B
                         found = line.size() >= 2 && line.substr(2) == nameC;
                         if (found) stream.position = after;
                         return !found;
                     });
    return found;
}

void fillCategoryAList() {
    CatalogueDialog& dialog = catalogueDialog();
    for (;;) {
        dialog.listA.clear();
        CatalogueStream& file = scratch();
        const std::string database = databaseFileName();
        if (openStream(file, database)) {
            forEachLineWhere(file.data(), 0, kLineRoom, isLevel0, [&](std::string_view line, std::size_t) {
                if (isLevel0(line)) dialog.listA.items.emplace_back(line);
                return true;
            });
        } else {
            ErrorLog(0, database, "Unable to open file");
        }
        if (!openStream(file, customFilePath())) {
            ErrorLog(0, kCustomName, "Unable to open file");
            return;
        }
        bool renamed = false;
        LineReader reader(file.data());
        std::string_view line;
        while (!renamed && reader.next(line, kLineRoom)) {
            if (!isLevel0(line)) continue;
            const std::string name(line);
            if (!dialog.listA.select(name)) {
                dialog.listA.items.push_back(name);
                continue;
            }
            // A custom A name that collides with a listed one is renamed in the custom file by
            // appending spaces until the name is free.
            std::string newName = name + " ";
            for (;;) {
                const ChangeOutcome outcome = changeCustomNameChecked(0, newName, true, true);
                if (outcome == ChangeOutcome::Done) renamed = true;
                if (outcome != ChangeOutcome::Duplicate) break;
                newName += " ";
            }
        }
        dialog.listA.selected = -1;
        if (!renamed) return;
    }
}

void fillCategoryBList(const std::string& nameA) {
    CatalogueDialog& dialog = catalogueDialog();
    dialog.listC.clear();
    dialog.listB.clear();
    const std::size_t at = findCategoryA(nameA);
    if (at) {
        const auto mayMatter = [](std::string_view raw) {
            return (!raw.empty() && raw[0] != '\t') || isLevel1(raw);
        };
        forEachLineWhere(stream.data(), at, kLineRoom, mayMatter, [&](std::string_view line, std::size_t) {
            if (!line.empty() && line[0] != '\t') return false;
            if (isLevel1(line)) dialog.listB.items.emplace_back(line.substr(1));
            return true;
        });
    }
    stream.close();
}

void fillCategoryCList(const std::string& nameA, const std::string& nameB) {
    CatalogueDialog& dialog = catalogueDialog();
    dialog.listC.clear();
    CatalogueStream& file = scratch();
    if (!openStream(file, currentCatalogueFile())) return;
    if (!scanFor(file, isLevel0, 0, nameA, kLineRoom) || !scanFor(file, isLevel1, 1, nameB, kLineRoom))
        return;
    const auto mayMatter = [](std::string_view raw) { return isLevel1(raw) || isLevel2(raw); };
    forEachLineWhere(file.data(), file.position, kLineRoom, mayMatter,
                     [&](std::string_view line, std::size_t) {
                         if (isLevel1(line)) return false;
                         if (isLevel2(line)) dialog.listC.items.emplace_back(line.substr(2));
                         return true;
                     });
}

bool loadTreatment(const std::string& nameA, const std::string& nameB, const std::string& nameC,
                   CatalogueDialog* dialog, Prescription& prescription) {
    CatalogueStream& file = scratch();
    if (!openStream(file, currentCatalogueFile())) return false;
    if (!scanFor(file, isLevel0, 0, nameA, kLineRoom) || !scanFor(file, isLevel1, 1, nameB, kLineRoom) ||
        !scanFor(file, isLevel2, 2, nameC, kLineRoom))
        return false;
    LineReader reader(file.data(), file.position);
    std::string_view line;
    if (!reader.next(line, kDetailRoom) || !isLevel3(line)) {
        dataMissing(dialog);
        return false;
    }
    const unsigned count = parsePrescriptionHeader(prescription, std::string(line.substr(3)));
    if (!reader.next(line, kDetailRoom) || !isLevel3(line)) {
        dataMissing(dialog);
        return false;
    }
    prescription.tutorLink = std::string(line.substr(3, kTutorLinkMax));
    const bool hasTutor = !prescription.tutorLink.empty();
    if (count == 0) {
        if (dialog) dialog->controls.setEnabled(kCatalogueInfo, hasTutor);
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        if (!reader.next(line, kDetailRoom) || !isLevel3(line) || line.size() <= 3) {
            dataMissing(dialog);
            return false;
        }
        setHistoryStepMode(false);
        parseStepLine(prescription, std::string(line));
    }
    if (dialog) dialog->controls.setEnabled(kCatalogueInfo, hasTutor);
    return true;
}

} // namespace kelvora
