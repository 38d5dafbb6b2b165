/*
 * Holds the run state and the display values. Every setter returns early when the value is
 * unchanged, so listeners hear only real changes, each tagged with the kind of change.
 */
#include "delivery/treatment_status.h"

namespace kelvora {

const char* mcuStateName(McuState state) {
    static constexpr const char* kNames[] = {"INVALID", "STOPPED", "ENABLED", "PAUSED"};
    const auto i = static_cast<std::uint32_t>(state);
    // Values outside the four states read as "INVALID" instead of indexing past the table.
    return i < 4 ? kNames[i] : "INVALID";
}

void TreatmentStatus::setState(McuState state) {
    if (state_ == state) return;
    state_ = state;
    notify(Change::State);
}

void TreatmentStatus::setPendingAcks(std::uint16_t mask) {
    // A change of the mask is reported as a State change, since it has no Change of its own.
    if (pendingAcks_ == mask) return;
    pendingAcks_ = mask;
    notify(Change::State);
}

void TreatmentStatus::setStatusText(const std::string& text) {
    setStatus(text, colour_);
}

void TreatmentStatus::setStatus(const std::string& text, StatusColour colour) {
    if (text_ == text && colour_ == colour) return;
    text_ = text;
    colour_ = colour;
    notify(Change::Status);
}

void TreatmentStatus::setCurrentStep(int step) {
    if (step_ == step) return;
    step_ = step;
    notify(Change::Step);
}

std::uint32_t TreatmentStatus::clockValue() const {
    // 3 minutes 15 seconds gives 0x0003000F.
    return (static_cast<std::uint32_t>(minutes_ & 0xFFFF) << 16) |
           static_cast<std::uint32_t>(seconds_ & 0xFFFF);
}

void TreatmentStatus::setClock(int minutes, int seconds) {
    if (minutes_ == minutes && seconds_ == seconds) return;
    minutes_ = minutes;
    seconds_ = seconds;
    notify(Change::Clock);
}

int TreatmentStatus::subscribe(Listener listener) {
    const int token = nextToken_++;
    listeners_[token] = std::move(listener);
    return token;
}

void TreatmentStatus::unsubscribe(int token) {
    listeners_.erase(token);
}

void TreatmentStatus::notify(Change change) {
    // Iterates a copy so a listener may subscribe or unsubscribe while being notified; a listener
    // removed during the pass still receives this change.
    const auto copy = listeners_;
    for (auto& [token, listener] : copy)
        if (listener) listener(change);
}

} // namespace kelvora
