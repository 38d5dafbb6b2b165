#pragma once
#include <string>
#include <vector>

#include "delivery/download_session.h"
#include "delivery_fixture.h"

namespace kelvora::test {

// `count` step lines of one head, 60 s each, at full power.
std::string stepLines(int count, const std::string& head = "QX-R40");
// One C entry: its line, header, tutor line and steps.
std::string catalogueEntry(const std::string& nameC, int steps, const std::string& tutor = "");

// The sample catalogues of the download tests in the working directory: "treatmnt.kvd" (Knee,
// Sixty, Signs, Odd~Name), "treatmntbc.kvd" (Shoulder) and an empty custom file.
void writeDownloadCatalogues();

// A delivery fixture with those catalogues.
class DownloadFixture : public DeliveryFixture {
protected:
    void SetUp() override;

    // The recorded link answers "QS" with `capacity` ("20 100").
    void answerCapacity(const std::string& capacity);
    // What the Prescribe Treatment dialog leaves on Accept in pick mode, then Add Treatment's rule.
    void pick(DownloadList& list, const std::string& name, int depth, bool biColour = false);
    std::vector<std::string> names(const DownloadList& list) const;
    std::vector<std::string> messageTexts() const;
};

} // namespace kelvora::test
