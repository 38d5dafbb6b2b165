// The patient index and history against one plain sequential read of the same file, both timed in
// the same iteration; the "ratio" counter is operation time / read time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "patients/history_record.h"
#include "patients/patient_index.h"
#include "patients/patient_index_entry.h"
#include "patients/patient_session.h"
#include "platform/file_replace.h"
#include "prescription/heads.h"
#include "prescription/treatment_records.h"
#include "read_baseline.h"
#include "shell/app_ini.h"

using namespace kelvora;
using bench::Clock;

namespace {

constexpr int kPatients = 100000;
constexpr int kHistoryRecords = 20000;

void workspace() {
    bench::enterWorkspace();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string code(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "P%07d", i);
    return text;
}

std::string indexFile() {
    std::string bytes{'\x02', '\x40', '\0', '\0'};
    for (int i = 0; i < kPatients; ++i) {
        PatientIndexEntry e;
        e.setName("Patient number " + std::to_string(i));
        e.setCode(code(i));
        e.setAge(1);
        e.setBuild(1);
        unsigned char raw[kIndexEntrySize];
        encodeIndexEntry(e, raw);
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    return bytes;
}

// A long-treated patient: prescriptions in the three slots, each followed by applications;
// slot C was prescribed only at the start, so its rebuild walks back through the whole file.
std::string historyFile() {
    std::string bytes{'\x02', '\x46', '\0', '\0'};
    auto add = [&](HistoryRecord r) {
        r.day = 5;
        r.year = 2014;
        unsigned char raw[kHistoryRecordSize];
        encodeHistoryRecord(r, raw);
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    };
    auto prescribe = [&](int slot) {
        for (int k = 1; k <= 4; ++k) {
            HistoryRecord h;
            h.recordType = PrescriptionRecord;
            h.slot = slot;
            h.number = k;
            h.count = 4;
            h.value = k == 1 ? 7 : k == 2 ? 60 : 2;
            setPayloadText(h.payload, k == 4 ? "knee.tut" : "Name");
            add(h);
        }
        for (int j = 1; j <= 2; ++j) {
            HistoryRecord s;
            s.recordType = PrescriptionRecord;
            s.slot = slot;
            s.number = j;
            s.count = 2;
            s.section = 1;
            setPayloadText(s.payload, "\t\t\tQX-R40 60 0 1 100 400 400 0 0 0 0");
            add(s);
        }
    };
    HistoryRecord first;
    add(first);
    prescribe(2);
    int n = 7;
    for (int cycle = 0; n < kHistoryRecords; ++cycle) {
        const int slot = cycle % 2;
        prescribe(slot);
        n += 6;
        for (int a = 1; a <= 20 && n + 2 <= kHistoryRecords; ++a, n += 2) {
            HistoryRecord app;
            app.recordType = ApplicationRecord;
            app.slot = slot;
            app.number = a;
            app.count = 60;
            add(app);
            app.section = 1;
            app.value = 120;
            add(app);
        }
    }
    while ((bytes.size() - 4) / kHistoryRecordSize < static_cast<std::size_t>(kHistoryRecords)) {
        HistoryRecord f;
        f.recordType = FactorsChangedRecord;
        add(f);
    }
    return bytes;
}

using bench::compareWithRead;
using bench::plainRead;
using bench::seconds;

void BM_IndexFindLastByCode(benchmark::State& state) {
    workspace();
    writeBytes("patients/patients.kvd", indexFile());
    const std::string last = code(kPatients - 1);
    Heads heads;
    PatientSession session{heads};
    compareWithRead(state, "patients/patients.kvd", [&] {
        session.openIndexForReading();
        if (!session.findEntry(last, true)) state.SkipWithError("not found");
        session.closeIndex();
    });
}

void BM_IndexCheckUnique(benchmark::State& state) {
    workspace();
    writeBytes("patients/patients.kvd", indexFile());
    Heads heads;
    PatientSession session{heads};
    compareWithRead(state, "patients/patients.kvd", [&] {
        session.openIndexForReading();
        if (session.checkUnique("Nobody", "NONE") != 0) state.SkipWithError("unexpected match");
        session.closeIndex();
    });
}

// One plain durable rewrite of a file's bytes: written over the old ones, then flushed.
void durableRewrite(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fdatasync(fd);
    ::close(fd);
}

// A deletion must make the new index durable, so its limit is one durable rewrite of the bytes it
// leaves (timed in the same iteration); "ratio" is deletion time / rewrite time. A crash-safe
// deletion cannot do less than one durable replacement (temporary written and flushed, renamed over
// the file, folder flushed), also timed in each iteration: "ratio_replace" is deletion time /
// replacement time. In a memory file system the flushes cost nothing, which shows the deletion's
// own cost.
void deleteFirst(benchmark::State& state, const std::string& folder) {
    workspace();
    writeIniString("paths", "history", folder);
    const std::string path = folder + "patients.kvd";
    const std::string copy = folder + "rewrite.kvd";
    const std::string replaced = folder + "replace.kvd";
    const std::string full = indexFile();
    const std::string left = full.substr(0, 4) + full.substr(4 + kIndexEntrySize);
    writeBytes(copy, full);
    Heads heads;
    PatientSession session{heads};
    double opTime = 0, rewriteTime = 0, replaceTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeBytes(path, full);
        writeBytes(replaced, full);
        ::sync();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        durableRewrite(copy, left);
        const auto t1 = Clock::now();
        if (!session.deleteEntry(code(0))) state.SkipWithError("not deleted");
        const auto t2 = Clock::now();
        if (replaceFileContent(replaced, left, true) != 0) state.SkipWithError("not replaced");
        const auto t3 = Clock::now();
        rewriteTime += seconds(t0, t1);
        opTime += seconds(t1, t2);
        replaceTime += seconds(t2, t3);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["ratio"] = opTime / rewriteTime;
    state.counters["ratio_replace"] = opTime / replaceTime;
    writeIniString("paths", "history", "patients\\");
}

void BM_IndexDeleteFirst(benchmark::State& state) {
    deleteFirst(state, "patients/");
}

void BM_IndexDeleteFirstInMemory(benchmark::State& state) {
    char tmpl[] = "/dev/shm/kelvora-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    deleteFirst(state, std::string(tmpl) + "/");
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

void BM_HistoryOpenRebuild(benchmark::State& state) {
    workspace();
    writeBytes("patients/H1.hst", historyFile());
    Heads heads;
    PatientSession session{heads};
    compareWithRead(state, "patients/H1.hst", [&] {
        session.openPatient("H1");
        if (!session.patientFileOpen()) state.SkipWithError("not opened");
        session.openPatient("");
    });
}

} // namespace

BENCHMARK(BM_IndexFindLastByCode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexCheckUnique)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexDeleteFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_IndexDeleteFirstInMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_HistoryOpenRebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
