#include "head_fixture.h"

#include "prescription/head_files.h"
#include "prescription/head_records.h"
#include "prescription/mcu_access.h"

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
    resetHeadState();
    loadHeadCatalogue();
    sent.clear();
}

SampleHeads::~SampleHeads() {
    mcuAccess() = McuAccess{};
    resetHeadState();
}

} // namespace kelvora::test
