#pragma once

namespace kelvora {

// True from start-up until the logo window closes.
bool startupInProgress();
void setStartupInProgress(bool on);

} // namespace kelvora
