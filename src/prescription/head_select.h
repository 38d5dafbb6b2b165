#pragma once

namespace kelvora {

struct HeadRecord;
struct HeadSource;

// The figures of a record's light source, from its source line. (Selecting heads is Heads'.)
HeadSource headSourceOf(const HeadRecord& record);

} // namespace kelvora
