#pragma once
#include <string>

// The windows that treatment run control opens and closes: the head-status dialog, the
// hardware-error dialog, the lock message, and the repaint during an upload. The gui implements
// it; tests record the calls. Texts are Windows-1252.
namespace kelvora {

class DeliveryView {
public:
    virtual ~DeliveryView() = default;
    // Creates the head-status dialog when absent (it beeps then), sets its message and the
    // "HEAD MUST BE PLUGGED IN" line, and shows it.
    virtual void showHeadStatus(const std::string& message, bool headMustBePlugged) = 0;
    virtual void hideHeadStatus() = 0;  // when present
    virtual void closeHeadStatus() = 0; // destroys it when present
    // Creates the hardware-error dialog hidden when absent.
    virtual void prepareHardwareError() = 0;
    virtual void showHardwareError(const std::string& text) = 0;
    virtual void hideHardwareError() = 0;
    virtual void closeHardwareError() = 0;
    // The modal lock message; returns when the user has closed it.
    virtual void showLockMessage() = 0;
    // Lets the window repaint now without taking input (between upload commands).
    virtual void repaintNow() = 0;
};

// No windows: every request goes nowhere.
class NoDeliveryView final : public DeliveryView {
public:
    void showHeadStatus(const std::string&, bool) override {}
    void hideHeadStatus() override {}
    void closeHeadStatus() override {}
    void prepareHardwareError() override {}
    void showHardwareError(const std::string&) override {}
    void hideHardwareError() override {}
    void closeHardwareError() override {}
    void showLockMessage() override {}
    void repaintNow() override {}
};

} // namespace kelvora
