#pragma once
#include <cstddef>
#include <string>

namespace kelvora {

// The history folder as a prefix ending with a separator, as stored ("patients\"); file names
// are formed with room for `maxLen` characters.
std::string historyFolder(std::size_t maxLen = 199);
// The index file's native path.
std::string indexPath();

// Why a deletion (PatientSession::deleteEntry) left everything as it was.
enum class DeleteRefusal { None, IndexBusy, PatientOpen, Failed };

} // namespace kelvora
