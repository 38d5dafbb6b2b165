#pragma once
#include <string>

// The head catalogue file "headinfo.kvd" and the alias file "hb.def", both in the working
// directory.
namespace kelvora {

// Reads "hb.def" then "headinfo.kvd"; missing files leave the tables empty.
void loadHeadCatalogue();
void loadHeadAliases();
// Rewrites "headinfo.kvd" from the catalogue (short names, bi-colour colour letters settled).
// False when it could not be written; the catalogue in memory stays as it is.
bool saveHeadCatalogue();

// The two readers on text already in memory (tests and the loaders).
void parseHeadAliases(const std::string& text);
void parseHeadCatalogue(const std::string& text);

} // namespace kelvora
