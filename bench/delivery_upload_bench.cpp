// The upload of a 24-step modulated prescription to the simulated MCU at 9600 baud, through the
// real serial link. The figure that counts is the ratio of the elapsed time to the time its bytes
// need on the wire (both ways, ten bits a byte) plus the delays the exchange mandates (the probe's
// 20 ms before it reads, 20 ms after "ET").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
// Ten bits a byte at 9600 baud gives 10 / 9600 ≈ 1.04 ms per byte, so 960 bytes need one second.
constexpr double kSecondsPerByte = 10.0 / 9600.0;
// The delays are added once per upload, not once per byte.
constexpr double kMandatedDelays = 0.020 + 0.020;

// Reads headinfo.kvd whole, from the directory given by KELVORA_CONTENT_DIR at build time, and
// hands the text to parseHeadCatalogue.
void loadHeads(kelvora::Heads& heads) {
    std::ifstream in(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    heads.parseHeadCatalogue(text.str());
}

// Runs every iteration. p = {} first clears anything an earlier send left in the slot. The step
// values grow with i; the last step, i = 23, has duration 60 + 15 × 23 = 405, frequencyOrTimeOn
// 6750, dutyOrTimeOff 10 × (1 + 23 % 9) = 60 and percentPower 73. The heads rotate through the
// three names, and stepCount is kept equal to steps.size().
void useModulatedPrescription(kelvora::PrescriptionSlots& prescriptions) {
    kelvora::Prescription& p = prescriptions.currentPrescription();
    p = {};
    p.treatmentName = "Musculoskeletal - Lower back - Chronic pain";
    p.recommendedCount = 6;
    p.defined = 1;
    const char* heads[] = {"QX-R40", "QX-I80", "QX-I200"};
    for (int i = 0; i < 24; ++i) {
        kelvora::TreatmentStep s;
        s.headName = heads[i % 3];
        s.durationSeconds = static_cast<std::uint16_t>(60 + 15 * i);
        s.mode = kelvora::kModulation;
        s.waveform = static_cast<std::uint16_t>(i % 3);
        s.frequencyOrTimeOn = 1000 + 250 * i;
        s.dutyOrTimeOff = 10 * (1 + i % 9);
        s.percentPower = static_cast<std::uint16_t>(50 + i);
        p.steps.push_back(s);
    }
    p.stepCount = 24;
}

void BM_ModulatedUpload(benchmark::State& state) {
    char dir[] = "/tmp/kelvora-delivery-bench-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    const std::string folder = dir;
    kelvora::setIniPath(folder + "/kelvora.INI");
    kelvora::sim::SimSettings settings;
    settings.pacing = true;
    kelvora::sim::McuSimulator sim(settings);
    if (!sim.start()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    // COM1 is mapped to the simulator's device and chosen as the port before link.selectPort() is
    // called below.
    kelvora::writeIniString("serial devices", "COM1", sim.devicePath());
    kelvora::writeIni(kelvora::ini::Port, "COM1");
    kelvora::SerialMcuLink link;
    link.selectPort();
    QuietRunHost host;
    kelvora::MainScreen screen;
    kelvora::Heads heads;
    kelvora::PrescriptionSlots prescriptions;
    kelvora::TreatmentRun run(link, heads, host, screen, prescriptions);
    if (!link.portOpen()) {
        state.SkipWithError("the simulator did not answer the greeting");
        return;
    }
    loadHeads(heads);

    double elapsed = 0, wire = 0;
    int runs = 0;
    kelvora::bench::TurnaroundCounters turns;
    for (auto _ : state) {
        useModulatedPrescription(prescriptions);
        sim.clearLog();
        // Both counters are read after clearLog, and only the difference is counted, so bytes from
        // the greeting or from earlier iterations are left out.
        const std::size_t in0 = sim.received().size(), out0 = sim.bytesSent();
        const auto start = Clock::now();
        run.SendTreatment();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        // Both directions are summed. For example, 1,000 bytes give 1,000 × 10 / 9600 ≈ 1.042 s,
        // plus 0.040 s of delays, ≈ 1.082 s of wire time.
        const std::size_t bytes = sim.received().size() - in0 + sim.bytesSent() - out0;
        wire += bytes * kSecondsPerByte + kMandatedDelays;
        turns.add(sim.turnarounds());
        ++runs;
    }
    state.counters["wire_s"] = wire / runs;
    state.counters["elapsed_s"] = elapsed / runs;
    // The ratio divides totals over all iterations rather than averaging per-run ratios; 1.0 would
    // mean the upload took exactly the wire time.
    state.counters["ratio"] = elapsed / wire;
    turns.report(state);
    link.closePort();
    sim.stop();
    ::unlink((folder + "/kelvora.INI").c_str());
    ::unlink((folder + "/KelvoraError.txt").c_str());
    ::rmdir(folder.c_str());
}

} // namespace

// Three iterations, each a full paced upload; wire_s and elapsed_s are averaged over them.
BENCHMARK(BM_ModulatedUpload)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
