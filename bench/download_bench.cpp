// The download of a 20-treatment, 77-step list to the simulated unit at 9600 baud, through the
// real serial link. Figures: the ratio of the elapsed time to the time its bytes need on the wire
// (both ways, ten bits a byte) plus the delays the exchange mandates (20 ms after each "ET"), and
// the longest gap between two turns of the window's event loop (the repaints between commands).
// The same steps sent as one treatment to run now give the machine's own figure in the same run.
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

#include "delivery/download_catalogue.h"
#include "delivery/download_session.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/prescription_slots.h"
#include "quiet_run_host.h"
#include "shell/app_ini.h"
#include "turnaround_counters.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsPerByte = 10.0 / 9600.0;
constexpr double kMandatedDelays = 0.020 + 0.020; // "ET" after "CL", "ET" at the end
constexpr int kTreatments = 20;

// Binary mode keeps the "\n" line ends exactly as written.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void loadHeads(kelvora::Heads& heads) {
    std::ifstream in(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    heads.parseHeadCatalogue(text.str());
}

// Twenty treatments of 4 steps, the last three of 3: 77 steps, modulated, on three heads.
void writeCatalogue() {
    // The category name sits at column 0 and "Presets" after one tab. Each preset name sits after
    // two tabs and is followed by a three-number line and an empty three-tab line; the third
    // number written there is the preset's step count.
    std::string text = "Download bench\n\tPresets\n";
    const char* heads[] = {"QX-R40", "QX-I80", "QX-I200"};
    for (int t = 0; t < kTreatments; ++t) {
        // Presets 1 to 17 get 4 steps and presets 18 to 20 get 3, so 17 × 4 + 3 × 3 = 77. That
        // matches settings.maxSteps and the count BM_DownloadList checks.
        const int steps = t < 17 ? 4 : 3;
        text += "\t\tPreset " + std::to_string(t + 1) + "\n\t\t\t7 6 " + std::to_string(steps) + "\n\t\t\t\n";
        // (t + s) % 3 rotates the heads both from step to step and from preset to preset; the
        // duration and two other fields grow with s.
        for (int s = 0; s < steps; ++s)
            text += std::string("\t\t\t") + heads[(t + s) % 3] + " " + std::to_string(60 + 15 * s) + " 1 0 " +
                    std::to_string(50 + s) + " 400 400 " + std::to_string(1000 + 250 * s) + " 50 1 0\n";
    }
    writeFile("treatmnt.kvd", text);
    ::mkdir("patients", 0777);
    // patients is created first so that this file can be written; mkdir fails with no effect on
    // the file if the folder already exists.
    writeFile("patients/treatmnt.aux", "");
}

// A folder with the catalogue, the simulated unit pacing its bytes at 9600 baud, and the link.
struct Bench {
    // The template is 34 characters plus the terminator, so 40 bytes hold it. mkdtemp writes the
    // real name into it, and the destructor relies on that name.
    char dir[40] = "/tmp/kelvora-download-bench-XXXXXX";
    // The simulator is built only in start(), once its settings are known, so the destructor
    // checks for null when start never got that far.
    std::unique_ptr<kelvora::sim::McuSimulator> sim;
    kelvora::SerialMcuLink link;
    QuietRunHost host;
    kelvora::MainScreen screen;
    kelvora::Heads heads;
    kelvora::PrescriptionSlots prescriptions;
    // Members are built in declaration order, so link, host, screen, heads and prescriptions all
    // exist before run takes references to them.
    kelvora::TreatmentRun run{link, heads, host, screen, prescriptions};

    // The order matters. The chdir comes first, so the catalogue and every relative name land in
    // the temporary folder. The port mapping is written before selectPort, and the heads are
    // parsed only once the link answered. On false, state is already skipped and the caller just
    // returns.
    bool start(benchmark::State& state) {
        if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
        kelvora::setIniPath(std::string(dir) + "/kelvora.INI");
        writeCatalogue();
        kelvora::sim::SimSettings settings;
        settings.pacing = true;
        settings.maxSteps = 77;
        sim = std::make_unique<kelvora::sim::McuSimulator>(settings);
        if (!sim->start()) {
            state.SkipWithError("the simulator did not start");
            return false;
        }
        kelvora::writeIniString("serial devices", "COM1", sim->devicePath());
        kelvora::writeIni(kelvora::ini::Port, "COM1");
        link.selectPort();
        if (!link.portOpen()) {
            state.SkipWithError("the simulator did not answer the greeting");
            return false;
        }
        loadHeads(heads);
        return true;
    }
    // Runs even when start failed, since Bench lives on the caller's stack. With
    // KELVORA_BENCH_KEEP set, the folder and its files are left in place. The chdir to "/" leaves
    // dir before it is removed.
    ~Bench() {
        link.closePort();
        if (sim) sim->stop();
        if (std::getenv("KELVORA_BENCH_KEEP")) return;
        for (const char* f :
             {"kelvora.INI", "KelvoraError.txt", "DLTREAT.KVD", "treatmnt.kvd", "patients/treatmnt.aux"})
            ::unlink(f);
        ::rmdir("patients");
        if (::chdir("/") != 0) std::abort();
        ::rmdir(dir);
    }
};

// Baseline from the same run: the same 77 steps sent as one treatment to run now.
void BM_PlainUpload77(benchmark::State& state) {
    Bench b;
    if (!b.start(state)) return;
    kelvora::sim::McuSimulator& sim = *b.sim;
    double elapsed = 0, wire = 0;
    int runs = 0;
    kelvora::bench::TurnaroundCounters turns;
    for (auto _ : state) {
        kelvora::Prescription& p = b.prescriptions.currentPrescription();
        p = {};
        // Loads the 20 presets one by one by full name, "Download bench - Presets - Preset N", and
        // appends their steps, so the one prescription ends with 77 steps in preset order.
        for (int t = 0; t < kTreatments; ++t) {
            kelvora::Prescription one;
            kelvora::DatabaseScope database(b.heads, false);
            kelvora::loadTreatmentByName(b.heads, one,
                                         "Download bench - Presets - Preset " + std::to_string(t + 1));
            p.steps.insert(p.steps.end(), one.steps.begin(), one.steps.end());
        }
        p.treatmentName = "Download bench - Presets - All";
        p.stepCount = static_cast<std::uint16_t>(p.steps.size());
        p.defined = 1;
        sim.clearLog();
        const std::size_t in0 = sim.received().size(), out0 = sim.bytesSent();
        const auto start = Clock::now();
        b.run.SendTreatment();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t bytes = sim.received().size() - in0 + sim.bytesSent() - out0;
        // Two 20 ms waits are added here: the probe and the closing "ET".
        wire += static_cast<double>(bytes) * kSecondsPerByte + 0.020 + 0.020; // the probe, "ET"
        turns.add(sim.turnarounds());
        ++runs;
    }
    state.counters["elapsed_s"] = elapsed / runs;
    state.counters["ratio"] = elapsed / wire;
    turns.report(state);
}

void BM_DownloadList(benchmark::State& state) {
    Bench b;
    if (!b.start(state)) return;
    kelvora::sim::McuSimulator& sim = *b.sim;

    double elapsed = 0, wire = 0, longestGap = 0, frames = 0;
    int runs = 0;
    kelvora::bench::TurnaroundCounters turns;
    for (auto _ : state) {
        // A new session on DLTREAT.KVD is opened for each iteration. The named prescription is
        // added only when the list opened empty. The check that follows then requires exactly 20
        // treatments of 77 steps, or the run is skipped.
        kelvora::DownloadSession session(b.link, b.heads, "DLTREAT.KVD");
        session.open();
        kelvora::DownloadList& list = session.list();
        b.prescriptions.currentPrescription() = {};
        b.prescriptions.currentPrescription().treatmentName = "Download bench - Presets";
        if (list.count() == 0) list.addPicked(b.prescriptions.currentPrescription(), 1, false);
        if (list.count() != kTreatments || list.steps() != 77) {
            state.SkipWithError("the list is not 20 treatments of 77 steps");
            return;
        }
        sim.clearLog();
        const std::size_t in0 = sim.received().size(), out0 = sim.bytesSent();
        const auto start = Clock::now();
        // The first gap is measured from start. turn() records the longest time between calls, and
        // send is passed turn as its callback. For calls at 10, 130 and 150 ms with the end at 400
        // ms, the gaps are 10, 120, 20 and 250, so 250 is kept.
        auto lastTurn = start;
        const auto turn = [&] {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTurn).count());
            lastTurn = now;
        };
        if (session.send(turn) != kelvora::DownloadOutcome::Sent) {
            state.SkipWithError("the download did not complete");
            return;
        }
        // This last call counts the stretch from the last callback to the end of the send.
        turn();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t bytes = sim.received().size() - in0 + sim.bytesSent() - out0;
        wire += static_cast<double>(bytes) * kSecondsPerByte + kMandatedDelays;
        frames += static_cast<double>(sim.frames().size());
        turns.add(sim.turnarounds());
        ++runs;
    }
    state.counters["frames"] = frames / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["elapsed_s"] = elapsed / runs;
    state.counters["ratio"] = elapsed / wire;
    // longestGap is never reset, so this is the largest gap over all iterations, not a mean.
    state.counters["longest_gap_ms"] = longestGap * 1000;
    turns.report(state);
}

} // namespace

// Two iterations each; the single-treatment baseline is registered first, so it runs first.
BENCHMARK(BM_PlainUpload77)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadList)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
