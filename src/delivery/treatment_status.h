#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

// The run state of the treatment as the MCU reports it, and what the treatment-control panel
// shows of it. Core state: the gui renders it and listens for changes.
namespace kelvora {

enum class McuState : std::uint32_t { Invalid = 0, Stopped = 1, Enabled = 2, Paused = 3 };
const char* mcuStateName(McuState state);

// Background of the status line and of its panel.
enum class StatusColour { Window, Running };
// The running colour as red, green, blue.
inline constexpr int kRunningRed = 255, kRunningGreen = 128, kRunningBlue = 0;

class TreatmentStatus {
public:
    McuState state() const { return state_; }
    void setState(McuState state);

    // Non-zero while parameters are being sent.
    std::uint16_t pendingAcks() const { return pendingAcks_; }
    void setPendingAcks(std::uint16_t mask);

    const std::string& statusText() const { return text_; } // Windows-1252
    StatusColour statusColour() const { return colour_; }
    void setStatusText(const std::string& text);
    void setStatus(const std::string& text, StatusColour colour);

    // The step the treatment is at, 1-based.
    int currentStep() const { return step_; }
    void setCurrentStep(int step);

    // The elapsed clock: what the MCU reported last.
    int clockMinutes() const { return minutes_; }
    int clockSeconds() const { return seconds_; }
    unsigned elapsedSeconds() const { return static_cast<unsigned>(minutes_ * 60 + seconds_); }
    // Minutes in the high 16 bits, seconds in the low 16 bits.
    std::uint32_t clockValue() const;
    void setClock(int minutes, int seconds);
    void resetClock() { setClock(0, 0); }

    // An application is logged once per Enable: Enable opens it, the stop that ends the run
    // takes it (true once; false when no Enable is waiting for its stop).
    void openApplication() { applicationOpen_ = true; }
    bool takeApplication() { return std::exchange(applicationOpen_, false); }

    enum class Change { State, Status, Step, Clock };
    using Listener = std::function<void(Change)>;
    int subscribe(Listener listener);
    void unsubscribe(int token);

private:
    void notify(Change change);
    McuState state_ = McuState::Invalid;
    std::uint16_t pendingAcks_ = 0;
    std::string text_;
    StatusColour colour_ = StatusColour::Window;
    int step_ = 1;
    int minutes_ = 0;
    int seconds_ = 0;
    bool applicationOpen_ = false;
    std::map<int, Listener> listeners_;
    int nextToken_ = 1;
};

} // namespace kelvora
