/*
 * Reads help pages from text files and keeps the viewer's place among them. readTutorPage takes
 * four header lines, then joins the body lines through appendTutorBodyLine and unescape, and
 * readLine cuts each line to its room. TutorBook holds the current page name and the last page
 * read. loadTutorPage first moves the name along a link, then opens a file only when
 * resolvedInside places it inside the tutor folder.
 */
#include "support/tutor_pages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

struct HelpKey {
    int resourceId;
    const char* key;
};
constexpr HelpKey kHelpKeys[] = {
    {114, "download"}, {116, "config"},   {118, "treatmnt"}, {119, "params"},   {120, "factor"},
    {121, "patient"},  {122, "existing"}, {123, "fixed"},    {124, "newtreat"}, {125, "viewhist"},
    {126, "procfg"},   {127, "headcfg"},  {128, "precfg"},   {130, "comment"},  {131, "histdet"},
    {132, "custedit"}, {134, "editpat"},
};

bool isWhite(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One line of at most room - 1 characters; the rest of a longer line is skipped. False at the end
// of the file with nothing read.
bool readLine(std::istream& in, std::size_t room, std::string& out) {
    out.clear();
    std::size_t length = 0;
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') break;
        // Up to room characters are kept, one more than the result may hold, so a CR in that last
        // place can still be found and dropped; length counts every character, so a cut line is
        // told apart.
        if (out.size() < room) out.push_back(static_cast<char>(c));
        ++length;
    }
    // Only a carriage return that really ended the line is a line end.
    if (length == out.size() && !out.empty() && out.back() == '\r') out.pop_back();
    // With room 128: 127 characters plus CR give 127 characters; 128 plain characters are cut to
    // 127; a 130-character line ending in CR is cut to 127 with no CR test.
    if (out.size() > room - 1) out.resize(room - 1);
    // An empty line also returns true, and a last line without LF is still returned.
    return any;
}

std::string unescape(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out.push_back(line[i]);
            continue;
        }
        ++i;
        // A backslash before a non-digit yields that character, so a doubled backslash gives one.
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            out.push_back(line[i]);
            continue;
        }
        unsigned value = 0;
        // Takes every following digit and keeps the low eight bits at each step: "\12" gives 1*8+2
        // = 10, "\777" gives 255.
        for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
            value = (value * 8 + static_cast<unsigned>(line[i] - '0')) & 0xFFu;
        // Steps back onto the last digit, because the outer ++i moves past it.
        --i;
        // A NUL would end the text where the file does not.
        if (value != 0) out.push_back(static_cast<char>(value));
    }
    return out;
}

} // namespace

std::string dialogHelpPage(int resourceId) {
    for (const HelpKey& k : kHelpKeys)
        if (k.resourceId == resourceId) return std::string("kelvora\\") + k.key + ".tut";
    return {};
}

bool tutorNameConfined(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    // Splits on both separators, and only a part that is exactly ".." fails: "a/../b" is refused,
    // "..." is allowed.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

void appendTutorBodyLine(std::string& body, const std::string& line) {
    if (line.empty()) {
        body += "\n\n";
    } else if (isWhite(line[0])) {
        body += '\n';
        body += unescape(line);
    } else {
        // An empty body also gets the blank, so a page whose body starts with such a line starts
        // with a space.
        if (body.empty() || (body.back() != ' ' && body.back() != '\n')) body += ' ';
        body += unescape(line);
    }
    if (body.size() > kTutorBodyMax) body.resize(kTutorBodyMax);
}

TutorPage readTutorPage(std::istream& in) {
    TutorPage page;
    readLine(in, kTutorTitleRoom, page.title);
    readLine(in, kTutorPictureRoom, page.picture);
    readLine(in, kTutorLinkRoom, page.previous);
    readLine(in, kTutorLinkRoom, page.next);
    std::string line;
    while (page.body.size() < kTutorBodyMax && readLine(in, kTutorBodyLineRoom, line))
        appendTutorBodyLine(page.body, line);
    return page;
}

TutorBook::TutorBook(std::string folder) : folder_(std::move(folder)), current_(kDefaultTutorPage) {}

void TutorBook::setTutorPage(const std::string& name) {
    current_ = name.empty() ? std::string(kDefaultTutorPage) : name.substr(0, kTutorPageNameMax);
}

// The native path of `name` when what it resolves to (every link followed) lies inside the tutor
// folder, also resolved; "" otherwise. A link in the folder may lead elsewhere inside it, never out.
std::string TutorBook::resolvedInside(const std::string& name) const {
    if (!tutorNameConfined(name)) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string folder = nativePath(folder_);
    const fs::path root = fs::canonical(folder.empty() ? "." : folder, ec);
    if (ec) return {};
    const fs::path file = fs::weakly_canonical(nativePath(folder_ + name), ec);
    if (ec) return {};
    // Compared part by part, not as text: root /p/tutor accepts /p/tutor/kelvora/a.tut but not
    // /p/tutorx/a.tut, and it refuses the folder itself because the file needs a part beyond the
    // root.
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || fileAt == file.end()) return {};
    return nativePath(folder_ + name);
}

std::optional<std::string> TutorBook::loadTutorPage(int direction) {
    // The link comes from the page loaded before. An empty link fails, because the confined check
    // refuses empty names.
    if (direction > 0) current_ = page_.next;
    if (direction < 0) current_ = page_.previous;
    const std::string path = folder_ + current_;
    const std::string native = resolvedInside(current_);
    if (native.empty()) return path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(native, ec)) return path;
    std::ifstream in(native, std::ios::binary);
    if (!in) return path;
    // page_ is replaced only once the file is open, so any earlier failure leaves it as it was.
    page_ = readTutorPage(in);
    return std::nullopt;
}

bool TutorBook::turnPage(int direction) {
    const std::optional<std::string> failed = loadTutorPage(direction);
    if (!failed) return true;
    ErrorLog(0, "Tutor", "Cannot open " + *failed);
    showMessage(LoadString(9), *failed, MessageIcon::Error);
    return false;
}

std::string TutorBook::picturePath() const {
    return resolvedInside(page_.picture);
}

} // namespace kelvora
