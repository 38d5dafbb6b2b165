// kelvora-admin's verify over a practice of 100,000 patients against one plain read of the same
// files (the index and every history and comment file), both timed in the same iteration; the
// "ratio" counter is verify time / read time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "admin/practice_check.h"
#include "patients/history_record.h"
#include "patients/patient_index_entry.h"
#include "read_baseline.h"

using namespace kelvora;
using bench::Clock;

namespace {

constexpr int kPatients = 100000;
// One patient in ten has a long comment in a comment file.
constexpr int kCommentEvery = 10;

void writeBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string record(int type, int slot, int number, int count, int section, int value,
                   const std::string& text) {
    HistoryRecord r;
    r.recordType = type;
    r.day = 5;
    r.year = 2014;
    r.slot = slot;
    r.number = number;
    r.count = count;
    r.section = section;
    r.value = static_cast<std::uint16_t>(value);
    setPayloadText(r.payload, text);
    unsigned char raw[kHistoryRecordSize];
    encodeHistoryRecord(r, raw);
    return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

// A typical history: new patient, a prescription of three steps, four applications.
std::string history(bool withCommentFile) {
    std::string bytes("\x02\x46\0\0", 4);
    HistoryRecord first;
    if (withCommentFile) setCommentReference(first.payload, {0, 80});
    unsigned char raw[kHistoryRecordSize];
    encodeHistoryRecord(first, raw);
    bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    bytes += record(1, 0, 1, 4, 0, 7, "Knee") + record(1, 0, 2, 4, 0, 6, "Pain") +
             record(1, 0, 3, 4, 0, 3, "Acute") + record(1, 0, 4, 4, 0, 3, "knee.tut");
    for (int s = 1; s <= 3; ++s) bytes += record(1, 0, s, 3, 1, 0, "\t\t\tQX-R40 60 0 0 100 400 400 0 0 0 0");
    for (int a = 1; a <= 4; ++a) bytes += record(2, 0, a, 6, 0, 0, "fine") + record(2, 0, a, 6, 1, 60, "");
    return bytes;
}

struct Practice {
    std::vector<std::string> files;
    Practice() {
        bench::enterWorkspace();
        std::string index("\x02\x40\0\0", 4);
        const std::string plain = history(false);
        const std::string commented = history(true);
        for (int i = 0; i < kPatients; ++i) {
            PatientIndexEntry e;
            const std::string code = "P" + std::to_string(i);
            e.setName("Patient " + std::to_string(i));
            e.setCode(code);
            unsigned char raw[kIndexEntrySize];
            encodeIndexEntry(e, raw);
            index.append(reinterpret_cast<const char*>(raw), sizeof raw);
            const bool comments = i % kCommentEvery == 0;
            files.push_back("patients/" + code + ".hst");
            writeBytes(files.back(), comments ? commented : plain);
            if (comments) {
                files.push_back("patients/" + code + ".cmt");
                writeBytes(files.back(), std::string(80, 'c'));
            }
        }
        files.push_back("patients/patients.kvd");
        writeBytes(files.back(), index);
    }
};

void BM_VerifyAgainstPlainRead(benchmark::State& state) {
    static Practice practice; // made once for the run; the folder goes with the workspace
    double verifyTime = 0, readTime = 0;
    std::size_t damages = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const auto& f : practice.files) bench::plainRead(f);
        const auto t1 = Clock::now();
        const admin::CheckReport report = admin::checkPractice();
        const auto t2 = Clock::now();
        damages = report.findings.size();
        readTime += bench::seconds(t0, t1);
        verifyTime += bench::seconds(t1, t2);
        state.SetIterationTime(bench::seconds(t1, t2));
    }
    state.counters["ratio"] = verifyTime / readTime;
    // The catalogue files are absent here: treatmnt.kvd and headinfo.kvd are the two findings.
    state.counters["findings"] = static_cast<double>(damages);
}
BENCHMARK(BM_VerifyAgainstPlainRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
