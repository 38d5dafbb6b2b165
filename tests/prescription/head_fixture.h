#pragma once
#include <string>
#include <vector>

#include "prescription/heads.h"
#include "support/recording_link.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// The sample head files copied into a fresh working directory and loaded into these heads; every
// command they send to the MCU is recorded instead (link.onCommand may answer as well).
class SampleHeads : public Heads {
public:
    SampleHeads();
    std::vector<std::string> sent;
    int runState = 0;
    RecordingLink link;
    TempWorkDir dir;
};

std::string contentFile(const std::string& name);

} // namespace kelvora::test
