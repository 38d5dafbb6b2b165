#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "delivery/download_file.h"
#include "mcu/version_check.h"
#include "shell/control_states.h"

// The rules of the Download Treatments dialog: the list of preset treatments for the Professional
// Unit, its counters against the unit's capacity, and the buttons they enable. The dialog shows
// it; messages go through the prompter.
namespace kelvora {

class Heads;
struct Prescription;

inline constexpr int kDownloadRemove = 2201;
inline constexpr int kDownloadAdd = 2202;
inline constexpr int kDownloadListBox = 2203;
inline constexpr int kDownloadCount = 2204;
inline constexpr int kDownloadSteps = 2205;
inline constexpr int kDownloadStatus = 2206;
inline constexpr int kDownloadMaxCount = 2207;
inline constexpr int kDownloadMaxSteps = 2208;
inline constexpr int kDownloadSend = 1;
inline constexpr int kDownloadReject = 2;
inline constexpr int kDownloadClear = 4;
inline constexpr int kDownloadHelp = 163;

class DownloadList {
public:
    explicit DownloadList(Heads& heads);
    Heads& heads() { return heads_; }

    const std::vector<DownloadEntry>& entries() const { return entries_; }
    unsigned count() const { return static_cast<unsigned>(entries_.size()); }
    unsigned steps() const { return steps_; }
    unsigned maxCount() const { return maxCount_; }
    unsigned maxSteps() const { return maxSteps_; }
    bool capacityKnown() const { return capacityKnown_; }
    // What the counter or maximum control `id` shows ("?" while the unit has not answered).
    std::string counterText(int id) const;

    ControlStates& controls() { return controls_; }
    const ControlStates& controls() const { return controls_; }
    int selected() const { return selected_; }
    void select(int index); // -1: none

    // The unit's "QS" reply (argument after the code): the maxima, 77 steps for firmware 3.47 and
    // 3.49; then the stored list is loaded from `file`.
    void applyCapacity(const std::string& argument, McuVersion version, const std::string& file);
    // The stored list; a damaged file gives its whole entries, a message and an error-log entry.
    void loadFile(const std::string& file);

    // The Prescribe Treatment dialog ended with Accept in pick mode: one treatment (depth 0, the
    // current prescription) or a whole B (1) or A (2) group named by its treatmentName.
    // `biColourDatabase` is the database it was picked from.
    void addPicked(Prescription& current, int pickDepth, bool biColourDatabase);
    void removeSelected();
    void clear();

    // While the list is being sent every button is off.
    void setSending(bool sending);
    bool sending() const { return sending_; }

    // The status line (Windows-1252).
    const std::string& status() const { return status_; }
    void setStatus(const std::string& text) { status_ = text; }

private:
    void addOne(const Prescription& current);
    void addGroup(const std::string& name, int pickDepth);
    bool listed(const std::string& name) const;
    void refreshControls();

    Heads& heads_;
    std::vector<DownloadEntry> entries_;
    unsigned steps_ = 0;
    unsigned maxCount_ = 0;
    unsigned maxSteps_ = 0;
    bool capacityKnown_ = false;
    bool sending_ = false;
    int selected_ = -1;
    std::uint8_t addingDatabase_ = 0;
    ControlStates controls_;
    std::string status_;
};

} // namespace kelvora
