#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "delivery/treatment_status.h"

// While a command waits for a slow unit the window keeps painting and the status line says what
// is awaited; afterwards it shows what it showed before. Installed as the link's wait listener.
namespace kelvora {

class McuWaitStatus {
public:
    // Shows the wait in `status`'s line.
    explicit McuWaitStatus(TreatmentStatus& status) : status_(status) {}

    // A wait this long is shown in the status line; shorter ones only paint.
    static constexpr std::chrono::milliseconds kShowAfter{250};

    // `paint` lets the window paint without taking input (no command may start meanwhile).
    void setPaint(std::function<void()> paint) { paint_ = std::move(paint); }
    void onWait(const std::string& command, bool waiting);

private:
    TreatmentStatus& status_;
    std::function<void()> paint_;
    bool waiting_ = false;
    std::chrono::steady_clock::time_point since_{};
    bool shown_ = false;
    std::string before_; // the status line before the wait was shown
    std::string shownText_;
};

} // namespace kelvora
