// kelvora-mcu-sim: plays the Main Controller Unit on a pseudo-terminal linked at a chosen path,
// or (--relay) joins two pseudo-terminals for a simulator that runs inside a Windows test program.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "mcu_simulator.h"
#include "pty_relay.h"

namespace {

// Raised by onSignal and polled by both the relay loop and main's wait loop. It is atomic so the
// handler's store is seen by the thread that polls it.
std::atomic<bool> quit{false};
// Does nothing but raise the flag. The loops that poll it stop the simulator and remove the link.
void onSignal(int) {
    quit = true;
}

// Called for --help, which exits 0, and for usage errors, which exit 2. It always writes to
// standard error.
void usage() {
    std::fputs("usage: kelvora-mcu-sim --link PATH [options]\n"
               "       kelvora-mcu-sim --relay PROGRAM_PATH SIMULATOR_PATH\n"
               "  --relay P S              two pseudo-terminals linked at P and S, joined byte for byte\n"
               "                           (a Windows test program's COM1 and its simulator's COM2)\n"
               "  --link PATH              symbolic link to the pseudo-terminal (replaced if it exists)\n"
               "  --log FILE               frame log (default: standard output)\n"
               "  --firmware M.N           firmware version (default 3.44)\n"
               "  --heads NAME1 NAME2      attached heads (default QX-R40 -; \"\" for none: LH?)\n"
               "  --head-version V         answer every \"HI\" with this version (forces a head update)\n"
               "  --headinfo FILE          head versions and read-outs (HI, FP, DP, SS) from a headinfo.kvd\n"
               "  --capacity T S           stored treatments and steps (default 20 200)\n"
               "  --speed F                treatment timeline speed (default 1)\n"
               "  --step-seconds N         step length when no DU was sent (default 30)\n"
               "  --pacing | --no-pacing   9600-baud pacing (default on)\n"
               "  --locked                 answer every command with SL\n"
               "  --watch-pid PID          exit when that process ends\n"
               "faults:\n"
               "  --silent-after N         fall silent after N commands (0: from the start)\n"
               "  --greeting-without-prompt\n"
               "  --garbage-replies        answer commands with text that has no prompt\n"
               "  --stream-garbage         send text without prompt all the time\n"
               "  --reject N [--reject-echo] [--reject-code XX]\n"
               "  --bare N                 answer the next N commands with a bare prompt\n"
               "  --split SIZE:MS          replies in pieces of SIZE bytes, MS apart\n"
               "  --reply CODE=TEXT        answer CODE with TEXT (e.g. RM=SU, LH=LH?)\n"
               "  --report-at SEC:TEXT     send TEXT (add the >) SEC timeline seconds after EN\n"
               "  --vanish-after SEC       close the device SEC timeline seconds after EN\n"
               "  --delay MS[:CODE]        answer every command (or only CODE) MS late\n"
               "  --glue [CODE=]TEXT       send TEXT right behind the next reply (to CODE)\n"
               "  --probe-report TEXT      the next probe meets TEXT before its prompt\n"
               "  --race CODE=TEXT         send TEXT as soon as a CODE command starts to arrive\n"
               "  --suspect CODE           answer CODE with \"ER4:SUSPECT HEAD CURRENT\"\n",
               stderr);
}

// Returns the time of day with milliseconds for log lines, e.g. "14:03:07.045". The milliseconds
// are the epoch count modulo 1000, taken from the same `now` as the seconds, so the two parts
// agree.
std::string stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    // localtime_r keeps its result in the local tm rather than in shared static storage, which
    // matters because note() runs both on the frame listener's calls and on main.
    localtime_r(&t, &tm);
    char buf[32];
    // "HH:MM:SS.mmm" is 12 characters plus the terminator, well inside the 32-byte buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    using kelvora::sim::SimSettings;
    SimSettings s;
    s.pacing = true;
    std::string linkPath, logPath;
    long watchPid = 0;
    // Relay mode needs exactly "--relay P S". With any other argument count, "--relay" falls
    // through to option parsing and is rejected as an unknown option.
    if (argc == 4 && std::string(argv[1]) == "--relay") {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        kelvora::sim::PtyRelay relay;
        // Exits with status 1 when the two pseudo-terminals cannot be set up. Once running, a
        // signal ends run() and the process exits with 0.
        if (!relay.open(argv[2], argv[3])) return 1;
        relay.run(quit);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // next() consumes the following argument by advancing i. With no argument left it exits
        // with status 2 from inside the lambda, so no option needs its own bounds check.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--link")
            linkPath = next();
        else if (a == "--log")
            logPath = next();
        else if (a == "--firmware")
            s.firmware = next();
        else if (a == "--heads") {
            // --heads always takes two values. Per the usage text, an empty argument stands for no
            // head.
            s.head1 = next();
            s.head2 = next();
        } else if (a == "--head-version") {
            s.headVersion = next();
        } else if (a == "--headinfo") {
            // An unreadable file yields empty text. Only a non-empty parse result replaces
            // s.heads, so a file that yields no heads leaves the default heads in place.
            std::ifstream in(next(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const auto heads = kelvora::sim::parseSimHeads(text.str());
            if (!heads.empty()) s.heads = heads;
        } else if (a == "--capacity") {
            // atoi gives 0 for text that is not a number, and nothing reports it. The same holds
            // for every atoi/atof option below.
            s.maxTreatments = std::atoi(next().c_str());
            s.maxSteps = std::atoi(next().c_str());
        } else if (a == "--speed")
            s.speed = std::atof(next().c_str());
        else if (a == "--step-seconds")
            s.stepSeconds = std::atoi(next().c_str());
        else if (a == "--pacing")
            s.pacing = true;
        else if (a == "--no-pacing")
            s.pacing = false;
        else if (a == "--locked")
            s.locked = true;
        else if (a == "--watch-pid")
            watchPid = std::atol(next().c_str());
        else if (a == "--silent-after")
            s.faults.silentAfter = std::atoi(next().c_str());
        else if (a == "--greeting-without-prompt")
            s.faults.greetingWithoutPrompt = true;
        else if (a == "--garbage-replies")
            s.faults.garbageReplies = true;
        else if (a == "--stream-garbage")
            s.faults.streamGarbage = true;
        else if (a == "--reject")
            s.faults.rejectCount = std::atoi(next().c_str());
        else if (a == "--reject-echo")
            s.faults.rejectEcho = true;
        else if (a == "--reject-code")
            s.faults.rejectCode = next();
        else if (a == "--bare")
            s.faults.bareCount = std::atoi(next().c_str());
        else if (a == "--delay") {
            // The value is "MS[:CODE]". atoi stops at the colon, so "500:RM" gives 500 ms for RM
            // only, while "500" delays every command.
            const std::string v = next();
            s.faults.replyDelayMs = std::atoi(v.c_str());
            const auto colon = v.find(':');
            if (colon != std::string::npos) s.faults.replyDelayCode = v.substr(colon + 1);
        } else if (a == "--glue") {
            const std::string v = next();
            const auto eq = v.find('=');
            // "RM=X" glues X behind the next RM reply. "X" without '=' keeps the whole text and
            // sets no code, so it applies to the next reply of any kind.
            s.faults.gluedReport = eq == std::string::npos ? v : v.substr(eq + 1);
            if (eq != std::string::npos) s.faults.gluedAfterCode = v.substr(0, eq);
        } else if (a == "--probe-report") {
            s.faults.reportBeforeProbe = next();
        } else if (a == "--race") {
            const std::string v = next();
            const auto eq = v.find('=');
            // Unlike --reply and --report-at, a malformed --race prints its own message rather
            // than the usage text.
            if (eq == std::string::npos) {
                std::fprintf(stderr, "--race needs CODE=TEXT\n");
                return 2;
            }
            s.faults.reportAtCode = v.substr(0, eq);
            s.faults.reportAt = v.substr(eq + 1);
        } else if (a == "--suspect") {
            // Writes into the same map as --reply, so for one code the later of --suspect and
            // --reply wins.
            s.faults.replyFor[next()] = kelvora::sim::kSuspectHeadReport;
        } else if (a == "--split") {
            const std::string v = next();
            s.faults.splitPieceSize = std::atoi(v.c_str());
            const auto colon = v.find(':');
            // "8:50" gives 8-byte pieces 50 ms apart; "8" with no colon defaults to 20 ms.
            s.faults.splitDelayMs = colon == std::string::npos ? 20 : std::atoi(v.c_str() + colon + 1);
        } else if (a == "--reply") {
            const std::string v = next();
            const auto eq = v.find('=');
            if (eq == std::string::npos) {
                usage();
                return 2;
            }
            // Splits at the first '=', so TEXT may itself contain '='. A repeated CODE keeps the
            // last TEXT.
            s.faults.replyFor[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--report-at") {
            const std::string v = next();
            const auto colon = v.find(':');
            if (colon == std::string::npos) {
                usage();
                return 2;
            }
            // Repeatable: each use appends one report. "12.5:TEXT" sends TEXT 12.5 timeline
            // seconds after EN.
            s.reportsAfterEnable.emplace_back(std::atof(v.substr(0, colon).c_str()), v.substr(colon + 1));
        } else if (a == "--vanish-after")
            s.vanishAfterEnable = std::atof(next().c_str());
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Outside relay mode the link path is required, since a program finds the simulator only
    // through it.
    if (linkPath.empty()) {
        usage();
        return 2;
    }

    std::FILE* log = stdout;
    // Opens in append mode so earlier runs' frames stay in the file.
    if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "a"))) {
        std::fprintf(stderr, "cannot open %s: %s\n", logPath.c_str(), std::strerror(errno));
        return 1;
    }
    std::mutex logMutex;
    // Serialises lines from main and from the frame listener, and flushes each one so a process
    // reading the log sees it at once.
    auto note = [&](const std::string& text) {
        std::lock_guard l(logMutex);
        std::fprintf(log, "[%s] %s\n", stamp().c_str(), text.c_str());
        std::fflush(log);
    };

    kelvora::sim::McuSimulator sim(s);
    std::string error;
    // start() creates the pseudo-terminal; devicePath() is only used after it succeeds.
    if (!sim.start(&error)) {
        std::fprintf(stderr, "cannot create the pseudo-terminal: %s\n", error.c_str());
        return 1;
    }
    // An existing path is replaced only if it is a symbolic link. A regular file or folder there
    // stops the run with 1 instead of being deleted.
    struct stat st {};
    if (::lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "%s exists and is not a symbolic link\n", linkPath.c_str());
            return 1;
        }
        ::unlink(linkPath.c_str());
    }
    // Fails if something recreated the path between unlink and symlink.
    if (::symlink(sim.devicePath().c_str(), linkPath.c_str()) != 0) {
        std::fprintf(stderr, "cannot link %s: %s\n", linkPath.c_str(), std::strerror(errno));
        return 1;
    }
    // The listener's frames are logged with "<<". An empty frame, a bare carriage return, is shown
    // as "(CR)" so the log line is not blank.
    sim.setFrameListener([&](const std::string& frame) { note("<< " + (frame.empty() ? "(CR)" : frame)); });
    note("MCU on " + sim.devicePath() + " linked at " + linkPath + ", firmware " + s.firmware);

    // Handlers are installed only once the link exists. From here a signal ends the loop, so the
    // link is removed on the way out.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    while (!quit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Checked every 100 ms. Signal 0 only tests for the process, and just ESRCH ends the wait,
        // so an EPERM answer keeps the simulator running.
        if (watchPid > 0 && ::kill(static_cast<pid_t>(watchPid), 0) != 0 && errno == ESRCH) break;
    }
    // The simulator stops before the link is removed, and "stopped" is logged last.
    sim.stop();
    ::unlink(linkPath.c_str());
    note("stopped");
    return 0;
}
