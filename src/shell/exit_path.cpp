#include "shell/exit_path.h"

#include <map>
#include <vector>

namespace kelvora {
namespace {
std::multimap<int, std::function<void()>>& steps() {
    static std::multimap<int, std::function<void()>> s;
    return s;
}
bool ran = false;
} // namespace

void addExitStep(ExitStep step, std::function<void()> action) {
    steps().emplace(static_cast<int>(step), std::move(action));
}

void runExitPath() {
    if (ran) return;
    ran = true;
    for (auto& [order, action] : steps())
        if (action) action();
}

void resetExitPath() {
    steps().clear();
    ran = false;
}

} // namespace kelvora
