#pragma once
#include <functional>

namespace kelvora {

// Runs work on the user-interface thread. Reports that arrive on the reader thread reach their
// handlers through it, so handlers always run on the UI thread.
class UiThread {
public:
    virtual ~UiThread() = default;
    virtual void post(std::function<void()> work) = 0;
};

// The process-wide UI thread. Until one is installed, posted work runs at once on the caller.
UiThread& uiThread();
void setUiThread(UiThread* thread);

} // namespace kelvora
