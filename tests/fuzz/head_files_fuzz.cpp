// Head catalogue and alias files: every field within its limit, and a catalogue written out the
// way the program saves it reads back to the same records. A CR before a line end belongs to the
// line end, so a field that itself ends in CRs comes back with one fewer: fields are compared
// without their trailing CRs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"

using namespace kelvora;

namespace {

std::string withoutTrailingCr(std::string s) {
    while (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

bool sameRecord(const HeadRecord& a, const HeadRecord& b) {
    const std::string HeadRecord::*fields[] = {&HeadRecord::name, &HeadRecord::versionLine,
                                               &HeadRecord::parameterLine, &HeadRecord::crunchLine,
                                               &HeadRecord::sourceLine};
    for (const auto field : fields)
        if (withoutTrailingCr(a.*field) != withoutTrailingCr(b.*field)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Heads heads;
    heads.parseHeadAliases(text);
    for (const HeadAlias& a : heads.headAliases()) {
        FUZZ_CHECK(a.prefix.size() <= kAliasPrefixMax);
        FUZZ_CHECK(a.code.empty() || a.code.size() >= 4);
    }
    heads.parseHeadCatalogue(text);
    const HeadCatalogue first = heads.headCatalogue();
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
    heads.parseHeadCatalogue(saved);
    const HeadCatalogue& again = heads.headCatalogue();
    FUZZ_CHECK(again.count() == first.count());
    for (int i = 0; i < first.count(); ++i) {
        const HeadRecord& a = first.slots[static_cast<std::size_t>(i)];
        const HeadRecord& b = again.slots[static_cast<std::size_t>(i)];
        FUZZ_CHECK(sameRecord(a, b));
    }
    return 0;
}
