#pragma once
#include <string>
#include <vector>

namespace kelvora {

// Head lines of "headparm.def" that were not sent because they do not hold ten numbers: each is
// logged, and the user is told once (string 48).
void reportRefusedDefaults(const std::vector<std::string>& lines);

} // namespace kelvora
