#pragma once
// The baseline of the patient benchmarks: one plain sequential read of a file, timed in the same
// iteration as the operation; the "ratio" counter is operation time / read time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace kelvora::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Reads the whole file once, as plainly as the system allows.
void plainRead(const std::string& path);

// A fresh working folder under /tmp with an empty "patients" folder and the settings file in it,
// for the whole run; removed at exit.
void enterWorkspace();

template <typename Op> void compareWithRead(benchmark::State& state, const std::string& path, Op op) {
    double opTime = 0, readTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainRead(path);
        const auto t1 = Clock::now();
        op();
        const auto t2 = Clock::now();
        readTime += seconds(t0, t1);
        opTime += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["ratio"] = opTime / readTime;
}

} // namespace kelvora::bench
