#pragma once
#include <deque>
#include <functional>

#include "platform/ui_thread.h"

namespace kelvora::gui {

// Posts work to the Qt event loop of the application's thread.
class QtUiThread : public UiThread {
public:
    void post(std::function<void()> work) override;
    // While held (the window paints inside a command's wait), posted work that comes due is kept,
    // in order, and posted again on release: nothing may start another command meanwhile. UI thread.
    void hold() { ++held_; }
    void release();

private:
    int held_ = 0;
    std::deque<std::function<void()>> kept_;
};

} // namespace kelvora::gui
