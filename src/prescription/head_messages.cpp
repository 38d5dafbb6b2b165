/*
 * Takes in the head messages the MCU sends and writes what they report into the catalogue record
 * being updated. An identity reply with a new version logs the change, arms the update on the
 * matching record and asks the MCU for selection, parameters, calculation parameters and source;
 * parameter and crunch replies then fill that record's lines. The source reply finishes it: the
 * catalogue is saved, the head reselected and the update disarmed. For a bi-colour head on an
 * accepting MCU a second record named with "Z" is built next to the first. The attached-heads
 * reply selects and identifies up to two heads.
 */
#include "prescription/head_messages.h"

#include <cstdio>

#include "platform/prompter.h"
#include "prescription/field_scan.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

// Limit on model-code characters placed in the "HS" command.
constexpr std::size_t kHeadSelectCodeMax = 12;
// A version is at most four characters, matching a version line of TAB plus four.
constexpr std::size_t kVersionMax = 4;

// A catalogue detail line: a TAB, then the text, cut to the line's room. (Built by appending:
// GCC 12 at -O3 reports a false -Wrestrict for a literal added to a temporary string.)
std::string tabbedLine(const std::string& text) {
    // The whole line stays within kHeadLineMax: the TAB plus at most 198 characters, so a
    // 300-character text gives 199.
    std::string line = "\t";
    line.append(text, 0, kHeadLineMax > 0 ? kHeadLineMax - 1 : 0);
    return line;
}

HeadRecord* updatedRecord(Heads& heads) {
    const int i = heads.headUpdate().index;
    // Null unless an update is armed and its index names a slot.
    if (!heads.headUpdate().armed || i < 0 || i >= kHeadSlots) return nullptr;
    return &heads.headCatalogue().slots[static_cast<std::size_t>(i)];
}

// The slot after `index` for the second colour of a bi-colour head: the partner record when it
// follows, else a slot made free by moving the later records down. -1 when the catalogue is full.
int secondColourSlot(HeadCatalogue& cat, int index, const std::string& code) {
    // Example: index 3 with six records and slot 4 holding another model moves slots 4 and 5 to 5
    // and 6 and clears slot 4.
    const int next = index + 1;
    if (next >= kHeadSlots) return -1;
    const HeadRecord& r = cat.slots[static_cast<std::size_t>(next)];
    if (r.name.empty() || modelCode(r.name) == code) return next;
    if (cat.count() >= kHeadSlots) return -1;
    for (int i = cat.count(); i > next; --i)
        cat.slots[static_cast<std::size_t>(i)] = cat.slots[static_cast<std::size_t>(i - 1)];
    // The caller names this slot at once; while its name is empty, count() would end the list
    // here.
    cat.slots[static_cast<std::size_t>(next)] = HeadRecord{};
    return next;
}

void headIdentity(Heads& heads, const std::string& text) {
    SelectedHead& sel = heads.selectedHead();
    const bool bi = isBiColourName(sel.name);
    // For a bi-colour head the colour letter is dropped, so a reply naming either colour matches.
    const std::string prefix = bi && !sel.name.empty() ? sel.name.substr(0, sel.name.size() - 1) : sel.name;
    if (prefix.empty() || text.compare(0, prefix.size(), prefix) != 0) return;
    const auto space = text.find(' ');
    // The version is the first four characters after the blanks that follow the first space.
    if (space == std::string::npos) return;
    std::size_t at = space;
    while (at < text.size() && text[at] == ' ') ++at;
    const std::string version = text.substr(at, kVersionMax);
    if (version == sel.version) return;

    const std::string name = sel.name;
    char entry[160];
    std::snprintf(entry, sizeof entry, "%s is updated from version %s to %s.", name.c_str(),
                  sel.version.c_str(), version.c_str());
    ErrorLog(888, "Treatment Head Update", entry);

    HeadCatalogue& cat = heads.headCatalogue();
    HeadUpdateState& update = heads.headUpdate();
    // Only the first record whose short name equals the selected name is armed.
    for (int i = 0; i < cat.count(); ++i) {
        HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (r.name != name) continue;
        r.versionLine = "\t" + version;
        update.index = i;
        update.armed = true;
        break;
    }
    const std::string code = modelCode(name);
    std::string select = "HS";
    select.append(code, 0, kHeadSelectCodeMax);
    heads.mcuSend(select + "~");
    // The colour choice is sent only for a bi-colour head with no matching record; its letter is
    // "R", "I" or none.
    if (bi && !update.armed) {
        std::string colour = "WS";
        if (heads.isRedHead(name))
            colour += 'R';
        else if (heads.isInfraredHead(name))
            colour += 'I';
        heads.mcuSend(colour);
    }
    heads.mcuSend(bi && heads.biColourAccepted() ? "FP1" : "FP");
    heads.mcuSend("DP");
    heads.mcuSend("SS1");

    // The second-colour record is built only for a bi-colour head on an accepting MCU with a
    // record index set.
    if (!bi || !heads.biColourAccepted() || update.index < 0) return;
    const int first = update.index;
    const int second = secondColourSlot(cat, first, code);
    if (second < 0) return;
    const HeadRecord& from = cat.slots[static_cast<std::size_t>(first)];
    HeadRecord& r = cat.slots[static_cast<std::size_t>(second)];
    // The second record copies the first record's lines under the model code plus "Z".
    r.name = code + "Z";
    r.displayName = r.name;
    r.parameterLine = from.parameterLine;
    r.crunchLine = from.crunchLine;
    r.versionLine = from.versionLine;
    // The update points at the second record and is armed only while "FP2" and "SS2" are sent.
    update.index = second;
    update.armed = true;
    heads.mcuSend("FP2");
    heads.mcuSend("SS2");
    update.armed = false;
    std::string display = r.name;
    // Expanded after the record's lines are copied, since expanding selects the head by name.
    heads.expandHeadName(display);
    r.displayName = display;
}

void headSource(Heads& heads, const std::string& text) {
    HeadRecord* r = updatedRecord(heads);
    if (!r) return;
    std::size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at < text.size()) ++at; // the one separator
    r->sourceLine = tabbedLine(text.substr(at));
    heads.saveHeadCatalogue();
    std::string name = r->name;
    // Reselecting loads the new source into the selected head; disarming comes after, because
    // selecting can arm again.
    heads.selectHead(name);
    heads.headUpdate().armed = false;
}

void attachedHeads(Heads& heads, const std::string& text) {
    FieldScanner in(text);
    std::string name1, name2;
    // Each name is read as one word of at most 29 characters.
    in.word(name1, 29);
    in.word(name2, 29);
    // The warning does not stop the heads from being selected and identified below.
    if (!heads.biColourAccepted() && (isBiColourName(name1) || isBiColourName(name2))) {
        const std::string message =
            "Your MCU cannot run the attached head. Please contact Varnholt for MCU upgrade.";
        showMessage(message, "Configuration Error", MessageIcon::Error);
        // Logged with its text: an operating-system code here would replace the text with the
        // system's message for that number.
        ErrorLog(0, "Bi-Color head not supported", message + " (889)");
    }
    heads.selectHead(name1);
    heads.mcuSend("HI" + name1);
    heads.mcuSend("ET");
    // A second name of one character or less is taken as no second head.
    if (name2.size() > 1) {
        heads.selectHead(name2);
        heads.mcuSend("HI" + name2);
        heads.mcuSend("ET");
    }
}

} // namespace

void Heads::handleHeadMessage(int code, const std::string& text) {
    // A reply starting with "?" is ignored for identity, parameters and attached heads; crunch and
    // source replies are handled regardless.
    const bool query = !text.empty() && text[0] == '?';
    switch (code) {
    case kHeadIdentity:
        if (!query) headIdentity(*this, text);
        break;
    case kHeadParameters:
        if (HeadRecord* r = updatedRecord(*this); r && !query) r->parameterLine = tabbedLine(text);
        break;
    case kHeadCrunch:
        if (HeadRecord* r = updatedRecord(*this)) r->crunchLine = tabbedLine(text);
        break;
    case kHeadSource:
        headSource(*this, text);
        break;
    case kAttachedHeads:
        if (!query) attachedHeads(*this, text);
        break;
    default:
        break;
    }
}

} // namespace kelvora
