/*
 * Checks the treatment catalogues and the head definition files, adding one Damage finding per
 * problem with the offset of its line and what the program does about it. Each catalogue is split
 * into lines, and CatalogueChecker walks them. A level-2 line opens a treatment. The level-3 lines
 * after it are read in order as header, tutor link and steps. The next other line, or the end of
 * the file, closes the treatment and compares the steps found with the count the header gives.
 * Each file that can be read raises filesRead.
 */
#include <cctype>
#include <set>
#include <sstream>

#include "admin/admin_texts.h"
#include "admin/practice_check.h"
#include "catalogue/catalogue_lookup.h"
#include "catalogue/step_line.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "prescription/head_names.h"
#include "prescription/head_parameters.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "support/tutor_pages.h"

namespace kelvora::admin {
namespace {

// A full step line has a head name and ten numbers.
constexpr std::size_t kStepFields = 11;
// Files written before the optional-step flag end after the waveform.
constexpr std::size_t kOlderStepFields = 10;

void add(CheckReport& report, const std::string& file, std::int64_t offset, std::string what,
         std::string action) {
    report.findings.push_back({Finding::Kind::Damage, file, offset, std::move(what), std::move(action), {}});
}

struct Line {
    std::string text;
    std::int64_t offset;
};

// Lines as the catalogue readers see them: ended by "\n", a "\r" before it dropped.
std::vector<Line> linesOf(const std::string& bytes) {
    // Each line keeps the byte offset of its start, so "a\r\nb" gives "a" at 0 and "b" at 3. A
    // final "\n" adds no empty line, but "\n\n" in the middle does.
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string text = bytes.substr(at, end - at);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({std::move(text), static_cast<std::int64_t>(at)});
        at = end + 1;
    }
    return lines;
}

// A field the readers take whole: digits to the next blank (a "-" first where signed). Anything
// else ends the number early and the rest is read as the next field.
bool readsAsNumber(const std::string& field, bool isSigned) {
    // "-12" passes only when signed. "-" alone, "" and "12a" all fail.
    std::size_t i = isSigned && !field.empty() && field[0] == '-' ? 1 : 0;
    if (i >= field.size()) return false;
    for (; i < field.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    return true;
}

// The short names of the head catalogue, to find a step's head by.
std::set<std::string> knownHeads(const Heads& heads) {
    // Stops at the first empty slot, so names after a gap are never collected.
    std::set<std::string> names;
    for (const HeadRecord& r : heads.headCatalogue().slots) {
        if (r.name.empty()) break;
        std::string name = r.name;
        heads.normaliseHeadName(name);
        names.insert(name);
    }
    return names;
}

class CatalogueChecker {
public:
    CatalogueChecker(CheckReport& report, std::string file, const Heads& heads)
        : report_(report), file_(std::move(file)), names_(heads), heads_(knownHeads(heads)) {}

    void check(const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            const std::string_view l = line.text;
            // A line that is both level 3 and level 2 counts as a treatment line. Any line that is
            // not a detail line closes the open treatment.
            if (isLevel3(l) && !isLevel2(l)) {
                detail(line);
                continue;
            }
            endTreatment(line.offset);
            if (isLevel2(l)) {
                inTreatment_ = true;
                // The treatment name is what follows the two-character level-2 marker.
                name_ = line.text.substr(2);
                details_ = 0;
                treatmentAt_ = line.offset;
            }
        }
        endTreatment(-1);
    }

private:
    void detail(const Line& line) {
        // A detail line is stray when no treatment is open, or when the header, the tutor line and
        // all steps_ steps have already come. With steps_ 3, details 0–4 are used and the sixth
        // detail line is stray.
        if (!inTreatment_ || (details_ >= 2 && details_ - 2 >= steps_)) {
            add(report_, file_, line.offset, text(kStrayDetailLine), text(kIgnored));
            return;
        }
        const std::string body = line.text.substr(3);
        if (details_ == 0) {
            header(line, body);
        } else if (details_ == 1) {
            tutor(line, body);
        } else {
            // Steps are numbered from 1: details_ 2 is step 1.
            step(line, body, details_ - 1);
        }
        ++details_;
    }

    void header(const Line& line, const std::string& body) {
        std::istringstream in(body);
        std::string f;
        int fields = 0;
        bool numbers = true;
        while (in >> f) {
            ++fields;
            numbers = numbers && readsAsNumber(f, false);
        }
        Prescription p;
        // steps_ comes from the program's own header parser even when the header is flagged, so
        // missing steps are counted against what the program would expect.
        steps_ = parsePrescriptionHeader(p, body);
        // A good header has at least three fields, all plain digits.
        if (fields < 3 || !numbers)
            add(report_, file_, line.offset, format(kBadTreatmentHeader, body.c_str()),
                text(kParametersNotDefined));
    }

    void tutor(const Line& line, const std::string& link) {
        if (link.empty()) return;
        // The link must stay inside the tutor folder, and the page must be readable.
        if (!tutorNameConfined(link) || !fileExists(nativePath(std::string(kTutorFolder) + link)))
            add(report_, file_, line.offset, format(kTutorPageMissing, link.c_str()), text(kTutorCannotOpen));
    }

    void step(const Line& line, const std::string& body, unsigned number) {
        std::istringstream in(body);
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        // Ten fields are accepted as the older format. Only fewer are reported, counted against
        // the full eleven.
        if (fields.size() < kOlderStepFields) {
            add(report_, file_, line.offset,
                format(kStepFieldsMissing, number, static_cast<unsigned>(fields.size()),
                       static_cast<unsigned>(kStepFields)),
                text(kMissingFieldsZero));
        }
        // Field 0 is the head name. Fields 1–10 must be numbers, and the 8th and 9th (i 7 and 8)
        // may be negative. Only the first bad field is reported, with a 1-based number; fields
        // past the eleventh are not checked.
        for (std::size_t i = 1; i < fields.size() && i < kStepFields; ++i) {
            if (!readsAsNumber(fields[i], i == 7 || i == 8)) {
                add(report_, file_, line.offset,
                    format(kStepFieldNotNumber, number, static_cast<unsigned>(i + 1), fields[i].c_str()),
                    text(kReadAsZero));
                break;
            }
        }
        if (fields.empty()) return;
        // The step is read as the program reads it. Its head name gets the same normalisation as
        // the catalogue names before the lookup.
        const TreatmentStep s = readStepLine(body);
        std::string head = s.headName;
        names_.normaliseHeadName(head);
        if (!heads_.count(head))
            add(report_, file_, line.offset, format(kUnknownHead, number, s.headName.c_str()),
                text(kHeadPlaceholder));
    }

    void endTreatment(std::int64_t) {
        if (!inTreatment_) return;
        inTreatment_ = false;
        // With a header promising 3 steps and only 2 step lines, details_ is 4 and have is 2. The
        // finding points at the treatment's own line.
        if (details_ < 2 || details_ - 2 < steps_) {
            const unsigned have = details_ < 2 ? 0 : details_ - 2;
            add(report_, file_, treatmentAt_, format(kStepsMissing, name_.c_str(), steps_, have),
                text(kParametersNotDefined));
        }
        // Reset so a stray detail after this treatment cannot borrow its step count.
        steps_ = 0;
    }

    static bool fileExists(const std::string& path) {
        std::string bytes;
        return readWholeFile(path, bytes);
    }

    CheckReport& report_;
    std::string file_;
    const Heads& names_;
    std::set<std::string> heads_;
    bool inTreatment_ = false;
    std::string name_;
    unsigned details_ = 0;
    unsigned steps_ = 0;
    std::int64_t treatmentAt_ = 0;
};

void checkCatalogueFile(CheckReport& report, const Heads& heads, const std::string& path, bool required) {
    std::string bytes;
    FileError error;
    // A required file is damage on any read failure. Optional files are damage only when they
    // exist but cannot be read.
    if (!readWholeFile(path, bytes, &error)) {
        if (required || error.kind != FileErrorKind::NotFound)
            add(report, path, -1, text(kFileMissing), text(kNoTreatments));
        return;
    }
    ++report.filesRead;
    CatalogueChecker(report, path, heads).check(linesOf(bytes));
}

} // namespace

void checkCatalogues(CheckReport& report) {
    Heads heads;
    heads.loadHeadCatalogue();
    checkCatalogueFile(report, heads, "treatmnt.kvd", true);
    checkCatalogueFile(report, heads, "treatmntbc.kvd", false);
    checkCatalogueFile(report, heads, nativePath(customFilePath()), false);
}

void checkHeadFiles(CheckReport& report) {
    std::string bytes;
    // An entry is a line longer than 4 characters that does not start with a tab. Up to four
    // tab-led lines after it are its details.
    if (!readWholeFile("headinfo.kvd", bytes)) {
        add(report, "headinfo.kvd", -1, text(kFileMissing), text(kHeadCatalogueEmpty));
    } else {
        ++report.filesRead;
        const std::vector<Line> lines = linesOf(bytes);
        int entries = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i].text;
            if (l.size() <= 4 || l[0] == '\t') continue;
            ++entries;
            // Reported once, at the first entry beyond kHeadSlots. Entries past that point are not
            // checked for completeness.
            if (entries == kHeadSlots + 1)
                add(report, "headinfo.kvd", lines[i].offset, text(kHeadEntriesBeyond), text(kNotRead));
            unsigned details = 0;
            while (details < 4 && i + 1 + details < lines.size() && !lines[i + 1 + details].text.empty() &&
                   lines[i + 1 + details].text[0] == '\t')
                ++details;
            if (details < 4 && entries <= kHeadSlots)
                add(report, "headinfo.kvd", lines[i].offset, format(kHeadEntryIncomplete, l.c_str(), details),
                    text(kHeadLinesEmpty));
        }
    }
    if (readWholeFile("hb.def", bytes)) {
        ++report.filesRead;
        for (const Line& line : linesOf(bytes)) {
            const std::string& l = line.text;
            // Short lines and '#' lines are skipped. An alias line needs a space within its first
            // 20 characters.
            if (l.size() < 2 || l[0] == '#') continue;
            const auto space = l.find(' ');
            if (space == std::string::npos || space >= 20)
                add(report, "hb.def", line.offset, text(kAliasLineSkipped), text(kIgnored));
        }
    }
    if (readWholeFile("headparm.def", bytes)) {
        ++report.filesRead;
        // Lines the program cannot turn into a defaults command are reported.
        for (const DefaultsLineAt& line : defaultsHeadLines(bytes))
            if (!defaultsLineCommand(line.text))
                add(report, "headparm.def", static_cast<std::int64_t>(line.offset),
                    format(kDefaultsNotTenNumbers, line.text.c_str()), text(kDefaultsNotSent));
    }
}

} // namespace kelvora::admin
