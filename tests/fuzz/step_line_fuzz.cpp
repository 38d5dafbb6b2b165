// The step line codec: any line reads as a step, and a step written and read again keeps every
// figure, in both head name forms. The head name is normalised as it is written; an odd name
// (such as "'") may take a second round to settle, after which it stays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/step_line.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    for (const kelvora::StepForm form : {kelvora::StepForm::Catalogue, kelvora::StepForm::History}) {
        const kelvora::TreatmentStep first = kelvora::readStepLine(line, form);
        const std::string written = kelvora::formatStepLine(first, form);
        FUZZ_CHECK(written.find('\n') == std::string::npos);
        kelvora::TreatmentStep second = kelvora::readStepLine(written, form);
        const std::string settled = kelvora::formatStepLine(second, form);
        FUZZ_CHECK(kelvora::formatStepLine(kelvora::readStepLine(settled, form), form) == settled);
        second.headName = first.headName;
        FUZZ_CHECK(second == first);
        kelvora::Prescription p;
        kelvora::parsePrescriptionHeader(p, line);
        const std::string header = kelvora::formatPrescriptionHeader(p);
        kelvora::Prescription again;
        kelvora::parsePrescriptionHeader(again, header);
        FUZZ_CHECK(kelvora::formatPrescriptionHeader(again) == header);
    }
    return 0;
}
