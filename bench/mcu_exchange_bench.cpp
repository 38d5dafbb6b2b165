// A treatment upload of 200 commands against the simulated MCU at 9600 baud. The figure that counts
// is the ratio of the elapsed time to the time the bytes need on the wire (both ways, ten bits a
// byte) plus the fixed delays of the exchange; a bare client that writes a frame and reads up to
// the prompt is measured in the same run as the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "shell/app_ini.h"
#include "turnaround_counters.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsPerByte = 10.0 / 9600.0;
constexpr double kEndOfTransmissionDelay = 0.020; // the wait after "ET"

// After the opening line, each step adds nine commands, the last being its SR number. With 1 + 9 ×
// 22 = 199, the loop stops after step 22 (SR22), and "ET" makes 200.
std::vector<std::string> uploadCommands() {
    std::vector<std::string> c{"NA00 00 [custom treatment]~~"};
    for (int step = 1; c.size() < 199; ++step) {
        char sr[16];
        std::snprintf(sr, sizeof sr, "SR%02d", step);
        for (const std::string& cmd : {std::string("HSQX-R40~"), std::string("DU0130"), std::string("ES1"),
                                       std::string("MS1"), std::string("FR0003E8"), std::string("DY32"),
                                       std::string("PO0A"), std::string("AM7FFFFF"), std::string(sr)})
            if (c.size() < 199) c.push_back(cmd);
    }
    c.push_back("ET");
    return c;
}

// Aborts rather than skipping when the folder or the simulator cannot be set up, so each benchmark
// can assume a running simulator mapped to COM1.
struct Rig {
    // sim is built from the static settings() because a member initializer cannot run statements;
    // folder is filled in the body afterwards.
    Rig() : sim(settings()) {
        char dir[] = "/tmp/kelvora-bench-XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        folder = dir;
        kelvora::setIniPath(folder + "/kelvora.INI");
        if (!sim.start()) std::abort();
        kelvora::writeIniString("serial devices", "COM1", sim.devicePath());
        kelvora::writeIni(kelvora::ini::Port, "COM1");
    }
    ~Rig() {
        sim.stop();
        std::string cmd = folder + "/kelvora.INI";
        ::unlink(cmd.c_str());
        ::rmdir(folder.c_str());
    }
    static kelvora::sim::SimSettings settings() {
        kelvora::sim::SimSettings s;
        s.pacing = true;
        return s;
    }
    std::string folder;
    kelvora::sim::McuSimulator sim;
};

// wire_s and elapsed_s are means per run, while ratio divides the totals.
void report(benchmark::State& state, double elapsed, double wire, int runs,
            kelvora::bench::TurnaroundCounters& turns) {
    state.counters["wire_s"] = wire / runs;
    state.counters["elapsed_s"] = elapsed / runs;
    state.counters["ratio"] = elapsed / wire;
    turns.report(state);
}

// Sends every command, "ET" included, through writeRead in order; the link alone decides how long
// each exchange takes.
void BM_TreatmentUpload(benchmark::State& state) {
    Rig rig;
    kelvora::SerialMcuLink link;
    link.selectPort();
    if (!link.portOpen()) {
        state.SkipWithError("the simulator did not answer the greeting");
        return;
    }
    const auto commands = uploadCommands();
    double elapsed = 0, wire = 0;
    int runs = 0;
    kelvora::bench::TurnaroundCounters turns;
    for (auto _ : state) {
        rig.sim.clearLog();
        const std::size_t in0 = rig.sim.received().size(), out0 = rig.sim.bytesSent();
        const auto start = Clock::now();
        for (const auto& cmd : commands) link.writeRead(cmd);
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t bytes = rig.sim.received().size() - in0 + rig.sim.bytesSent() - out0;
        // For example, 2,400 bytes give 2.5 s, plus 0.020 s, for 2.52 s of wire time.
        wire += bytes * kSecondsPerByte + kEndOfTransmissionDelay;
        turns.add(rig.sim.turnarounds());
        ++runs;
    }
    report(state, elapsed, wire, runs, turns);
}

// The floor: write a frame, read until the prompt, nothing else.
void BM_BareClient(benchmark::State& state) {
    // Opens the simulator's device directly, without SerialMcuLink. O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    Rig rig;
    const int fd = ::open(rig.sim.devicePath().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        state.SkipWithError("cannot open the simulator");
        return;
    }
    const auto commands = uploadCommands();
    double elapsed = 0, wire = 0;
    int runs = 0;
    kelvora::bench::TurnaroundCounters turns;
    for (auto _ : state) {
        rig.sim.clearLog();
        const std::size_t in0 = rig.sim.received().size(), out0 = rig.sim.bytesSent();
        const auto start = Clock::now();
        for (const auto& cmd : commands) {
            // Each frame ends in a carriage return.
            const std::string frame = cmd + "\r";
            if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) std::abort();
            // No prompt is awaited after "ET"; the 20 ms sleep stands in for
            // kEndOfTransmissionDelay.
            if (cmd == "ET") {
                ::usleep(20000);
                continue;
            }
            char c = 0;
            // Reads one byte at a time until '>', dropping everything before it. poll waits up to
            // 1000 ms, and a read that returns no byte sets c to 0, so the loop keeps waiting.
            while (c != '>') {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, 1000);
                if (::read(fd, &c, 1) != 1) c = 0;
            }
        }
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t bytes = rig.sim.received().size() - in0 + rig.sim.bytesSent() - out0;
        wire += bytes * kSecondsPerByte + kEndOfTransmissionDelay;
        turns.add(rig.sim.turnarounds());
        ++runs;
    }
    ::close(fd);
    report(state, elapsed, wire, runs, turns);
}

} // namespace

// The bare client is registered first, so this lower bound is measured before the link's upload.
BENCHMARK(BM_BareClient)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreatmentUpload)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
