/*
 * Implements the rules of the two custom-treatment dialogs: cleaning category names, checking
 * tutor file names, adding a named or unnamed treatment, and turning the Edit/delete dialog's
 * buttons into checked renames. addTreatmentToList looks the A/B/C triple up through the session's
 * stream, closes it, writes the entry with addCustomTreatment, then refills lists A, B and C in
 * that order. EditCustomNames reads the dialog's selection and tutor link once, at construction.
 * apply later hands them to changeCustomName, changing the tutor link before the name at level 2.
 */
#include "catalogue/custom_treatments.h"

#include <algorithm>
#include <cctype>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/catalogue_session.h"
#include "catalogue/custom_file.h"
#include "platform/prompter.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kSuppliedCategoryA = 16;
constexpr int kCustomTriple = 18;
constexpr int kSeparator = 233;
constexpr std::size_t kPartLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kLongTutorName = 12;

// The size test comes first, so std::equal never reads past the end of `b`; each char is cast to
// unsigned char because std::tolower on a negative char is undefined.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Selects the first item equal to `text` and fills the next list from it.
void selectIn(CatalogueList& list, const std::string& text) {
    list.selected = -1;
    list.select(text);
}

} // namespace

// The dash of each separator found is replaced by a space, so the same place cannot match again
// and the loop ends. If the loaded separator is " - ", "Knee - Left" becomes "Knee   Left". An
// empty separator, or one without a dash, leaves only the '~' and '>' pass.
std::string cleanCategoryName(std::string text) {
    for (char& c : text)
        if (c == '~' || c == '>') c = ' ';
    const std::string separator = LoadString(kSeparator);
    const std::size_t dash = separator.find('-');
    if (separator.empty() || dash == std::string::npos) return text;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
        text[at + dash] = ' ';
    return text;
}

// Characters are counted per part: up to kPartLength before the dot and kExtensionLength after it,
// and ':' or '\' starts a new part. "c:\tutors\knee.tut" passes (1, 6, 4 and 3 characters), while
// "longername.tut" fails at its ninth character. dotSeen is never reset, so a second dot anywhere
// fails, even in a later part.
bool validTutorFileName(const std::string& name) {
    bool dotSeen = false;
    bool inExtension = false;
    std::size_t count = 0;
    for (const char c : name) {
        if (std::string_view("*+,/;<=>?|").find(c) != std::string_view::npos) return false;
        if (c == '.') {
            if (dotSeen) return false;
            dotSeen = inExtension = true;
            count = 0;
            continue;
        }
        if (c == ':' || c == '\\') {
            inExtension = false;
            count = 0;
            continue;
        }
        if (++count > (inExtension ? kExtensionLength : kPartLength)) return false;
    }
    return true;
}

// An empty name stays empty, so "no tutor link" survives; "knee" becomes "knee.tut", and a name
// with a dot in any part is left as it is.
std::string withTutorExtension(const std::string& name) {
    return !name.empty() && name.find('.') == std::string::npos ? name + ".tut" : name;
}

std::optional<std::string> addTreatmentToList(CatalogueSession& session, const std::string& tutor,
                                              const std::optional<CategoryNames>& names,
                                              const Prescription& edited) {
    CatalogueDialog& dialog = session.dialog;
    ControlStates& c = dialog.controls;
    Prescription& current = session.prescription();
    // Unnamed custom treatment: no A is selected, B and C are emptied and disabled, and the custom
    // marker is shown. Info is enabled only when the link, cut to kTutorLinkMax characters, is
    // non-empty.
    if (!names) {
        dialog.listA.selected = -1;
        dialog.listB.clear();
        dialog.listC.clear();
        c.setVisible(kCustomSelected, true);
        for (int id : {kLabelB, kListB, kLabelC, kListC}) c.setEnabled(id, false);
        c.setEnabled(kCatalogueAccept, true);
        current.tutorLink = tutor.substr(0, kTutorLinkMax);
        c.setEnabled(kCatalogueInfo, !current.tutorLink.empty());
        return std::nullopt;
    }
    const CategoryNames& n = *names;
    bool aExists = false, bExists = false;
    const auto& itemsA = dialog.listA.items;
    // The file is searched only when list A already shows the A name, compared case-insensitively;
    // otherwise A counts as new and aExists and bExists stay false.
    const bool listed = std::any_of(itemsA.begin(), itemsA.end(),
                                    [&](const std::string& item) { return sameIgnoringCase(item, n.a); });
    if (listed) {
        const std::size_t atA = findCategoryA(session, n.a);
        // findCategoryA returns 0 when the name is not found. A name found while the session's
        // file is the database file yields string 16 instead of an entry.
        if (atA && session.file == databaseFileName(session.heads)) {
            session.stream.close();
            return LoadString(kSuppliedCategoryA);
        }
        if (atA) {
            aExists = true;
            // Each search starts from the position the level above returned, so B is looked for
            // only under that A and C only under that B. A B of 0 makes cExists false without
            // searching.
            const std::size_t atB = findCategoryB(session, atA, n.b);
            bExists = atB != 0;
            const bool cExists = bExists && findCategoryC(session, atB, n.c);
            // The stream is closed on every path that reaches addCustomTreatment, which rewrites
            // the file.
            session.stream.close();
            if (cExists) return LoadString(kCustomTriple);
        }
    }
    // aExists and bExists choose where the entry goes: with a new A line, as the first B of an
    // existing A, or as the first C of an existing B.
    if (!addCustomTreatment(session.heads, n.a, n.b, n.c, tutor, aExists, bExists, edited))
        return std::string(
            "Treatment.aux is currently unavailable.\rThe file is currently in use or does not exist.");

    // Each list is filled from the selection above it, so the order A, B, C matters; afterwards
    // the new entry is selected at all three levels.
    fillCategoryAList(session);
    selectIn(dialog.listA, n.a);
    fillCategoryBList(session, n.a);
    selectIn(dialog.listB, n.b);
    fillCategoryCList(session, n.a, n.b);
    selectIn(dialog.listC, n.c);
    for (int id : {kLabelB, kListB, kLabelC, kListC, kCatalogueAccept}) c.setEnabled(id, true);
    c.setVisible(kCustomSelected, false);
    current.tutorLink = tutor.substr(0, kTutorLinkMax);
    c.setEnabled(kCatalogueInfo, !current.tutorLink.empty());
    return std::nullopt;
}

// The edit level is the deepest selected list, but C counts only when B is selected too. The tutor
// text is taken only at level 2, and a link starting with '.' shows an empty box.
EditCustomNames::EditCustomNames(CatalogueSession& session) : session_(session), dialog_(session.dialog) {
    if (dialog_.listB.hasSelection()) editLevel_ = 1;
    if (editLevel_ == 1 && dialog_.listC.hasSelection()) {
        editLevel_ = 2;
        const std::string& link = session_.prescription().tutorLink;
        if (link.empty() || link[0] != '.') tutor_ = link;
    }
}

std::string EditCustomNames::name(int level) const {
    switch (level) {
    case 0:
        return dialog_.listA.selectedText();
    case 1:
        return dialog_.listB.selectedText();
    case 2:
        return dialog_.listC.selectedText();
    default:
        return {};
    }
}

EditCustomNames::Outcome EditCustomNames::apply(int deleteLevel, const std::string& levelText,
                                                const std::string& tutorText) {
    // A Delete button clears the text and moves the edit level to that button's level for this and
    // later calls; changeCustomName takes an empty text as removal.
    std::string text = levelText.substr(0, kCategoryNameMax);
    if (deleteLevel >= 0) {
        text.clear();
        editLevel_ = deleteLevel;
    }
    // An empty tutor box leaves the link as it is; a failed link change returns before the name is
    // touched.
    if (editLevel_ == 2 && !tutorText.empty()) {
        const std::string tutor = withTutorExtension(tutorText);
        if (!validTutorFileName(tutor) || !changeCustomName(session_, 3, tutor, false, false)) {
            // The message appears only for names longer than kLongTutorName with their extension:
            // "verylongname" becomes "verylongname.tut" (16 characters). Other failures return
            // without it.
            if (tutor.size() > kLongTutorName) {
                Message m;
                m.text = "File name must be less than 8 characters.";
                m.caption = "Help File Name";
                m.icon = MessageIcon::Error;
                m.ownedByMainWindow = false;
                prompter().show(m);
            }
            return Outcome::CorrectTutor;
        }
    }
    return changeCustomName(session_, editLevel_, text, false, false) ? Outcome::Done : Outcome::CorrectName;
}

} // namespace kelvora
