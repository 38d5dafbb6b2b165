#pragma once
#include <string>

namespace kelvora {

// Order of the patient list as a practitioner reads it: without regard to case, an accented
// letter beside its base letter (Windows-1252 text). Texts that differ only there keep a fixed
// order by their bytes.
bool readsBefore(const std::string& a, const std::string& b);

} // namespace kelvora
