#pragma once
#include "platform/ui_thread.h"

namespace kelvora::gui {

// Posts work to the Qt event loop of the application's thread.
class QtUiThread : public UiThread {
public:
    void post(std::function<void()> work) override;
};

} // namespace kelvora::gui
