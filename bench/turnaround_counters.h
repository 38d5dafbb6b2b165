#pragma once
// Where the time between the simulated unit's answers and the program's next frames went, as
// counters in milliseconds: the median and 90th percentile of the whole turnaround (from when a
// real line would have brought the answer's last byte to when the next frame came in) and of the
// part that was the simulator's own lateness in writing that byte. The rest is the program's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "mcu_simulator.h"

namespace kelvora::bench {

class TurnaroundCounters {
public:
    void add(const std::vector<sim::SimTurnaround>& turns) {
        for (const sim::SimTurnaround& t : turns) {
            whole_.push_back(ms(t.lastByteLate + t.untilNextFrame));
            late_.push_back(ms(t.lastByteLate));
        }
    }
    void report(benchmark::State& state) {
        state.counters["turn_med_ms"] = quantile(whole_, 0.5);
        state.counters["turn_p90_ms"] = quantile(whole_, 0.9);
        state.counters["sim_late_med_ms"] = quantile(late_, 0.5);
        state.counters["sim_late_p90_ms"] = quantile(late_, 0.9);
    }

private:
    static double ms(std::chrono::nanoseconds d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }
    static double quantile(std::vector<double> v, double q) {
        if (v.empty()) return 0;
        const auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), at, v.end());
        return *at;
    }
    std::vector<double> whole_;
    std::vector<double> late_;
};

} // namespace kelvora::bench
