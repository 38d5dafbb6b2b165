#include "delivery/mcu_wait_status.h"

#include <cstdio>

#include "shell/string_table.h"

namespace kelvora {
namespace {
constexpr int kWaitingText = 284;
}

void McuWaitStatus::onWait(const std::string& command, bool waiting) {
    if (!waiting) {
        // Put back what the line said, unless something else has been shown since.
        if (shown_ && status_.statusText() == shownText_) status_.setStatusText(before_);
        waiting_ = shown_ = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_) {
        waiting_ = true;
        since_ = now;
    }
    // The probe has no command to name.
    if (!shown_ && !command.empty() && now - since_ >= kShowAfter) {
        char text[160];
        std::snprintf(text, sizeof text, LoadString(kWaitingText).c_str(), command.substr(0, 2).c_str());
        before_ = status_.statusText();
        shownText_ = text;
        status_.setStatusText(shownText_);
        shown_ = true;
    }
    if (paint_) paint_();
}

} // namespace kelvora
