// Word wrap of a 1 MB comment for the printed history, on the PDF page output in the printouts'
// face: with blanks, and as one word without any. The baseline, timed in the same iteration, is
// one measurement of the whole text in one call, the least a wrap that measures every character
// can cost; "ratio" = wrap time / baseline time, "lines" the lines made.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/gui/qt_print_system.h"
#include "support/line_breaks.h"

using namespace kelvora;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::string comment(bool blanks) {
    const std::string sentence = "The knee was less swollen and she walked without her stick. ";
    std::string text;
    text.reserve(1 << 20);
    while (text.size() < (1u << 20)) text += sentence;
    text.resize(1 << 20);
    if (!blanks)
        for (char& c : text)
            if (c == ' ') c = 'x';
    return text;
}

void wrapComment(benchmark::State& state, bool blanks) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvora-wrap-bench.pdf";
    gui::QtPrintSystem system;
    auto page = system.startPdf(file.string(), "history");
    if (!page) {
        state.SkipWithError("no PDF page output");
        return;
    }
    page->selectFont("Times New Roman", 10);
    const std::string text = comment(blanks);
    const int width = 210 * 57 - 2880;
    double wrapTime = 0, baseTime = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(page->textWidthTwips(text));
        const auto t1 = Clock::now();
        lines = wrapText(*page, text, width).size();
        const auto t2 = Clock::now();
        baseTime += seconds(t0, t1);
        wrapTime += seconds(t1, t2);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["ratio"] = wrapTime / baseTime;
    state.counters["lines"] = static_cast<double>(lines);
    page->finish();
    std::filesystem::remove(file);
}

void BM_WrapCommentWithBlanks(benchmark::State& state) {
    wrapComment(state, true);
}
void BM_WrapCommentWithoutBlanks(benchmark::State& state) {
    wrapComment(state, false);
}

BENCHMARK(BM_WrapCommentWithBlanks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WrapCommentWithoutBlanks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
