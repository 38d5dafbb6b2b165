/*
 * A process-wide atomic flag that starts true and can be read and set from any thread.
 */
#include "shell/startup_state.h"

#include <atomic>

namespace kelvora {
namespace {
std::atomic<bool> inProgress{true};
}
bool startupInProgress() {
    return inProgress.load();
}
void setStartupInProgress(bool on) {
    inProgress.store(on);
}
} // namespace kelvora
