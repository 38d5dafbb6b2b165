/*
 * A DeliveryView for tests that records what run control asks of the windows instead of drawing
 * them. showHeadStatus keeps the message and the plug flag and notes the call, and the lock
 * message is noted in calls too. Hide and close both only clear the shown flags, and repaints are
 * counted. Tests read the public fields after driving the run.
 */
#pragma once
#include <string>
#include <vector>

#include "delivery/delivery_view.h"

namespace kelvora::test {

// Records what run control asks of the windows; keeps the head-status dialog's state.
class RecordingView : public DeliveryView {
public:
    void showHeadStatus(const std::string& message, bool plugged) override {
        headStatusShown = true;
        headMessage = message;
        headMustBePlugged = plugged;
        calls.push_back("showHeadStatus");
    }
    // Only the flag is cleared, so headMessage still holds the last message after the dialog
    // closes.
    void hideHeadStatus() override { headStatusShown = false; }
    void closeHeadStatus() override { headStatusShown = false; }
    void prepareHardwareError() override {}
    void showHardwareError(const std::string& text) override {
        hardwareErrorShown = true;
        hardwareText = text;
    }
    void hideHardwareError() override { hardwareErrorShown = false; }
    void closeHardwareError() override { hardwareErrorShown = false; }
    void showLockMessage() override { calls.push_back("lock"); }
    void repaintNow() override { ++repaints; }

    bool headStatusShown = false;
    std::string headMessage;
    bool headMustBePlugged = false;
    bool hardwareErrorShown = false;
    std::string hardwareText;
    int repaints = 0;
    std::vector<std::string> calls;
};

} // namespace kelvora::test
