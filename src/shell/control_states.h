#pragma once
#include <functional>
#include <map>
#include <vector>

namespace kelvora {

// Enabled and visible flags of the main window's controls, by control id. The gui renders them
// and listens for changes; rules set them without knowing about widgets.
class ControlStates {
public:
    bool enabled(int id) const;
    bool visible(int id) const;
    void setEnabled(int id, bool on);
    void setVisible(int id, bool on);

    using Listener = std::function<void(int id)>;
    int subscribe(Listener listener);
    void unsubscribe(int token);

    void reset();

private:
    void notify(int id);
    std::map<int, bool> enabled_;
    std::map<int, bool> visible_;
    std::map<int, Listener> listeners_;
    int nextToken_ = 1;
};

// Command button ids of the top row.
inline constexpr int kCmdExit = 160;
inline constexpr int kCmdDownload = 161;
inline constexpr int kCmdInfo = 162;
inline constexpr int kCmdHelp = 163;
inline constexpr int kCmdConfig = 164;
inline constexpr int kCmdAbout = 165;
inline constexpr int kCommandButtons[] = {kCmdExit, kCmdDownload, kCmdInfo, kCmdHelp, kCmdConfig, kCmdAbout};

// While a modal dialog runs, the six command buttons are disabled; each returns to the state it
// had before when the guard ends.
class ModalCommandGuard {
public:
    explicit ModalCommandGuard(ControlStates& controls);
    ~ModalCommandGuard();
    ModalCommandGuard(const ModalCommandGuard&) = delete;
    ModalCommandGuard& operator=(const ModalCommandGuard&) = delete;

private:
    ControlStates& controls_;
    std::vector<bool> saved_;
};

} // namespace kelvora
