/*
 * Converts head names between display form, short name and model code. Normalising strips an
 * expanded name back to its short name: an alias prefix becomes its code, the space after the
 * letter run, the " - " separator, the colour word and the "Laser"/"Array" word are removed.
 * Expanding goes the other way, adding words from the head's light source, taken either by
 * selecting the head or from a given catalogue. Aliases map a TAB-separated display prefix to a
 * model code and are matched in table order.
 */
#include "prescription/head_names.h"

#include <cstring>
#include <optional>

#include "prescription/head_records.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// Model-code letters are "A"-"Z" and "-", so "QX-R" is one run.
bool isCodeLetter(char c) {
    return (c >= 'A' && c <= 'Z') || c == '-';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t letterRun(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && isCodeLetter(s[i])) ++i;
    return i;
}

bool startsAt(const std::string& s, std::size_t at, const char* what) {
    const std::size_t n = std::strlen(what);
    // Checks the bounds first so an out-of-range position gives false rather than an exception.
    return at <= s.size() && s.size() - at >= n && s.compare(at, n, what) == 0;
}

} // namespace

bool isBiColourName(const std::string& name) {
    // Example: "ABCB12R" is bi-colour; "QX-R40" is not.
    return name.size() >= 4 && name[3] == 'B';
}

void replaceQxR160(std::string& name) {
    const auto at = name.find(kQxR160Display);
    // Only the first occurrence is replaced.
    if (at != std::string::npos) name.replace(at, std::strlen(kQxR160Display), kQxR40Display);
}

std::string modelCode(const std::string& name) {
    // Example: "ABCB12R" gives a letter run of "ABCB", then "12", so the code is "ABCB12".
    std::size_t i = letterRun(name);
    while (i < name.size() && isDigit(name[i])) ++i;
    return name.substr(0, i);
}

bool Heads::aliasToDisplay(std::string& name) const {
    std::string tabbed = name;
    // Alias prefixes hold TABs for spaces, so the name is compared in that form.
    for (char& c : tabbed)
        if (c == ' ') c = '\t';
    for (const HeadAlias& alias : headAliases()) {
        const std::string& p = alias.prefix;
        if (p.empty() || p.size() > tabbed.size() || tabbed.compare(0, p.size(), p) != 0) continue;
        // The alias code replaces the matched prefix; the rest is kept from the original name,
        // spaces included.
        name = alias.code + name.substr(p.size());
        if (name.size() > kHeadNameMax) name.resize(kHeadNameMax);
        return true;
    }
    return false;
}

bool Heads::codeToAlias(std::string& name) const {
    const std::string code = modelCode(name);
    if (code.empty()) return false;
    for (const HeadAlias& alias : headAliases()) {
        if (alias.code != code) continue;
        // The whole name becomes the alias prefix (with TABs); any colour letter or other text
        // after the code is dropped.
        name = alias.prefix.substr(0, kHeadNameMax);
        return true;
    }
    return false;
}

std::string Heads::normalised(const std::string& name) const {
    std::string n = name;
    normaliseHeadName(n);
    return n;
}

// Example "QX-R 40 - Red Laser" with no alias: the space after "QX-R" goes, " -" goes, " Red" goes
// because the name is not bi-colour, " Laser" goes, leaving "QX-R40".
void Heads::normaliseHeadName(std::string& text) const {
    replaceQxR160(text);
    std::size_t cursor;
    if (aliasToDisplay(text)) {
        cursor = text.find(' ');
    } else {
        cursor = letterRun(text);
        if (cursor < text.size() && text[cursor] == ' ') text.erase(cursor, 1);
        cursor = text.find(' ', cursor);
    }
    if (cursor == std::string::npos) cursor = text.size();
    // The separator before the colour; written as " - " by the display form.
    if (startsAt(text, cursor, "  -"))
        text.erase(cursor, 3);
    else if (startsAt(text, cursor, " -"))
        text.erase(cursor, 2);
    // " Red" is tried first, so "Infrared" is checked only when no red word follows.
    const bool red = startsAt(text, cursor, " Red");
    const bool infrared = !red && startsAt(text, cursor, " Infrared");
    if (red || infrared) {
        if (isBiColourName(text)) {
            // A bi-colour name is rebuilt as model code plus colour letter; anything after the
            // colour word is dropped.
            text = modelCode(text) + (red ? "R" : "I");
            cursor = text.size();
        } else {
            text.erase(cursor, red ? 4 : 9);
        }
    }
    if (startsAt(text, cursor, " Laser") || startsAt(text, cursor, " Array")) text.erase(cursor, 6);
}

namespace {

// The display form of `text`; `sourceOf` gives the light source of the head a normal name names.
template <typename SourceOf> void expandWith(const Heads& heads, std::string& text, SourceOf sourceOf) {
    // Names under two characters after normalising leave the text untouched.
    std::string s = text;
    heads.normaliseHeadName(s);
    if (s.size() < 2) return;
    const bool bi = isBiColourName(s);
    std::string d = s;
    if (heads.codeToAlias(d)) {
        for (char& c : d)
            if (c == '\t') c = ' ';
    } else {
        const std::size_t run = letterRun(s);
        // A space still following the letter run means the name is not a short name, so only its
        // normal form is stored.
        if (run < s.size() && s[run] == ' ') {
            text = s;
            return;
        }
        // Example: "QX-R40" becomes "QX-R 40 -"; a red laser-diode source adds " Red Laser",
        // giving "QX-R 40 - Red Laser".
        d = s.substr(0, run) + " " + s.substr(run) + (bi ? "" : " -");
    }
    const std::optional<HeadSource> source = sourceOf(s);
    if (source && source->isRed) {
        // A bi-colour name gets the colour word only when its colour letter matches the source.
        if (!bi || s.back() == 'R') d += " Red";
    } else if (source && source->isInfrared) {
        if (!bi || s.back() == 'I') d += " Infrared";
    }
    if (source && source->type == kSourceLaserDiode) d += " Laser";
    if (source && source->type == kSourceLed) d += " Array";
    if (d.size() > kHeadNameMax) d.resize(kHeadNameMax);
    text = d;
}

} // namespace

void Heads::expandHeadName(std::string& text) {
    // This overload changes the selected head and may arm an update; the catalogue overload does
    // neither.
    expandWith(*this, text, [this](const std::string& s) -> std::optional<HeadSource> {
        std::string name = s;
        selectHead(name);
        const auto& source = selectedHead().source;
        if (!source) return std::nullopt;
        return *source;
    });
}

void Heads::expandHeadName(std::string& text, const HeadCatalogue& catalogue) const {
    expandWith(*this, text, [this, &catalogue](const std::string& s) -> std::optional<HeadSource> {
        return sourceOfHeadNamed(s, catalogue);
    });
}

std::string Heads::displayFormOf(const std::string& name) {
    std::string d = name;
    expandHeadName(d);
    // Turns the shared 40 display name back into the 160 one, undoing replaceQxR160.
    if (d == kQxR40Display) d = kQxR160Display;
    return d;
}

} // namespace kelvora
