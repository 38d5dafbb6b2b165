/*
 * Simulates the unit on the far end of a serial line. A thread started by start() reads the line,
 * cuts the input into frames at carriage returns and answers each one. Before answering it applies
 * the configured faults: silence, rejection, garbage, delays, and split or glued replies. Bytes
 * can be paced at 9600 baud. answer() makes the normal replies; NA, DU, ES and SR build a list of
 * steps that EN starts as a timeline, which tick() advances on each loop turn while it writes TM,
 * ST, PA and SP reports. Settings, logs and timeline state share m_, while line writes and the
 * pacing clocks share writeMutex_.
 */
#include "mcu_simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kelvora::sim {

// One head keyed by its model name, with the same four lines parseSimHeads would take from its
// entry.
std::map<std::string, SimHead> defaultSimHeads() {
    // As "QX-R40" stands in content/headinfo.kvd.
    return {{"QX-R40", {"2.10", "1 3R 0 40 10", "0A 2C 0190 28", "1 1 AlGaInP 3 660 20 8 30 400"}}};
}

// Splits on '\n' and drops a trailing '\r'; the <= bound keeps the text after the last newline as
// a final line, which is empty when the text ends in a newline.
std::map<std::string, SimHead> parseSimHeads(const std::string& headinfo) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= headinfo.size()) {
        std::size_t end = headinfo.find('\n', start);
        if (end == std::string::npos) end = headinfo.size();
        std::string line = headinfo.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    auto body = [](const std::string& line) {
        std::size_t at = 0;
        while (at < line.size() && (line[at] == '\t' || line[at] == ' ')) ++at;
        return line.substr(at);
    };
    std::map<std::string, SimHead> heads;
    // A name is a line that is not empty and does not start with a tab or space; it takes the next
    // four lines, with leading blanks stripped, in SimHead's field order. A name with fewer than
    // four lines after it is ignored, and a repeated name keeps the later entry.
    for (std::size_t i = 0; i + 4 < lines.size(); ++i) {
        const std::string& name = lines[i];
        if (name.empty() || name[0] == '\t' || name[0] == ' ') continue;
        SimHead h{body(lines[i + 1]), body(lines[i + 2]), body(lines[i + 3]), body(lines[i + 4])};
        heads[name] = h;
        i += 4;
    }
    return heads;
}
namespace {

// One byte at 9600 baud with a start and a stop bit.
constexpr auto kByteTime = std::chrono::nanoseconds(10 * 1000000000LL / 9600);

// Pads to at least two digits: 5 gives "05", while 125 stays "125".
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

} // namespace

std::string versionReply(const std::string& firmware) {
    return "VEKelvora MCU V " + firmware;
}

McuSimulator::McuSimulator(SimSettings settings) : s_(std::move(settings)) {}

McuSimulator::~McuSimulator() {
    stop();
}

// reading_ is set before the thread starts, so a vanish() from another thread hands the close to
// the thread instead of closing under a read; lastTick_ is reset so the first tick does not count
// the time before start as timeline time.
bool McuSimulator::start(std::string* error) {
    if (!line_.open(error)) return false;
    lastTick_ = Clock::now();
    {
        std::lock_guard l(m_);
        reading_ = true;
    }
    thread_ = std::jthread([this](std::stop_token st) { run(st); });
    return true;
}

// Joins the thread first, and run() ends with closeIfAsked(true), which clears reading_ and serves
// any pending vanish; only then is the line closed here, under writeMutex_ so no write is half
// done.
void McuSimulator::stop() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    std::lock_guard w(writeMutex_);
    line_.close();
}

// Called from the thread itself (by tick), or when the thread is not reading, it closes the line
// directly.
void McuSimulator::vanish() {
    if (std::this_thread::get_id() != thread_.get_id()) {
        // The simulator's thread may be inside a read of the line: it closes the line itself,
        // between two reads, so that no read meets a closed (or reused) descriptor.
        std::unique_lock l(m_);
        if (reading_) {
            vanishRequested_ = true;
            vanishedCv_.wait(l, [this] { return !vanishRequested_; });
            return;
        }
    }
    std::lock_guard w(writeMutex_);
    line_.close();
}

// With lastTime, reading_ is cleared under the same lock as the check, so a vanish() arriving
// later closes the line itself rather than waiting for a thread that has stopped reading. The flag
// is cleared only after the close, so the waiting caller returns with the line already closed.
void McuSimulator::closeIfAsked(bool lastTime) {
    {
        std::lock_guard l(m_);
        if (lastTime) reading_ = false;
        if (!vanishRequested_) return;
    }
    {
        std::lock_guard w(writeMutex_);
        line_.close();
    }
    {
        std::lock_guard l(m_);
        vanishRequested_ = false;
    }
    vanishedCv_.notify_all();
}

// Runs the change under m_; faults and pacing are copied at the start of each frame, reply or
// write, so a change applies from the next one.
void McuSimulator::update(const std::function<void(SimSettings&)>& change) {
    std::lock_guard l(m_);
    change(s_);
}

SimSettings McuSimulator::settings() const {
    std::lock_guard l(m_);
    return s_;
}

// Writes bytes as given from the caller's thread, with no prompt appended and paced from now if
// pacing is on.
void McuSimulator::send(const std::string& raw) {
    bool paced;
    {
        std::lock_guard l(m_);
        paced = s_.pacing;
    }
    writeRaw(raw, paced, Clock::now());
}

std::vector<std::string> McuSimulator::frames() const {
    std::lock_guard l(m_);
    return frames_;
}

std::string McuSimulator::received() const {
    std::lock_guard l(m_);
    return received_;
}

void McuSimulator::clearLog() {
    std::lock_guard l(m_);
    frames_.clear();
    received_.clear();
    turnarounds_.clear();
}

std::vector<SimTurnaround> McuSimulator::turnarounds() const {
    std::lock_guard l(m_);
    return turnarounds_;
}

// Counts every frame logged since the last clearLog, including empty probes; false if fewer than n
// arrived within the timeout.
bool McuSimulator::waitForFrames(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock l(m_);
    return framesCv_.wait_for(l, timeout, [&] { return frames_.size() >= n; });
}

bool McuSimulator::waitForFrame(const std::string& frame, std::chrono::milliseconds timeout) const {
    std::unique_lock l(m_);
    return framesCv_.wait_for(
        l, timeout, [&] { return std::find(frames_.begin(), frames_.end(), frame) != frames_.end(); });
}

void McuSimulator::setFrameListener(std::function<void(const std::string&)> listener) {
    std::lock_guard l(m_);
    listener_ = std::move(listener);
}

// Holding writeMutex_ for the whole text keeps replies, reports and garbage from mixing inside one
// another. Unpaced, the rest of the text is written at once: a short write continues from where it
// stopped, 0 retries after 1 ms, and a negative result or a closed line ends the write silently.
void McuSimulator::writeRaw(const std::string& bytes, bool paced, Clock::time_point handed) {
    std::lock_guard w(writeMutex_);
    for (std::size_t i = 0; i < bytes.size();) {
        if (!line_.isOpen()) return;
        // Paced, a byte reaches the program when its last bit is through the line: one byte time
        // after the line was free or the byte was handed to it. The times follow the line's own
        // clock, as a UART's do; when this thread wakes late the bytes behind catch up, so a
        // starved thread delays a byte rather than slowing the line for every byte after it.
        const auto through = std::max(handed, txFree_) + kByteTime;
        if (paced) std::this_thread::sleep_until(through);
        const std::size_t n = paced ? 1 : bytes.size() - i;
        const long done = line_.write(bytes.data() + i, n);
        if (done < 0) return;
        if (done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        i += static_cast<std::size_t>(done);
        bytesSent_ += static_cast<std::size_t>(done);
        if (paced) {
            // txFree_ is when the next byte may start. lastThrough_ is when this byte would have
            // arrived on a real line, and lastWritten_ is when it was really written; their
            // difference becomes the simulator's lateness in the next turnaround. Only paced
            // writes set these, so only they produce turnarounds.
            txFree_ = lastThrough_ = through;
            lastWritten_ = Clock::now();
            sentSinceRead_ = true;
        }
    }
}

// Appends the prompt. With a piece size, the text goes out in pieces with splitDelayMs between
// them, each later piece counted from the end of its sleep; e.g. 12 bytes in pieces of 5 go out as
// 5, 5 and 2.
void McuSimulator::reply(const std::string& text, Clock::time_point handed) {
    SimFaults f;
    bool paced;
    {
        std::lock_guard l(m_);
        f = s_.faults;
        paced = s_.pacing;
    }
    const std::string bytes = text + ">";
    if (f.splitPieceSize <= 0) {
        writeRaw(bytes, paced, handed);
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(f.splitPieceSize)) {
        if (i > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(f.splitDelayMs));
            handed = Clock::now();
        }
        writeRaw(bytes.substr(i, static_cast<std::size_t>(f.splitPieceSize)), paced, handed);
    }
}

// Each turn serves a pending vanish, reads whatever has arrived with a short wait, answers
// complete frames and then advances the timeline, so timeline reports come between reads.
void McuSimulator::run(std::stop_token stop) {
    SimLine::prepareThread();
    auto lastGarbage = Clock::now();
    while (!stop.stop_requested()) {
        closeIfAsked(false);
        const std::string buf = line_.read(512, 10);
        if (!buf.empty()) {
            const auto readAt = Clock::now();
            std::optional<SimTurnaround> turnaround;
            {
                std::lock_guard w(writeMutex_);
                // The time from the last paced byte to this read is the program's turnaround. It
                // is kept only when no frame was partly received, so it measures the start of a
                // new command, not the middle of one.
                if (sentSinceRead_)
                    turnaround = SimTurnaround{lastWritten_ - lastThrough_, readAt - lastWritten_};
                sentSinceRead_ = false;
            }
            std::vector<std::pair<std::string, Clock::time_point>> complete;
            std::string racing; // a report that goes out while a command is still arriving
            {
                std::lock_guard l(m_);
                const auto now = readAt;
                if (turnaround && input_.empty()) turnarounds_.push_back(*turnaround);
                received_.append(buf);
                for (const char c : buf) {
                    // Each byte is complete one byte time after the line was free for it.
                    rxFree_ = std::max(now, rxFree_) + kByteTime;
                    if (c == '\r') {
                        // A frame ends at '\r' and carries the time its last byte would be through
                        // the line; '\n' is dropped, so "\r\n" gives one frame and a bare '\r'
                        // gives an empty frame, the probe.
                        complete.emplace_back(input_, rxFree_);
                        input_.clear();
                    } else if (c != '\n') {
                        input_.push_back(c);
                        SimFaults& f = s_.faults;
                        // Fires once, as soon as the first two characters of a command match
                        // reportAtCode, and goes out unpaced before that command is complete;
                        // clearing reportAt keeps it from firing again.
                        if (input_.size() == 2 && !f.reportAt.empty() && input_ == f.reportAtCode) {
                            racing = f.reportAt + ">";
                            f.reportAt.clear();
                        }
                    }
                }
            }
            // Written after m_ is released, since writeRaw can sleep for pacing or a full line.
            if (!racing.empty()) writeRaw(racing, false, Clock::now());
            for (const auto& [frame, at] : complete) handleFrame(frame, at);
        }
        tick();
        bool garbage;
        {
            std::lock_guard l(m_);
            garbage = s_.faults.streamGarbage;
        }
        // At most one burst of garbage every 20 ms, whatever the read wait.
        if (garbage && Clock::now() - lastGarbage >= std::chrono::milliseconds(20)) {
            lastGarbage = Clock::now();
            writeRaw("#?~!%&*#?~!%&*#?~!", false, Clock::now());
        }
    }
    closeIfAsked(true);
}

void McuSimulator::handleFrame(const std::string& frame, Clock::time_point receivedAt) {
    // The listener is copied under m_ and called outside it, so it runs after the frame is logged
    // and waiters are woken, and a concurrent setFrameListener does not touch the copy in use.
    std::function<void(const std::string&)> listener;
    bool paced;
    {
        std::lock_guard l(m_);
        frames_.push_back(frame);
        listener = listener_;
        paced = s_.pacing;
    }
    framesCv_.notify_all();
    if (listener) listener(frame);
    // With pacing the MCU has the whole frame only when its last byte is through the line.
    if (paced) std::this_thread::sleep_until(receivedAt);

    std::string out;
    bool answerIt = true;
    bool raw = false;
    int delayMs = 0;
    std::string before; // a report that goes out first
    std::string after;  // a report glued behind the reply
    {
        std::lock_guard l(m_);
        SimFaults& f = s_.faults;
        const std::string code = frame.substr(0, 2);
        if (frame.empty()) {
            // silentAfter 0 never answers the probe, a positive value answers it until that many
            // commands were seen, and a negative one always answers. The answer is a raw greeting
            // with no prompt, or an empty reply (a bare ">") preceded by reportBeforeProbe, which
            // swap() empties so it goes out once.
            const bool silent = f.silentAfter == 0 || (f.silentAfter > 0 && commandsSeen_ >= f.silentAfter);
            if (silent) {
                answerIt = false;
            } else if (f.greetingWithoutPrompt) {
                out = "KELVORA MCU READY";
                raw = true;
            } else {
                out = "";
                before.swap(f.reportBeforeProbe);
            }
        } else if (code == "ET") {
            answerIt = false; // end of transmission has no reply
        } else {
            // The first fault that applies decides the reply, in this order: silence, garbage,
            // rejection, bare prompt, fixed reply, lock, then the normal answer. E.g. silentAfter
            // 3 answers commands 1 to 3 and none after; an empty rejectCode rejects any command
            // while rejectCount lasts.
            ++commandsSeen_;
            if (f.silentAfter >= 0 && commandsSeen_ > f.silentAfter) {
                answerIt = false;
            } else if (f.garbageReplies) {
                out = "#?~!%&*GARBAGE WITHOUT PROMPT #?~!%&*#?~!%&*#?~!%&*#?~!%&*";
                raw = true;
            } else if (f.rejectCount > 0 && (f.rejectCode.empty() || f.rejectCode == code)) {
                --f.rejectCount;
                out = "ER0:ERROR COMMAND RECEIVED";
                if (f.rejectEcho) out += " " + frame;
            } else if (f.bareCount > 0) {
                --f.bareCount;
                out = "";
            } else if (auto it = f.replyFor.find(code); it != f.replyFor.end()) {
                out = it->second;
            } else if (s_.locked && code != "SA") {
                out = "SL";
            } else {
                out = answer(frame);
            }
            // The delay applies to every answered command, or only to replyDelayCode, rejections
            // and garbage included; gluedReport goes out once, swapped empty here.
            if (f.replyDelayCode.empty() || f.replyDelayCode == code) delayMs = f.replyDelayMs;
            if (!f.gluedReport.empty() && (f.gluedAfterCode.empty() || f.gluedAfterCode == code))
                after.swap(f.gluedReport);
        }
    }
    if (!answerIt) return;
    // The answer is handed to the line when the frame was through it (however late this thread
    // woke from the wait above), or after the delay of a slow unit.
    Clock::time_point handed = paced ? receivedAt : Clock::now();
    if (delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        handed = Clock::now();
    }
    // The report goes out with its own prompt before the reply and at the same handed time.
    if (!before.empty()) writeRaw(before + ">", paced, handed);
    if (!after.empty()) {
        // The report follows the reply's prompt at once, so both arrive as one piece of text.
        reply(out + ">" + after, handed);
        return;
    }
    // Raw text skips the prompt and the split into pieces.
    if (raw) {
        writeRaw(out, paced, handed);
        return;
    }
    reply(out, handed);
}

// Called with m_ held.
std::string McuSimulator::answer(const std::string& frame) {
    const std::string code = frame.substr(0, 2);
    const std::string arg = frame.substr(2);
    if (code == "VE") return versionReply(s_.firmware);
    // "LH?" when no first head is set; otherwise both heads separated by a space, even if the
    // second is empty.
    if (code == "LH") return s_.head1.empty() ? "LH?" : "LH" + s_.head1 + " " + s_.head2;
    if (code == "QS") return "QS" + std::to_string(s_.maxTreatments) + " " + std::to_string(s_.maxSteps);
    if (code == "HI") {
        // The head being read out: "FP", "DP" and "SS" describe it until the next "HI".
        queriedHead_ = arg;
        const auto it = s_.heads.find(arg);
        // A set headVersion overrides every head's own version; a head not in s_.heads answers
        // "1.0".
        const std::string version = !s_.headVersion.empty() ? s_.headVersion
                                    : it != s_.heads.end()  ? it->second.version
                                                            : "1.0";
        return "HI" + arg + " " + version;
    }
    if (code == "FP" || code == "DP" || code == "SS") {
        const auto it = s_.heads.find(queriedHead_);
        // A head not in s_.heads, including when no HI came first, gets these fixed descriptions.
        if (it == s_.heads.end()) {
            if (code == "FP") return "FP1 3B 0 500 100";
            if (code == "DP") return "DP0 0 0 0";
            return "SS1 1 1 GaAlAs 0 660 20 10 10 5000";
        }
        if (code == "FP") return "FP" + it->second.parameters;
        if (code == "DP") return "DP" + it->second.crunch;
        return "SS1 " + it->second.source;
    }
    if (code == "CR") return "CR09 400000";
    if (code == "HC") return headParameterStore_.answer(arg);
    // The command comes back as it was sent.
    if (code == "EF") return frame;
    if (code == "NA") {
        // Starts a new list of steps; building_ gets the default step length again.
        steps_.clear();
        building_ = Step{s_.stepSeconds, 1};
        return code;
    }
    if (code == "DU") {
        // The argument is minutes and seconds: "DU0130" gives 130, so 1 * 60 + 30 = 90 s; a
        // non-number gives 0.
        const int v = std::atoi(arg.c_str());
        building_.seconds = (v / 100) * 60 + v % 100;
        return code;
    }
    if (code == "ES") {
        // Pause at the end of the step; 2 makes the timeline pause there and resume by itself.
        building_.pauseAtEnd = std::atoi(arg.c_str());
        return code;
    }
    if (code == "SR") {
        // Commits the step being built and starts the next one with defaults, so DU and ES apply
        // to the step before its SR.
        steps_.push_back(building_);
        building_ = Step{s_.stepSeconds, 1};
        return code;
    }
    if (code == "EN") {
        // From Stopped or Completed the timeline starts over at step 1; from Paused it resumes at
        // the same step. Either way any automatic resume is cancelled and the reply names the
        // current step.
        if (run_ == Run::Stopped || run_ == Run::Completed)
            startTimeline();
        else
            run_ = Run::Running;
        resumeIn_ = -1;
        return "ST" + twoDigits(step_);
    }
    if (code == "PA") {
        // Only a running timeline pauses, with an automatic resume after 5 timeline seconds; the
        // reply always names the current step, "00" when stopped.
        if (run_ == Run::Running) {
            run_ = Run::Paused;
            resumeIn_ = 5; // the practitioner presses the head's button
        }
        return "PA" + twoDigits(step_) + " 0";
    }
    if (code == "SP") {
        stopTimeline();
        return "SP";
    }
    // Commands acknowledged by echoing their code; any other code is answered "ER0:ERROR COMMAND
    // RECEIVED".
    static const char* const plain[] = {"RM", "QU", "LO", "SA", "CL", "CP", "DD", "HS", "WS",
                                        "MS", "WF", "FR", "DY", "PO", "PF", "AM", "SE"};
    for (const char* p : plain)
        if (code == p) return code;
    return "ER0:ERROR COMMAND RECEIVED";
}

// Called with m_ held.
void McuSimulator::startTimeline() {
    // With no steps built, EN runs one step of the default length that does not pause at its end.
    if (steps_.empty()) steps_.push_back(Step{s_.stepSeconds, 0});
    run_ = Run::Running;
    step_ = 1;
    elapsed_ = 0;
    stepLeft_ = steps_[0].seconds;
    lastTmSecond_ = 0;
    stopIn_ = -1;
    // Scheduled reports and the vanishing come from the settings at each start and count timeline
    // time from EN.
    pendingReports_ = s_.reportsAfterEnable;
    vanishAt_ = s_.vanishAfterEnable;
}

void McuSimulator::stopTimeline() {
    run_ = Run::Stopped;
    // Step 0, so a later PA or EN reply reports "00"; scheduled reports and a pending vanish are
    // dropped as well.
    step_ = 0;
    pendingReports_.clear();
    vanishAt_ = -1;
    resumeIn_ = stopIn_ = -1;
}

void McuSimulator::tick() {
    std::vector<std::string> out;
    bool paced;
    bool vanishNow = false;
    {
        std::lock_guard l(m_);
        paced = s_.pacing;
        const auto now = Clock::now();
        // Real time is scaled by speed: at speed 10, 100 ms of real time is one timeline second.
        // lastTick_ moves even while stopped, so a later EN does not receive the stopped time.
        const double dt = std::chrono::duration<double>(now - lastTick_).count() * s_.speed;
        lastTick_ = now;
        if (run_ == Run::Stopped) return;
        advanceTimeline(dt, out);
        // Scheduled reports and the vanishing device count timeline time since "EN".
        for (auto& [at, text] : pendingReports_) {
            at -= dt;
            // Every report that comes due in this tick is sent, in the order the settings list
            // them.
            if (at <= 0) out.push_back(text);
        }
        std::erase_if(pendingReports_, [](const auto& r) { return r.first <= 0; });
        if (vanishAt_ >= 0) {
            vanishAt_ -= dt;
            if (vanishAt_ < 0) vanishNow = true;
        }
    }
    // Reports are written after m_ is released, all counted as handed now, and the vanish comes
    // after them so they reach the line first.
    const auto now = Clock::now();
    for (const auto& text : out) writeRaw(text, paced, now);
    if (vanishNow) vanish();
}

// Called with m_ held. The timeline moves from one event to the next (a whole second, the end
// of a step, the head's button, the stop after completion), so that every event of `dt` is
// reported in order however late this thread got to run.
void McuSimulator::advanceTimeline(double dt, std::vector<std::string>& out) {
    constexpr double kEpsilon = 1e-9;
    while (dt > kEpsilon && run_ != Run::Stopped) {
        if (run_ == Run::Running) {
            const double toSecond = (lastTmSecond_ + 1) - elapsed_;
            // Each chunk ends at the nearest of: the end of dt, the next whole second, the end of
            // the step. E.g. elapsed 0.6, 2 s left in the step and dt 1.0 give a chunk of 0.4,
            // which reports "TM00 01>", then a chunk of 0.6; max() keeps a step left at zero or
            // below from making the chunk negative.
            const double chunk = std::min({dt, toSecond, std::max(stepLeft_, 0.0)});
            elapsed_ += chunk;
            stepLeft_ -= chunk;
            dt -= chunk;
            if (elapsed_ + kEpsilon >= lastTmSecond_ + 1) {
                const int sec = ++lastTmSecond_;
                // Minutes and seconds since EN, counted over paused time too: second 75 gives
                // "TM01 15>".
                out.push_back("TM" + twoDigits(sec / 60) + " " + twoDigits(sec % 60) + ">");
            }
            if (stepLeft_ <= kEpsilon) {
                // The end of the last step completes the run with "PA00>", and SP follows 10
                // timeline seconds later.
                if (step_ >= static_cast<int>(steps_.size())) {
                    run_ = Run::Completed;
                    stopIn_ = 10;
                    out.push_back("PA00>");
                } else {
                    const int pause = steps_[static_cast<std::size_t>(step_ - 1)].pauseAtEnd;
                    ++step_;
                    stepLeft_ = steps_[static_cast<std::size_t>(step_ - 1)].seconds;
                    // A step ending with pause 2 pauses before the next step and resumes by itself
                    // after 3 s; any other value goes straight on with ST for the next step.
                    if (pause == 2) {
                        run_ = Run::Paused;
                        resumeIn_ = 3;
                        out.push_back("PA" + twoDigits(step_) + " 0>");
                    } else {
                        out.push_back("ST" + twoDigits(step_) + ">");
                    }
                }
            }
        } else if (run_ == Run::Paused) {
            // Paused by PA's reply, a pause without automatic resume drops the rest of dt, so time
            // does not pile up for when EN comes.
            if (resumeIn_ < 0) return; // waits for "EN"
            const double chunk = std::min(dt, resumeIn_);
            resumeIn_ -= chunk;
            dt -= chunk;
            if (resumeIn_ <= kEpsilon) {
                resumeIn_ = -1;
                run_ = Run::Running;
                out.push_back("ST" + twoDigits(step_) + ">");
            }
        } else if (run_ == Run::Completed) {
            // Completed waits out stopIn_, then stops the timeline, which also drops any reports
            // still scheduled, and reports "SP>".
            const double chunk = std::min(dt, stopIn_);
            stopIn_ -= chunk;
            dt -= chunk;
            if (stopIn_ <= kEpsilon) {
                stopTimeline();
                out.push_back("SP>");
            }
        }
    }
}

} // namespace kelvora::sim
