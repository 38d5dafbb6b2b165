// The catalogue line scan (64 bytes at a time, lines skipped by filter) against the plain rule,
// one line at a time: a line ends with "\n" or "\r\n", and a line longer than the room is passed
// in pieces. The file path (read through a window) and the memory path agree with it too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/line_scan.h"
#include "fuzz_check.h"
#include "scratch_file.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;

Lines plainLines(const std::string& text, std::size_t room) {
    Lines out;
    std::size_t s = 0;
    while (s < text.size()) {
        const std::size_t nl = text.find('\n', s);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        std::size_t textEnd = nl == std::string::npos ? text.size() : nl;
        if (nl != std::string::npos && textEnd > s && text[textEnd - 1] == '\r') --textEnd;
        while (textEnd - s > room) {
            out.emplace_back(text.substr(s, room), s + room);
            s += room;
        }
        out.emplace_back(text.substr(s, textEnd - s), end);
        s = end;
    }
    return out;
}

template <typename Filter>
Lines scanned(const kelvora::LineSource& source, std::size_t room, const Filter& filter) {
    Lines out;
    kelvora::forEachSourceLine(source, 0, room, filter, [&](std::string_view line, std::size_t after) {
        out.emplace_back(std::string(line), after);
        return true;
    });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t room = 1 + data[0] % 200;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Lines expected = plainLines(text, room);

    kelvora::CatalogueStream memory;
    memory.openText(text);
    FUZZ_CHECK(scanned(memory.source(), room, kelvora::AnyLine{}) == expected);

    // A filter may only skip lines it rules out: every line it lets through is a plain line.
    Lines tabless;
    for (const auto& l : expected)
        if (l.first.empty() || l.first[0] != '\t') tabless.push_back(l);
    const Lines filtered = scanned(memory.source(), room, kelvora::NotTabAt<0>{});
    for (const auto& l : tabless) {
        bool found = false;
        for (const auto& f : filtered) found = found || f == l;
        FUZZ_CHECK(found);
    }
    for (const auto& f : filtered) {
        bool found = false;
        for (const auto& l : expected) found = found || f == l;
        FUZZ_CHECK(found);
    }

    const ScratchFile scratch("kelvora-fuzz-catalogue-", text);
    kelvora::CatalogueStream file;
    if (!scratch.path().empty() && file.open(scratch.path()))
        FUZZ_CHECK(scanned(file.source(), room, kelvora::AnyLine{}) == expected);
    file.close();
    return 0;
}
