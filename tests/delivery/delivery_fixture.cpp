/*
 * Prepares the delivery fixture and builds prescriptions and steps for the delivery tests.
 */
#include "delivery_fixture.h"

#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "support/temp_dir.h"

namespace kelvora::test {

void DeliveryFixture::SetUp() {
    screen.setStartupInProgress(false);
    // The head catalogue is read from the content directory before any test builds steps.
    heads.parseHeadCatalogue(readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
    run.setView(&view);
}

void DeliveryFixture::usePrescription(const std::string& name, const std::vector<TreatmentStep>& steps) {
    Prescription& p = current();
    p = {};
    p.treatmentName = name;
    p.steps = steps;
    // stepCount is kept equal to the number of steps given, and the prescription is marked defined
    // with 6 recommended applications.
    p.stepCount = static_cast<std::uint16_t>(steps.size());
    p.recommendedCount = 6;
    p.defined = 1;
}

TreatmentStep DeliveryFixture::step(const std::string& head, int seconds, int mode, int power) {
    TreatmentStep s;
    s.headName = head;
    s.durationSeconds = static_cast<std::uint16_t>(seconds);
    s.mode = static_cast<std::uint32_t>(mode);
    s.percentPower = static_cast<std::uint16_t>(power);
    s.userSet = 1;
    return s;
}

} // namespace kelvora::test
