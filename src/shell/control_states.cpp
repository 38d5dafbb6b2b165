/*
 * Tracks enabled and visible flags per control id and tells subscribers about each change; an id
 * never set reads as disabled but visible. ModalCommandGuard disables every command button for its
 * lifetime and restores the saved states when it is destroyed.
 */
#include "shell/control_states.h"

namespace kelvora {

bool ControlStates::enabled(int id) const {
    const auto it = enabled_.find(id);
    return it != enabled_.end() && it->second;
}

bool ControlStates::visible(int id) const {
    const auto it = visible_.find(id);
    return it == visible_.end() || it->second;
}

void ControlStates::setEnabled(int id, bool on) {
    const bool was = enabled(id);
    enabled_[id] = on;
    // Listeners hear only real changes; setting a flag to its current value stays silent.
    if (was != on) notify(id);
}

void ControlStates::setVisible(int id, bool on) {
    const bool was = visible(id);
    visible_[id] = on;
    if (was != on) notify(id);
}

int ControlStates::subscribe(Listener listener) {
    const int token = nextToken_++;
    listeners_[token] = std::move(listener);
    return token;
}

void ControlStates::unsubscribe(int token) {
    listeners_.erase(token);
}

// Clears both maps without notifying, so every control silently returns to disabled and visible.
void ControlStates::reset() {
    enabled_.clear();
    visible_.clear();
}

void ControlStates::notify(int id) {
    // Iterating over a copy lets a listener subscribe or unsubscribe during notification without
    // invalidating the loop.
    const auto copy = listeners_;
    for (auto& [token, listener] : copy)
        if (listener) listener(id);
}

ModalCommandGuard::ModalCommandGuard(ControlStates& controls) : controls_(controls) {
    for (int id : kCommandButtons) {
        saved_.push_back(controls_.enabled(id));
        controls_.setEnabled(id, false);
    }
}

ModalCommandGuard::~ModalCommandGuard() {
    size_t i = 0;
    // The buttons are restored in the same order in which they were saved.
    for (int id : kCommandButtons) controls_.setEnabled(id, saved_[i++]);
}

} // namespace kelvora
