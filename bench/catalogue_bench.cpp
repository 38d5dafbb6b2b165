// The treatment catalogue's lookups on a generated catalogue of 20,000 C entries, each reported as
// a ratio of one plain sequential read of the same file measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue_dialog.h"
#include "catalogue/catalogue_lookup.h"
#include "catalogue/catalogue_session.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"

namespace {

using namespace kelvora;

constexpr int kA = 100, kB = 20, kC = 10; // 20,000 C entries

// aName, bName and cName produce the names at the three tab depths; the lookups below rebuild
// these exact strings, so a change here has to keep the generator and the lookups in step.
std::string aName(int a) {
    return "Region " + std::to_string(a);
}
std::string bName(int b) {
    return "Condition " + std::to_string(b);
}
std::string cName(int c) {
    return "Protocol " + std::to_string(c);
}

// Builds the whole catalogue in memory. Tab depth marks the level: an A name at column 0, a B name
// after one tab, a C name after two. Under each C come four three-tab lines: a line of three
// numbers, a tutor file path and two step lines. The loops nest A, B, C, so the last A's entries
// close the file.
std::string generate() {
    std::string s;
    for (int a = 0; a < kA; ++a) {
        s += aName(a) + "\n";
        for (int b = 0; b < kB; ++b) {
            s += "\t" + bName(b) + "\n";
            for (int c = 0; c < kC; ++c) {
                // The "\\t" in the path is a backslash followed by the letter t, not a tab, so it
                // does not change the line's tab depth; for c = 9 the line reads
                // tutor\kelvora\t9.tut.
                s += "\t\t" + cName(c) + "\n\t\t\t2 10 2\n\t\t\ttutor\\kelvora\\t" + std::to_string(c) +
                     ".tut\n";
                s += "\t\t\tQA-I120 180 1 0 80 9600 4800 1000 50 0 0\n\t\t\tQX-I200 60 0 1 100 2000 2000 0 0 "
                     "0 0\n";
            }
        }
    }
    return s;
}

// Creates a fresh temporary directory, makes it the current directory and points the INI path into
// it. The benchmarks use the relative names "treatmnt.kvd" and "patients/treatmnt.aux", so these
// resolve inside it.
struct Folder {
    std::filesystem::path dir;
    Folder() {
        char pattern[] = "/tmp/kelvora-bench-XXXXXX";
        // mkdtemp replaces the six X characters of pattern in place and returns that same buffer.
        dir = ::mkdtemp(pattern);
        std::filesystem::create_directories(dir / "patients");
        std::filesystem::current_path(dir);
        setIniPath((dir / "kelvora.INI").string());
        std::FILE* f = std::fopen("treatmnt.kvd", "wb");
        const std::string text = generate();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        // The handle is closed at once, so patients/treatmnt.aux is left empty.
        std::fclose(std::fopen("patients/treatmnt.aux", "wb"));
    }
    // Leaves the directory before removing it. The error_code overloads keep a failure from
    // throwing during teardown.
    ~Folder() {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(dir, ec);
    }
};

// The baseline reads the file front to back in 65,536-byte (1 << 16) chunks and sums the byte
// counts. The file is opened anew each iteration, so the open cost is measured here too, and
// DoNotOptimize keeps the summing loop from being dropped.
void PlainRead(benchmark::State& state) {
    std::string buffer(1 << 16, '\0');
    for (auto _ : state) {
        std::FILE* f = std::fopen("treatmnt.kvd", "rb");
        std::size_t total = 0, n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
}

void FillCategoryAList(benchmark::State& state) {
    Heads heads;
    CatalogueSession catalogue{heads};
    for (auto _ : state) {
        fillCategoryAList(catalogue);
        benchmark::DoNotOptimize(catalogue.dialog.listA.items.size());
    }
}

// aName(kA - 1) is "Region 99", the last region the generator writes, so its B entries lie at the
// end of the file.
void FillCategoryBListOfLastA(benchmark::State& state) {
    Heads heads;
    CatalogueSession catalogue{heads};
    for (auto _ : state) {
        fillCategoryBList(catalogue, aName(kA - 1));
        benchmark::DoNotOptimize(catalogue.dialog.listB.items.size());
    }
}

// Reads the last C entry of all: Region 99, Condition 19, Protocol 9.
void LoadTreatmentOfLastEntry(benchmark::State& state) {
    Heads heads;
    CatalogueSession catalogue{heads};
    fillCategoryBList(catalogue, aName(kA - 1)); // sets the file the entry is read from
    Prescription p;
    for (auto _ : state) {
        // A failed load marks the run as errored, and RatioReporter then leaves it out.
        if (!loadTreatment(catalogue.file, aName(kA - 1), bName(kB - 1), cName(kC - 1), nullptr, p))
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(p.steps.size());
    }
}

// Repeated, and the fastest repetition kept, because the machines running this are shared.
BENCHMARK(PlainRead)->Repetitions(7);
BENCHMARK(FillCategoryAList)->Repetitions(7);
BENCHMARK(FillCategoryBListOfLastA)->Repetitions(7);
BENCHMARK(LoadTreatmentOfLastEntry)->Repetitions(7);

// Prints every benchmark's fastest repetition as a ratio of the plain read's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // For each function name, keeps the smallest adjusted real time and the smallest CPU time over
    // its repetitions. The run_type check skips the aggregate rows (mean, median, stddev), and
    // errored runs are skipped too. The two minima are tracked on their own, so they may come from
    // different repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double real = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
            if (!real_.count(name) || real < real_[name]) real_[name] = real;
            if (!cpu_.count(name) || cpu < cpu_[name]) cpu_[name] = cpu;
        }
    }
    // Divides each benchmark's best time by PlainRead's best. For example, a 3.0 ms lookup against
    // a 1.5 ms read prints 2.00. operator[] inserts 0 when PlainRead never reported, so the <= 0
    // check then prints no ratios at all. The names come out in map order, which is alphabetical.
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double realBase = real_["PlainRead"], cpuBase = cpu_["PlainRead"];
        if (realBase <= 0 || cpuBase <= 0) return;
        std::cout << "\nRatio to one plain read of the file (target <= 3.0), elapsed and CPU time:\n";
        for (const auto& [name, t] : real_)
            if (name != "PlainRead")
                std::printf("  %-28s %.2f  %.2f\n", name.c_str(), t / realBase, cpu_[name] / cpuBase);
    }

private:
    std::map<std::string, double> real_, cpu_;
};

} // namespace

// folder is built before any benchmark runs and is destroyed only when main returns, so the file
// exists for every benchmark.
int main(int argc, char** argv) {
    Folder folder;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
