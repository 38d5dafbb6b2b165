// The history view on a 20,000-record history: filling the list against one plain read of the
// file ("ratio" = fill time / read time), and opening dialog 125 as the user-interface thread sees
// it ("stall_ms" = the longest construction, show and first paint of the dialog after the first;
// "first_ms" = the first, which also pays for loading fonts and styles).
#include <benchmark/benchmark.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "patients/gui/history_dialog.h"
#include "patients/history_list.h"
#include "patients/history_record.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"
#include "read_baseline.h"

using namespace kelvora;
using bench::Clock;

namespace {

constexpr int kRecords = 20000;

// Years of treatment: prescriptions of three steps in turn in slots A and B, each followed by
// applications with their two records, every third with a comment.
std::string historyBytes() {
    std::string bytes{'\x02', '\x46', '\0', '\0'};
    int n = 0;
    auto add = [&](HistoryRecord r) {
        r.day = 1 + n % 28;
        r.month = n % 12;
        r.year = 2000 + n / 1000;
        unsigned char raw[kHistoryRecordSize];
        encodeHistoryRecord(r, raw);
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
        ++n;
    };
    HistoryRecord first;
    setPayloadText(first.payload, "Referred by her physiotherapist");
    add(first);
    for (int cycle = 0; n < kRecords; ++cycle) {
        const int slot = cycle % 2;
        const char* names[4] = {"Knee", "Tendinitis", "Acute", "knee.tut"};
        for (int k = 1; k <= 4 && n < kRecords; ++k) {
            HistoryRecord h;
            h.recordType = PrescriptionRecord;
            h.slot = slot;
            h.number = k;
            h.count = 4;
            h.value = k == 1 ? 7 : k == 2 ? 60 : 3;
            setPayloadText(h.payload, names[k - 1]);
            add(h);
        }
        for (int j = 1; j <= 3 && n < kRecords; ++j) {
            HistoryRecord s;
            s.recordType = PrescriptionRecord;
            s.slot = slot;
            s.number = j;
            s.count = 3;
            s.section = 1;
            setPayloadText(s.payload, "\t\t\tQX-R40 60 0 1 100 400 400 0 0 0 0");
            add(s);
        }
        for (int a = 1; a <= 30 && n + 2 <= kRecords; ++a) {
            HistoryRecord app;
            app.recordType = ApplicationRecord;
            app.slot = slot;
            app.number = a;
            app.count = 60;
            app.factor = 100;
            if (a % 3 == 0) setPayloadText(app.payload, "Less pain on stairs");
            add(app);
            app.section = 1;
            app.value = 180;
            app.payload.fill(0);
            setPayloadNumber(app.payload, 7200);
            add(app);
        }
    }
    return bytes;
}

using bench::compareWithRead;
using bench::seconds;

void openLongHistory(PatientSession& session) {
    bench::enterWorkspace();
    if (session.patientFileOpen()) return;
    std::FILE* f = std::fopen("patients/H1.hst", "wb");
    const std::string bytes = historyBytes();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    session.currentPatient().setName("Long History");
    session.currentPatient().setCode("H1");
    session.openPatient("H1");
}

template <typename Op> void compareWithFileRead(benchmark::State& state, PatientSession& session, Op op) {
    openLongHistory(session);
    if (session.historyRecordCount() != static_cast<std::size_t>(kRecords))
        state.SkipWithError("history not opened");
    compareWithRead(state, "patients/H1.hst", op);
}

void BM_FillHistoryList(benchmark::State& state) {
    Heads heads;
    PatientSession session{heads};
    compareWithFileRead(state, session, [&] { benchmark::DoNotOptimize(fillHistoryList(session, true)); });
}

// For comparison: every line's text made at once, as a list of strings would need.
void BM_FillHistoryListWithAllTexts(benchmark::State& state) {
    Heads heads;
    PatientSession session{heads};
    compareWithFileRead(state, session, [&] {
        for (const HistoryLine& line : fillHistoryList(session, true))
            benchmark::DoNotOptimize(lineKeyedText(session, line));
    });
}

// Construction, show and the first paint of the visible rows, all on the calling thread.
double openDialogOnce(const PatientSession& session) {
    const auto t0 = Clock::now();
    gui::HistoryDialog d(session, {}, nullptr);
    d.show();
    QApplication::processEvents();
    d.findChild<QListView*>("2101")->repaint();
    return seconds(t0, Clock::now());
}

void BM_OpenHistoryDialog(benchmark::State& state) {
    Heads heads;
    PatientSession session{heads};
    openLongHistory(session);
    // The process's first dialog also loads fonts and styles, which the running program has
    // loaded long before a history is viewed; it is reported on its own.
    const double first = openDialogOnce(session);
    QApplication::processEvents();
    double longest = 0;
    for (auto _ : state) {
        const double t = openDialogOnce(session);
        longest = std::max(longest, t);
        state.SetIterationTime(t);
        QApplication::processEvents();
    }
    state.counters["stall_ms"] = longest * 1000;
    state.counters["first_ms"] = first * 1000;
}

} // namespace

BENCHMARK(BM_FillHistoryList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHistoryListWithAllTexts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHistoryDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
