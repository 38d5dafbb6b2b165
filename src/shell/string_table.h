#pragma once
#include <string>

namespace kelvora {

// The text of string-table entry `id` (Windows-1252), or "" when there is no such entry.
// Safe to call from any thread.
std::string LoadString(int id);
bool hasString(int id);

} // namespace kelvora
