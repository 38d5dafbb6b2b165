// The step line codec: any line reads as a step, and a step written and read again is the same
// step (decode, encode, decode is stable), in both head name forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/step_line.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    for (const bool history : {false, true}) {
        kelvora::HistoryStepModeScope mode(history);
        const kelvora::TreatmentStep first = kelvora::readStepLine(line);
        const std::string written = kelvora::formatStepLine(first);
        FUZZ_CHECK(written.find('\n') == std::string::npos);
        const kelvora::TreatmentStep second = kelvora::readStepLine(written);
        FUZZ_CHECK(kelvora::formatStepLine(second) == written);
        kelvora::Prescription p;
        kelvora::parsePrescriptionHeader(p, line);
        const std::string header = kelvora::formatPrescriptionHeader(p);
        kelvora::Prescription again;
        kelvora::parsePrescriptionHeader(again, header);
        FUZZ_CHECK(kelvora::formatPrescriptionHeader(again) == header);
    }
    return 0;
}
