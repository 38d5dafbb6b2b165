/*
 * Writes the sample catalogues that the download tests read, and implements the DownloadFixture
 * helpers. These answer the capacity query, add a picked treatment to a DownloadList the way the
 * pick dialog leaves it, and list entry names and shown message texts.
 */
#include "download_fixture.h"

#include "delivery/download_catalogue.h"
#include "support/folders.h"

namespace kelvora::test {

std::string stepLines(int count, const std::string& head) {
    std::string text;
    // Each step is 60 s in mode 0 with no pause, at 100 percent with 400 peak and 400 average.
    for (int i = 0; i < count; ++i) text += "\t\t\t" + head + " 60 0 0 100 400 400 0 0 0 0\n";
    return text;
}

std::string catalogueEntry(const std::string& nameC, int steps, const std::string& tutor) {
    // Header "7 6 N" gives repeat days 7, recommended count 6 and N steps; the tutor line follows
    // even when empty.
    return "\t\t" + nameC + "\n\t\t\t7 6 " + std::to_string(steps) + "\n\t\t\t" + tutor + "\n" +
           stepLines(steps);
}

void writeDownloadCatalogues() {
    // Entries range from zero steps (Advice) through one to four, two of 60 and one of 40, plus a
    // C name with '>' and an A name with '~'.
    const std::string database = "Knee\n\tPain\n" + catalogueEntry("Acute", 3, "knee.tut") +
                                 catalogueEntry("Chronic", 2) + "\tTips group\n" +
                                 catalogueEntry("Advice", 0, "advice.tut") + catalogueEntry("Mild", 1) +
                                 catalogueEntry("Strong", 4) + "Sixty\n\tLong\n" +
                                 catalogueEntry("First", 60) + catalogueEntry("Second", 60) + "\tShort\n" +
                                 catalogueEntry("One", 40) + "Signs\n\tMixed\n" + catalogueEntry("Plain", 1) +
                                 catalogueEntry("Hot>Cold", 1) + "Odd~Name\n\tB\n" + catalogueEntry("C", 1);
    writeFile("treatmnt.kvd", database);
    writeFile("treatmntbc.kvd", "Shoulder\n\tStiff\n" + catalogueEntry("Morning", 2));
    makeFolder("patients");
    writeFile("patients/treatmnt.aux", "");
}

void DownloadFixture::SetUp() {
    DeliveryFixture::SetUp();
    writeDownloadCatalogues();
}

void DownloadFixture::answerCapacity(const std::string& capacity) {
    link.onCommand = [this, capacity](const std::string& command) {
        // Only "QS" is answered, with the capacity between "QS" and ">"; other commands get no
        // reply.
        if (command == "QS") link.answer("QS" + capacity + ">");
    };
}

void DownloadFixture::pick(DownloadList& list, const std::string& name, int depth, bool biColour) {
    Prescription& current = this->current();
    current = {};
    current.treatmentName = name;
    // Only a full pick at depth 0 loads the entry's steps, from the bi-colour database when asked;
    // a shallower pick keeps only the name, undefined.
    if (depth == 0) {
        DatabaseScope database(heads, biColour);
        current.defined = loadTreatmentByName(heads, current, name) ? 1 : 0;
    }
    list.addPicked(current, depth, biColour);
}

std::vector<std::string> DownloadFixture::names(const DownloadList& list) const {
    std::vector<std::string> out;
    for (const auto& e : list.entries()) out.push_back(e.name);
    return out;
}

std::vector<std::string> DownloadFixture::messageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : prompter.shown()) out.push_back(m.text);
    return out;
}

} // namespace kelvora::test
