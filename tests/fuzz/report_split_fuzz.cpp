// The reader's split of one message into the reports it holds: every piece is a part of the
// message, and a rejection is never dispatched as a report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "mcu/reader_thread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string message(reinterpret_cast<const char*>(data), size);
    const auto pieces = kelvora::splitReport(message);
    if (message.find("ER0:ERROR COMMAND RECEIVED") != std::string::npos) FUZZ_CHECK(pieces.empty());
    for (const auto& piece : pieces) {
        FUZZ_CHECK(message.find(piece.text) != std::string::npos);
        FUZZ_CHECK(piece.tag.empty() || piece.tag == "ThreadCorrect" || piece.tag == "ThreadReadER");
    }
    return 0;
}
