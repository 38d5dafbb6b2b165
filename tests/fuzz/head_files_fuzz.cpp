// Head catalogue and alias files: every field within its limit, and a catalogue written out the
// way the program saves it reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "prescription/head_files.h"
#include "prescription/head_records.h"

using namespace kelvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    parseHeadAliases(text);
    for (const HeadAlias& a : headAliases()) {
        FUZZ_CHECK(a.prefix.size() <= kAliasPrefixMax);
        FUZZ_CHECK(a.code.empty() || a.code.size() >= 4);
    }
    parseHeadCatalogue(text);
    const HeadCatalogue first = headCatalogue();
    std::string saved;
    for (int i = 0; i < first.count(); ++i) {
        const HeadRecord& r = first.slots[static_cast<std::size_t>(i)];
        FUZZ_CHECK(r.name.size() <= kHeadNameMax && r.name.size() > 4 && r.name[0] != '\t');
        FUZZ_CHECK(r.versionLine.size() <= kVersionLineMax);
        for (const std::string* line : {&r.parameterLine, &r.crunchLine, &r.sourceLine})
            FUZZ_CHECK(line->size() <= kHeadLineMax);
        for (const std::string* line :
             {&r.name, &r.versionLine, &r.parameterLine, &r.crunchLine, &r.sourceLine})
            saved += *line + "\n";
    }
    parseHeadCatalogue(saved);
    const HeadCatalogue& again = headCatalogue();
    FUZZ_CHECK(again.count() == first.count());
    for (int i = 0; i < first.count(); ++i) {
        const HeadRecord& a = first.slots[static_cast<std::size_t>(i)];
        const HeadRecord& b = again.slots[static_cast<std::size_t>(i)];
        FUZZ_CHECK(a.name == b.name && a.versionLine == b.versionLine && a.parameterLine == b.parameterLine &&
                   a.crunchLine == b.crunchLine && a.sourceLine == b.sourceLine);
    }
    return 0;
}
