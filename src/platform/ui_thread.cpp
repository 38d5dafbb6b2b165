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
