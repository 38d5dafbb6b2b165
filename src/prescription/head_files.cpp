/*
 * Reads and writes the head alias file and the head catalogue file. Parsing fills fixed-size
 * tables from a LineReader with a 198-character line limit and stops when a table is full. Saving
 * first normalises each record's name and settles bi-colour names by the colour of the selected
 * source. It then writes every record as five newline-terminated lines and replaces the file.
 */
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/text_lines.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr std::size_t kLineRoom = 198; // a 200-byte buffer holds the line, its end and the NUL
constexpr std::size_t kAliasSpaceWithin = 20;

// A name line is longer than 4 characters and does not start with a tab; anything else counts as a
// detail line.
bool isNameLine(const std::string& line) {
    return line.size() > 4 && line[0] != '\t';
}

} // namespace

void Heads::parseHeadAliases(const std::string& text) {
    HeadAliasTable& table = shared_.aliases;
    table = HeadAliasTable{};
    LineReader reader(text);
    std::string line;
    std::size_t slot = 0;
    // Lines shorter than 2 characters, comment lines and lines with no space within the first 20
    // characters take no slot. A space before index 4 uses up a slot but leaves it empty.
    while (slot < table.size() && reader.next(line, kLineRoom)) {
        if (line.size() < 2 || line[0] == '#') continue;
        const auto space = line.find(' ');
        if (space == std::string::npos || space >= kAliasSpaceWithin) continue;
        HeadAlias& alias = table[slot++];
        if (space < 4) continue; // takes its slot but defines nothing
        alias.code = line.substr(0, space);
        // The prefix is cut to kAliasPrefixMax characters.
        alias.prefix = line.substr(space + 1, kAliasPrefixMax);
    }
}

void Heads::parseHeadCatalogue(const std::string& text) {
    HeadCatalogue& cat = headCatalogue();
    cat = HeadCatalogue{};
    LineReader reader(text);
    std::string line;
    // have records whether line holds a line that has been read but not yet used; this allows one
    // line of lookahead.
    bool have = reader.next(line, kLineRoom);
    std::size_t slot = 0;
    while (have && slot < cat.slots.size()) {
        if (!isNameLine(line)) {
            have = reader.next(line, kLineRoom);
            continue;
        }
        HeadRecord& rec = cat.slots[slot];
        rec.name = line.substr(0, kHeadNameMax);
        // The four detail lines follow; a missing one stays empty rather than taking the next
        // head's name line.
        std::string* fields[] = {&rec.versionLine, &rec.parameterLine, &rec.crunchLine, &rec.sourceLine};
        have = reader.next(line, kLineRoom);
        for (std::string* field : fields) {
            if (!have || isNameLine(line)) break;
            *field = line.substr(0, field == &rec.versionLine ? kVersionLineMax : kHeadLineMax);
            have = reader.next(line, kLineRoom);
        }
        ++slot;
    }
    // Display names only once every record is in: working them out must not select heads, add
    // placeholders between the records or ask the unit about names the file made up.
    for (std::size_t i = 0; i < slot; ++i) {
        HeadRecord& rec = cat.slots[i];
        std::string display = rec.name;
        expandHeadName(display, cat);
        // The expanded kQxR40Display name is shown as kQxR160Display.
        if (display == kQxR40Display) display = kQxR160Display;
        rec.displayName = display;
    }
}

void Heads::loadHeadAliases() {
    std::string text;
    readTextFile(LoadString(73), text);
    parseHeadAliases(text);
}

void Heads::loadHeadCatalogue() {
    loadHeadAliases();
    std::string text;
    readTextFile(LoadString(67), text);
    parseHeadCatalogue(text);
}

bool Heads::saveHeadCatalogue() {
    HeadCatalogue& cat = headCatalogue();
    std::string out;
    const int n = cat.count();
    for (int i = 0; i < n; ++i) {
        HeadRecord& rec = cat.slots[static_cast<std::size_t>(i)];
        normaliseHeadName(rec.name);
        const char last = rec.name.empty() ? '\0' : rec.name.back();
        // A bi-colour name ending in a digit or 'Z' becomes its model code plus "R" for a red
        // source or "I" for an infrared one. A head with neither source keeps its name.
        if (isBiColourName(rec.name) && ((last >= '0' && last <= '9') || last == 'Z')) {
            std::string selected = rec.name;
            selectHead(selected);
            const auto& source = selectedHead().source;
            std::string settled = modelCode(rec.name);
            if (source && source->isRed)
                settled += "R";
            else if (source && source->isInfrared)
                settled += "I";
            else
                settled = rec.name;
            rec.name = settled;
            std::string display = settled;
            expandHeadName(display);
            rec.displayName = display;
        }
        // Empty detail lines are still written, so each record keeps its five lines.
        for (const std::string* line :
             {&rec.name, &rec.versionLine, &rec.parameterLine, &rec.crunchLine, &rec.sourceLine}) {
            out += *line;
            out += '\n';
        }
    }
    // Returns true only when replaceFileContent returns 0.
    return replaceFileContent(LoadString(67), out) == 0;
}

} // namespace kelvora
