#pragma once
#include <string>
#include <vector>

#include "support/recording_link.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// The sample head files copied into a fresh working directory and loaded; every command the
// head catalogue sends to the MCU is recorded instead (link.onCommand may answer as well).
class SampleHeads {
public:
    SampleHeads();
    ~SampleHeads();
    std::vector<std::string> sent;
    int runState = 0;
    RecordingLink link;
    TempWorkDir dir;
};

std::string contentFile(const std::string& name);

} // namespace kelvora::test
