// A patient history file of any bytes: the list covers only records the file holds, every line
// reads, and the printout keeps every text on its page.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "patient_fixture.h"
#include "patients/history_list.h"
#include "patients/history_print.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "support/recording_page.h"
#include "support/temp_dir.h"

using namespace kelvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::PatientFixture fx;
    test::writeFile(fx.file("F1.hst"), std::string(reinterpret_cast<const char*>(data), size));
    fx.session.openPatient("F1");
    // An older file is brought up to the current form as it is opened: offsets are the new file's.
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(fx.file("F1.hst"), ec);
    const std::size_t records = fx.session.historyRecordCount();
    for (const bool allSlots : {true, false}) {
        for (const HistoryLine& line : fillHistoryList(fx.session, allSlots)) {
            if (line.kind == HistoryLineKind::NoData) continue;
            FUZZ_CHECK(line.records >= 1 && line.record + line.records <= records);
            FUZZ_CHECK(lineOffset(line) >= 0 && static_cast<std::uintmax_t>(lineOffset(line)) < fileSize);
            lineDisplayText(fx.session, line);
            lineKeyedText(fx.session, line);
        }
    }
    test::RecordingPage page;
    printHistory(fx.session, page, true, true);
    const int height = page.pageHeightMm() * 57;
    for (const auto& t : page.texts) FUZZ_CHECK(t.y <= 0 && -t.y <= height && t.page >= 1);
    fx.session.openPatient("");
    return 0;
}
