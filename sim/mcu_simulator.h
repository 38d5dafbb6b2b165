#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "head_parameter_store.h"
#include "sim_line.h"

// A stand-in for the Main Controller Unit on its end of a serial line (see SimLine): it answers the
// greeting and every command, runs a treatment timeline and injects faults on request.
namespace kelvora::sim {

struct SimFaults {
    int silentAfter = -1;               // commands answered before it falls silent; 0 = silent from the start
    bool greetingWithoutPrompt = false; // the greeting is answered with text but no ">"
    bool garbageReplies = false;        // every command is answered with text that has no ">"
    bool streamGarbage = false;         // sends text without ">" all the time
    int rejectCount = 0;                // the next N commands are rejected ...
    bool rejectEcho = false;            // ... with the command echoed in the rejection
    std::string rejectCode;             // ... only commands with this code ("" = any)
    int bareCount = 0;                  // the next N commands are answered with ">" alone
    int splitPieceSize = 0;             // replies go out in pieces of this many bytes ...
    int splitDelayMs = 0;               // ... with this pause between pieces
    std::map<std::string, std::string> replyFor; // command code -> reply text (without ">")
    int replyDelayMs = 0;                        // a slow unit: replies to commands wait this long ...
    std::string replyDelayCode;                  // ... only those to this code ("" = every command)
    std::string gluedReport;                     // sent right behind the next reply (once), e.g. "SP" ...
    std::string gluedAfterCode;                  // ... to this command code ("" = any)
    std::string reportBeforeProbe;               // the next probe meets this report before its prompt (once)
    std::string reportAtCode;                    // when a command with this code starts to arrive ...
    std::string reportAt;                        // ... this report goes out at once, before the reply (once)
};

// The "ER" report of a head the MCU suspects: "SUSPECT" inside an "ER" report.
inline constexpr const char* kSuspectHeadReport = "ER4:SUSPECT HEAD CURRENT";

// What the MCU reads out of one head: its version and the texts of its "FP", "DP" and "SS"
// replies, laid out as the head catalogue's lines.
struct SimHead {
    std::string version;
    std::string parameters; // "FP" reply without the code
    std::string crunch;     // "DP"
    std::string source;     // "SS", after its "1 "
};

// The heads of the sample catalogue that the simulator attaches by default.
std::map<std::string, SimHead> defaultSimHeads();
// Every head of a "headinfo.kvd" text (name line, then version, parameter, crunch and source
// lines each indented by a tab).
std::map<std::string, SimHead> parseSimHeads(const std::string& headinfo);

// With pacing, where the time between the unit's answer and the program's next frame went: how
// late the simulator's thread handed the answer's last byte to the line (after that byte's time
// was through), and from then until the next frame's first byte came in (the program's part, with
// the simulator's own wake-up to read it).
struct SimTurnaround {
    std::chrono::nanoseconds lastByteLate{0};
    std::chrono::nanoseconds untilNextFrame{0};
};

struct SimSettings {
    std::string firmware = "3.44"; // major.minor, shown in the "VE" reply
    std::string head1 = "QX-R40";  // attached heads, reported by "LH"
    std::string head2 = "-";       // one character: no second head (the program reads only longer names)
    std::string headVersion;       // "HI" reply; empty: the head's own version
    std::map<std::string, SimHead> heads = defaultSimHeads(); // by model name
    int maxTreatments = 20;                                   // "QS" reply
    int maxSteps = 200;
    double speed = 1.0;   // treatment timeline speed (2.0 = twice as fast)
    int stepSeconds = 30; // duration of a step that was uploaded without "DU"
    bool pacing = false;  // 9600-baud pacing of every byte, both ways
    bool locked = false;  // answers every command with "SL"
    SimFaults faults;
    // Reports sent on their own, seconds (timeline time) after "EN", e.g. {5, "ER4:SUSPECT..>"}.
    std::vector<std::pair<double, std::string>> reportsAfterEnable;
    double vanishAfterEnable = -1; // seconds after "EN" at which the device disappears
};

class McuSimulator {
public:
    explicit McuSimulator(SimSettings settings = {});
    ~McuSimulator();
    McuSimulator(const McuSimulator&) = delete;
    McuSimulator& operator=(const McuSimulator&) = delete;

    // Opens its end of the line and starts answering. False (with the reason) on failure.
    bool start(std::string* error = nullptr);
    void stop();
    // The device the program opens ("/dev/pts/N"; "COM1" on Windows).
    const std::string& devicePath() const { return line_.programDevice(); }

    void update(const std::function<void(SimSettings&)>& change);
    SimSettings settings() const;
    // Sends bytes of its own (an unsolicited report, exactly as given).
    void send(const std::string& raw);
    // The device disappears: its end of the line is closed.
    void vanish();

    // Every frame received (the text before its carriage return; "" for a bare one), in order.
    std::vector<std::string> frames() const;
    // Every byte received.
    std::string received() const;
    // How many bytes it has sent.
    std::size_t bytesSent() const { return bytesSent_.load(); }
    void clearLog();
    // One entry for every frame that began after paced bytes were sent; cleared with the log.
    std::vector<SimTurnaround> turnarounds() const;
    // Waits until at least `n` frames have been received.
    bool waitForFrames(std::size_t n, std::chrono::milliseconds timeout) const;
    // Waits until a frame equal to `frame` has been received (since the log was last cleared).
    bool waitForFrame(const std::string& frame, std::chrono::milliseconds timeout) const;
    // Called (on the simulator's thread) for every frame received.
    void setFrameListener(std::function<void(const std::string&)> listener);

private:
    void run(std::stop_token stop);
    // On the simulator's thread: closes the line when vanish() asked for it from another thread;
    // `lastTime` as the thread ends, after which vanish() closes the line itself.
    void closeIfAsked(bool lastTime);
    void handleFrame(const std::string& frame, std::chrono::steady_clock::time_point receivedAt);
    std::string answer(const std::string& frame);
    // `handed`: when the unit gave the bytes to its line (pacing counts their byte times from then).
    void reply(const std::string& text, std::chrono::steady_clock::time_point handed);
    void writeRaw(const std::string& bytes, bool paced, std::chrono::steady_clock::time_point handed);
    void tick();
    void advanceTimeline(double dt, std::vector<std::string>& out);
    void schedule(double timelineSeconds, std::string text);
    void startTimeline();
    void stopTimeline();

    mutable std::mutex m_;
    mutable std::condition_variable framesCv_;
    std::condition_variable vanishedCv_;
    bool vanishRequested_ = false; // under m_
    bool reading_ = false;         // under m_: the simulator's thread runs and reads the line
    std::mutex writeMutex_;
    SimSettings s_;
    SimLine line_; // written and closed under writeMutex_
    std::jthread thread_;
    std::string input_;
    std::vector<std::string> frames_;
    std::string received_;
    std::string queriedHead_; // the model of the last "HI"
    HeadParameterStore headParameterStore_;
    std::function<void(const std::string&)> listener_;
    int commandsSeen_ = 0;
    std::atomic<std::size_t> bytesSent_{0};
    std::chrono::steady_clock::time_point txFree_{}; // under writeMutex_
    // Under writeMutex_: the last paced byte, when its time was through and when it was written;
    // whether one was sent since the simulator last read the line.
    std::chrono::steady_clock::time_point lastThrough_{};
    std::chrono::steady_clock::time_point lastWritten_{};
    bool sentSinceRead_ = false;
    std::vector<SimTurnaround> turnarounds_;         // under m_
    std::chrono::steady_clock::time_point rxFree_{}; // under m_

    // Treatment timeline.
    struct Step {
        int seconds = 0;
        int pauseAtEnd = 1;
    };
    using Clock = std::chrono::steady_clock;
    std::vector<Step> steps_;
    Step building_;
    enum class Run { Stopped, Running, Paused, Completed } run_ = Run::Stopped;
    int step_ = 0;
    double elapsed_ = 0;   // timeline seconds
    double stepLeft_ = 0;  // seconds left in the current step
    double resumeIn_ = -1; // head button "pressed" after this many seconds of pause
    double stopIn_ = -1;   // stops by itself after completion
    Clock::time_point lastTick_{};
    int lastTmSecond_ = -1;
    std::vector<std::pair<double, std::string>> pendingReports_;
    double vanishAt_ = -1;
};

// "VE" reply for a firmware text such as "3.44": the number starts at the reply's 17th character.
std::string versionReply(const std::string& firmware);

} // namespace kelvora::sim
