/*
 * Builds SampleHeads: copies the sample content files into the temp directory, records MCU
 * commands in sent, then loads the catalogue.
 */
#include "head_fixture.h"

namespace kelvora::test {

std::string contentFile(const std::string& name) {
    return readFile(std::string(KELVORA_CONTENT_DIR) + "/" + name);
}

SampleHeads::SampleHeads() {
    for (const char* name : {"headinfo.kvd", "hb.def", "headparm.def"})
        writeFile(dir.file(name), contentFile(name));
    link.onCommand = [this](const std::string& command) { sent.push_back(command); };
    mcuAccess().link = &link;
    mcuAccess().runState = [this] { return runState; };
    loadHeadCatalogue();
    // Clearing last keeps loading's commands out of each test's record.
    sent.clear();
}

} // namespace kelvora::test
