// The window against a unit that answers every command 1.5 s late: the longest gap between two
// turns of the window's event loop (where it paints) during an upload of one treatment to run
// now and during a download of a one-treatment list. A turn is a repaint between commands, or
// the link's wait listener while a reply is awaited. Each figure is measured twice in the same
// run: with the wait listener, as the program runs, and without it (the window painting only
// between commands, as before). Target: at most 100 ms with the listener.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "delivery/delivery_view.h"
#include "delivery/download_catalogue.h"
#include "delivery/download_session.h"
#include "delivery/mcu_wait_status.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/prescription_slots.h"
#include "quiet_run_host.h"
#include "shell/app_ini.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each reply's lateness once start() has connected; it is set only at the end of start(), so the
// greeting and the head catalogue are read from a prompt unit.
constexpr int kLateMs = 1500;

// The longest time between two turns of the event loop.
struct Turns {
    // The first gap after a reset runs from the reset (b.turns = {}) to the first turn, so the
    // wait before the first repaint or wait call is counted too.
    Clock::time_point last = Clock::now();
    double longest = 0;
    int count = 0;
    // Records the gap since the previous turn and keeps the largest; e.g. a reset at 0 and turns
    // at 40 ms and 1540 ms give gaps of 0.04 s and 1.5 s, so longest is 1.5 and count is 2.
    void turn() {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        ++count;
    }
};

// A delivery view that shows nothing; its only effect is that every repaintNow the run asks for
// between commands counts as a turn.
class TurnView : public kelvora::DeliveryView {
public:
    explicit TurnView(Turns& turns) : turns_(turns) {}
    void showHeadStatus(const std::string&, bool) override {}
    void hideHeadStatus() override {}
    void closeHeadStatus() override {}
    void prepareHardwareError() override {}
    void showHardwareError(const std::string&) override {}
    void hideHardwareError() override {}
    void closeHardwareError() override {}
    void showLockMessage() override {}
    void repaintNow() override { turns_.turn(); }

private:
    Turns& turns_;
};

// Binary, so the tabs and newlines of the text are written unchanged; a failed open or write is
// not reported.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Members are built in declaration order, so run can take references to link, heads, host, screen
// and prescriptions declared above it, and wait to run.status(). dir is the mkdtemp template,
// which mkdtemp rewrites in place into the folder's real name.
struct Bench {
    char dir[40] = "/tmp/kelvora-paint-gap-bench-XXXXXX";
    std::unique_ptr<kelvora::sim::McuSimulator> sim;
    kelvora::SerialMcuLink link;
    QuietRunHost host;
    kelvora::MainScreen screen;
    kelvora::Heads heads;
    kelvora::PrescriptionSlots prescriptions;
    kelvora::TreatmentRun run{link, heads, host, screen, prescriptions};
    kelvora::McuWaitStatus wait{run.status()};
    Turns turns;
    TurnView view{turns};

    // Makes the folder and settings file, the content files, the simulator, the port setting, then
    // opens the link and reads the head catalogue, and sets the delay last. On failure it calls
    // SkipWithError and returns false, and the caller must return without entering the timed loop.
    bool start(benchmark::State& state, bool listen) {
        // From here every file is named relative to the new folder, which the destructor relies on
        // when it unlinks by bare name.
        if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
        kelvora::setIniPath(std::string(dir) + "/kelvora.INI");
        writeFile("treatmnt.kvd", "Gap bench\n\tPresets\n\t\tOne\n\t\t\t7 6 1\n\t\t\t\n"
                                  "\t\t\tQX-R40 60 1 0 50 400 400 1000 50 1 0\n");
        ::mkdir("patients", 0777);
        writeFile("patients/treatmnt.aux", "");
        sim = std::make_unique<kelvora::sim::McuSimulator>();
        if (!sim->start()) {
            state.SkipWithError("the simulator did not start");
            return false;
        }
        // Maps COM1 to the simulator's device and selects it as the port, so selectPort opens the
        // simulator's line.
        kelvora::writeIniString("serial devices", "COM1", sim->devicePath());
        kelvora::writeIni(kelvora::ini::Port, "COM1");
        run.setView(&view);
        link.selectPort();
        if (!link.portOpen()) {
            state.SkipWithError("the simulator did not answer the greeting");
            return false;
        }
        std::ifstream in(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        heads.parseHeadCatalogue(text.str());
        // With the listener, each reply the link waits for is reported to McuWaitStatus, whose
        // paint callback counts as a turn; without it, only repaintNow and the download's own
        // callback count.
        if (listen) {
            wait.setPaint([this] { turns.turn(); });
            link.setWaitListener([this](const std::string& c, bool w) { wait.onWait(c, w); });
        }
        sim->update([](kelvora::sim::SimSettings& s) { s.faults.replyDelayMs = kLateMs; });
        return true;
    }
    // Detaches the view before its members go, clears the faults so no further reply waits out the
    // delay, then removes the files a run may have made and leaves the folder, since rmdir removes
    // only an empty folder that is not in use.
    ~Bench() {
        run.setView(nullptr);
        if (sim) sim->update([](kelvora::sim::SimSettings& s) { s.faults = {}; });
        link.closePort();
        if (sim) sim->stop();
        for (const char* f :
             {"kelvora.INI", "KelvoraError.txt", "DLTREAT.KVD", "treatmnt.kvd", "patients/treatmnt.aux"})
            ::unlink(f);
        ::rmdir("patients");
        if (::chdir("/") != 0) std::abort();
        ::rmdir(dir);
    }
};

// Argument 1 attaches the wait listener, 0 leaves it off. Each iteration loads the named treatment
// into a cleared current prescription and times only SendTreatment.
void BM_UploadAgainstALateUnit(benchmark::State& state) {
    Bench b;
    if (!b.start(state, state.range(0) != 0)) return;
    double elapsed = 0;
    for (auto _ : state) {
        kelvora::Prescription& p = b.prescriptions.currentPrescription();
        p = {};
        kelvora::DatabaseScope database(b.heads, false);
        kelvora::loadTreatmentByName(b.heads, p, "Gap bench - Presets - One");
        p.defined = 1;
        const auto start = Clock::now();
        // Reset after the load, so the load's time is not a gap and the first gap starts with the
        // send.
        b.turns = {};
        b.run.SendTreatment();
        // A closing turn, so a long wait after the last repaint also counts as a gap.
        b.turns.turn();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // With one iteration, elapsed is that send's time, and the gap and turn counters are those of
    // the same send.
    state.counters["elapsed_s"] = elapsed / static_cast<double>(state.iterations());
    state.counters["longest_gap_ms"] = b.turns.longest * 1000;
    state.counters["turns"] = b.turns.count;
}

// Opens the session with a prompt unit, restores the delay, makes sure the list holds exactly one
// treatment, then times send().
void BM_DownloadAgainstALateUnit(benchmark::State& state) {
    Bench b;
    if (!b.start(state, state.range(0) != 0)) return;
    double elapsed = 0;
    for (auto _ : state) {
        kelvora::DownloadSession session(b.link, b.heads, "DLTREAT.KVD");
        // Clears every fault, not only the delay; at this point only the delay is set, so setting
        // it again below brings back the same state.
        b.sim->update([](kelvora::sim::SimSettings& s) { s.faults = {}; });
        session.open(); // the capacity, asked of a prompt unit
        b.sim->update([](kelvora::sim::SimSettings& s) { s.faults.replyDelayMs = kLateMs; });
        kelvora::DownloadList& list = session.list();
        b.prescriptions.currentPrescription() = {};
        b.prescriptions.currentPrescription().treatmentName = "Gap bench - Presets";
        // Adds the one treatment only to an empty list; any count other than one after this skips
        // the benchmark.
        if (list.count() == 0) list.addPicked(b.prescriptions.currentPrescription(), 1, false);
        if (list.count() != 1) {
            state.SkipWithError("the list is not one treatment");
            return;
        }
        const auto start = Clock::now();
        b.turns = {};
        // The callback passed to send counts as a turn with or without the listener.
        if (session.send([&b] { b.turns.turn(); }) != kelvora::DownloadOutcome::Sent) {
            state.SkipWithError("the download did not complete");
            return;
        }
        b.turns.turn();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["elapsed_s"] = elapsed / static_cast<double>(state.iterations());
    state.counters["longest_gap_ms"] = b.turns.longest * 1000;
    state.counters["turns"] = b.turns.count;
}

} // namespace

// Argument 1: with the wait listener (as the program runs); 0: without it (before).
BENCHMARK(BM_UploadAgainstALateUnit)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
// Each benchmark runs once with argument 1 and once with 0, each run with its own Bench, folder
// and simulator.
BENCHMARK(BM_DownloadAgainstALateUnit)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
