#include "platform/ui_thread.h"

#include <atomic>

namespace kelvora {
namespace {

class InlineUiThread : public UiThread {
public:
    void post(std::function<void()> work) override {
        if (work) work();
    }
};

// Process-wide: a process has one UI thread, and the reader thread posts to it from below every
// layer; until the windows exist, posted work runs at once.
InlineUiThread fallbackThread;
std::atomic<UiThread*> current{nullptr};

} // namespace

UiThread& uiThread() {
    UiThread* t = current.load();
    return t ? *t : fallbackThread;
}

void setUiThread(UiThread* thread) {
    current.store(thread);
}

} // namespace kelvora
