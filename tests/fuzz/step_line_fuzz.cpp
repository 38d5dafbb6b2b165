// The step line codec: any line reads as a step, and a step written and read again keeps every
// figure, in both head name forms. The head name is normalised as it is written; an odd name
// (such as "'") may take a second round to settle, after which it stays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/step_line.h"
#include "fuzz_check.h"
#include "prescription/heads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    kelvora::Heads heads;
    const kelvora::HeadCatalogue& catalogue = heads.headCatalogue();
    for (const kelvora::StepForm form : {kelvora::StepForm::Catalogue, kelvora::StepForm::History}) {
        const kelvora::TreatmentStep first = kelvora::readStepLine(line, form, catalogue);
        const std::string written = kelvora::formatStepLine(heads, first, form);
        FUZZ_CHECK(written.find('\n') == std::string::npos);
        kelvora::TreatmentStep second = kelvora::readStepLine(written, form, catalogue);
        const std::string settled = kelvora::formatStepLine(heads, second, form);
        FUZZ_CHECK(kelvora::formatStepLine(heads, kelvora::readStepLine(settled, form, catalogue), form) ==
                   settled);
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
