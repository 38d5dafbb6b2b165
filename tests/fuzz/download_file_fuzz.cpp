// "DLTREAT.KVD": any bytes decode to whole entries only, never more than the header announces;
// the entries written again decode to the same list, whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "delivery/download_file.h"
#include "fuzz_check.h"

using namespace kelvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DownloadFileContent first = decodeDownloadFile(bytes);
    FUZZ_CHECK(first.entries.size() <= first.count);
    FUZZ_CHECK(!first.whole || first.entries.size() == first.count);
    for (const DownloadEntry& e : first.entries) {
        FUZZ_CHECK(e.name.size() < kDownloadNameField && e.name.find('\0') == std::string::npos);
        FUZZ_CHECK(e.database <= 1);
    }
    const std::string written = encodeDownloadFile(first.stepTotal, first.entries);
    FUZZ_CHECK(written.size() == 4 + first.entries.size() * kDownloadEntrySize);
    const DownloadFileContent again = decodeDownloadFile(written);
    FUZZ_CHECK(again.whole && again.entries == first.entries && again.stepTotal == first.stepTotal);
    return 0;
}
