/*
 * Holds the download list's state: its entries, the running step total, the unit's capacity and
 * which buttons are enabled. Nothing can be added until applyCapacity has read the unit's "QS"
 * reply, and applyCapacity then loads the stored file. addPicked adds one treatment or a whole
 * group, checking each against duplicates, sendable names and both maxima. Removing an entry, or
 * loading a damaged file, counts steps again by re-reading the treatments from their databases.
 * Every change ends in refreshControls, and the dialog reads those enabled states back.
 */
#include "delivery/download_list.h"

#include <cerrno>

#include "delivery/download_catalogue.h"
#include "platform/prompter.h"
#include "prescription/treatment_records.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kTitleText = 1;
constexpr int kSeparatorText = 233;
constexpr int kDamagedFileText = 2214;
// Used only by applyCapacity, where it replaces the step maximum the unit reported for firmware
// 3.47 and 3.49.
constexpr unsigned kShortStepFirmwareSteps = 77;

// An error box whose caption is often the treatment concerned, so the user sees which pick was
// refused.
void stop(const std::string& text, const std::string& caption) {
    showMessage(text, caption, MessageIcon::Error);
}

void unsendableMessage() {
    stop("Protocols with ' - ', '>', and '~' cannot be added to download list.", "Kelvora\xAE Error Message");
}

// The leading decimal number from `at` (spaces skipped); 0 without digits.
unsigned readUnsigned(const std::string& text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    unsigned long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        // The value is clamped after each digit, so it cannot wrap: "70000" gives 65535, and any
        // further digits leave it at 65535.
        if (value > 0xFFFF) value = 0xFFFF; // the controls hold 16-bit counts
        ++at;
    }
    return static_cast<unsigned>(value);
}

// The steps of a listed treatment, read again from the database it was picked from.
unsigned listedSteps(Heads& heads, const DownloadEntry& entry) {
    // The scope is built from the entry's stored database byte, so the treatment is read from the
    // database it was picked from.
    DatabaseScope database(heads, entry.database != 0);
    Prescription p;
    loadTreatmentByName(heads, p, entry.name);
    return p.stepCount;
}

} // namespace

// Until the unit reports its capacity only Reject is on; after that, refreshControls sets every
// button from the list's state.
DownloadList::DownloadList(Heads& heads) : heads_(heads) {
    for (int id : {kDownloadRemove, kDownloadAdd, kDownloadSend, kDownloadClear, kDownloadHelp})
        controls_.setEnabled(id, false);
    controls_.setEnabled(kDownloadReject, true);
}

std::string DownloadList::counterText(int id) const {
    switch (id) {
    case kDownloadCount:
        return std::to_string(count());
    case kDownloadSteps:
        return std::to_string(steps_);
    case kDownloadMaxCount:
        return capacityKnown_ ? std::to_string(maxCount_) : "?";
    case kDownloadMaxSteps:
        return capacityKnown_ ? std::to_string(maxSteps_) : "?";
    default:
        return {};
    }
}

void DownloadList::select(int index) {
    // An out-of-range index, including the -1 a cleared list widget sends, means no selection, so
    // removeSelected then does nothing.
    selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
    refreshControls();
}

void DownloadList::applyCapacity(const std::string& argument, McuVersion version, const std::string& file) {
    std::size_t at = 0;
    // Example: an argument of " 12 450" gives maxCount_ 12 and maxSteps_ 450. Without a second
    // number maxSteps_ is 0, and Add stays off because steps_ < 0 never holds.
    maxCount_ = readUnsigned(argument, at);
    maxSteps_ = readUnsigned(argument, at);
    if (version.major == 3 && (version.minor == 47 || version.minor == 49))
        maxSteps_ = kShortStepFirmwareSteps;
    capacityKnown_ = true;
    // Loading comes only after the maxima are set, and it throws away any list built before the
    // reply.
    loadFile(file);
}

void DownloadList::loadFile(const std::string& file) {
    entries_.clear();
    steps_ = 0;
    selected_ = -1;
    DownloadFileContent content;
    if (!readDownloadFile(file, content)) {
        // ENOENT just means no list has been saved yet, so the list starts empty and nothing is
        // logged.
        if (errno != ENOENT) ErrorLog(errno, "Download", file);
    } else {
        entries_ = content.entries;
        steps_ = content.stepTotal;
        if (!content.whole) {
            // The stored total belongs to entries that were lost: count the steps again.
            steps_ = 0;
            // Each whole entry's steps are read again from its own database.
            for (const DownloadEntry& e : entries_) steps_ += listedSteps(heads_, e);
            ErrorLog(0, "Download",
                     file + " damaged: " + std::to_string(entries_.size()) + " of " +
                         std::to_string(content.count) + " entries read");
            showMessage(LoadString(kDamagedFileText), LoadString(kTitleText), MessageIcon::Error);
        }
    }
    refreshControls();
}

// Names are compared whole and exactly; every add path checks this first, so a name is listed at
// most once.
bool DownloadList::listed(const std::string& name) const {
    for (const DownloadEntry& e : entries_)
        if (e.name == name) return true;
    return false;
}

void DownloadList::addPicked(Prescription& current, int pickDepth, bool biColourDatabase) {
    // Before the unit replies the maxima are unknown, so a pick is dropped.
    if (!capacityKnown_) return;
    addingDatabase_ = biColourDatabase ? 1 : 0;
    if (pickDepth == 0) {
        addOne(current);
    } else {
        addGroup(current.treatmentName, pickDepth);
        // After a group pick the current prescription holds only a name, not a treatment, so it is
        // marked undefined.
        current.defined = 0;
    }
    refreshControls();
}

void DownloadList::addOne(const Prescription& current) {
    const std::string& name = current.treatmentName;
    if (listed(name)) {
        stop("Treatment is already on the list!", name);
    } else if (!sendableTreatmentName(name)) {
        unsendableMessage();
    } else if (steps_ + current.stepCount > maxSteps_) {
        stop("Treatment contains too many steps,\nexceeds maximum.", name);
    } else if (count() < maxCount_ && current.stepCount > 0) {
        steps_ += current.stepCount;
        entries_.push_back({name, addingDatabase_});
    }
}

void DownloadList::addGroup(const std::string& name, int pickDepth) {
    const std::string nameA = treatmentNamePart(name, 1);
    bool unsendable = false;
    bool stopped = false;
    std::vector<std::string> groups;
    // Depth 1 names a single B group through parts 1 and 2 of the name; depth 2 reads every B
    // group under A.
    if (pickDepth == 1) {
        groups.push_back(treatmentNamePart(name, 2));
    } else if (!readGroupNames(heads_, nameA, groups)) {
        unsendableMessage();
        return;
    }
    const std::string sep = LoadString(kSeparatorText);
    for (const std::string& nameB : groups) {
        std::vector<GroupEntry> group;
        if (!readGroupEntries(heads_, nameA, nameB, group)) {
            unsendableMessage();
            return;
        }
        for (const GroupEntry& e : group) {
            // The name is rebuilt in the same three-part form that listed() compares and that gets
            // stored.
            const std::string full = nameA + sep + nameB + sep + e.nameC;
            if (listed(full)) {
                showMessage("Treatment is already on list - not duplicated", full, MessageIcon::None);
                continue;
            }
            // Example: with 9 of 10 entries listed, the first new member fits and the next one
            // makes 11 > 10, which stops every group.
            if (count() + 1 > maxCount_ || steps_ + e.stepCount > maxSteps_) {
                stopped = true;
                break;
            }
            // This check comes after the capacity check, so even a tips entry stops the loop when
            // the list is full.
            if (e.stepCount == 0) continue; // a tips entry: nothing to run
            if (!sendableTreatmentName(full)) {
                unsendable = true;
                continue;
            }
            steps_ += e.stepCount;
            entries_.push_back({full, addingDatabase_});
        }
        if (stopped) break;
    }
    // Unsendable members are reported once, after every group has been tried.
    if (unsendable) unsendableMessage();
    if (stopped)
        showMessage("Too many treatments or steps selected - list has been truncated", "Warning",
                    MessageIcon::Warning);
}

void DownloadList::removeSelected() {
    if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
    // The entry is copied before erase, because erase would invalidate a reference to it.
    const DownloadEntry entry = entries_[static_cast<std::size_t>(selected_)];
    entries_.erase(entries_.begin() + selected_);
    // Never below 0: a treatment gone from the catalogue since it was listed counts 0 steps.
    const unsigned gone = listedSteps(heads_, entry);
    // Example: 30 steps listed and a re-read count of 40 leaves 0, not a wrapped unsigned value.
    steps_ = gone > steps_ ? 0 : steps_ - gone;
    selected_ = -1;
    refreshControls();
}

void DownloadList::clear() {
    entries_.clear();
    steps_ = 0;
    selected_ = -1;
    refreshControls();
}

void DownloadList::setSending(bool sending) {
    sending_ = sending;
    refreshControls();
}

void DownloadList::refreshControls() {
    const bool any = !entries_.empty();
    controls_.setEnabled(kDownloadAdd,
                         !sending_ && capacityKnown_ && count() < maxCount_ && steps_ < maxSteps_);
    controls_.setEnabled(kDownloadRemove, !sending_ && selected_ >= 0);
    controls_.setEnabled(kDownloadSend, !sending_ && any);
    controls_.setEnabled(kDownloadClear, !sending_ && any);
    controls_.setEnabled(kDownloadReject, !sending_);
    controls_.setEnabled(kDownloadHelp, !sending_);
}

} // namespace kelvora
