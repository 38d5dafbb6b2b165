/*
 * Collects exit actions keyed by their ExitStep number and runs them once, in ascending step
 * order; actions added for the same step run in the order they were added.
 */
#include "shell/exit_path.h"

namespace kelvora {

void ExitPath::add(ExitStep step, std::function<void()> action) {
    steps_.emplace(static_cast<int>(step), std::move(action));
}

void ExitPath::run() {
    if (ran_) return;
    ran_ = true;
    for (auto& [order, action] : steps_)
        if (action) action();
}

} // namespace kelvora
