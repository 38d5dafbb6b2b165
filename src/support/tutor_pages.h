#pragma once
#include <istream>
#include <optional>
#include <string>

// Help pages ("tutor" pages): small text files under the tutor folder, each with a title, an
// optional picture, links to a previous and a next page, and a body. Text is Windows-1252.
namespace kelvora {

inline constexpr const char* kTutorFolder = "tutor\\";
inline constexpr const char* kDefaultTutorPage = "kelvora\\kelvora.tut";
inline constexpr const char* kMainInfoTutorPage = "kelvora\\maininfo.tut";

// Read limits: the room each line is read with, the terminating NUL included.
inline constexpr std::size_t kTutorTitleRoom = 132;
inline constexpr std::size_t kTutorPictureRoom = 132;
inline constexpr std::size_t kTutorLinkRoom = 128;
inline constexpr std::size_t kTutorBodyLineRoom = 3000;
inline constexpr std::size_t kTutorBodyMax = 2998;
inline constexpr std::size_t kTutorPageNameMax = 127;

// The help page of a dialog by its resource number, "kelvora\<key>.tut"; "" when the dialog has
// no page of its own (the viewer then shows the default page).
std::string dialogHelpPage(int resourceId);

// True when `name` stays inside the tutor folder: not empty, relative (no leading "\" or "/",
// no drive letter), no ".." part and no NUL. Anything else is treated as a missing file. The
// viewer also checks where the name resolves to, so that a link cannot lead out of the folder.
bool tutorNameConfined(const std::string& name);

struct TutorPage {
    std::string title;
    std::string picture; // relative to the tutor folder; "" when the page has none
    std::string previous;
    std::string next;
    std::string body;
};

// Reads a page file: lines end with LF (a CR before it is dropped); each line is cut at its read
// limit and the rest of it skipped; the body lines are joined and unescaped.
TutorPage readTutorPage(std::istream& in);

// Appends one raw body line to `body` by the joining rules: an empty line gives an empty line
// between paragraphs, a line starting with white space starts a new line, any other line follows
// after one blank. "\<digits>" is the character with that octal code, "\x" is x.
void appendTutorBodyLine(std::string& body, const std::string& line);

// The viewer's state: the current page name and the page last loaded.
class TutorBook {
public:
    explicit TutorBook(std::string folder = kTutorFolder);

    // "" selects the default page; longer names are cut to kTutorPageNameMax characters.
    void setTutorPage(const std::string& name);
    const std::string& currentPage() const { return current_; }

    // direction +1 follows the next link, -1 the previous one, 0 reloads the current page; the
    // current name follows the link even when its file then fails. Returns nothing on success,
    // else the path that failed ("tutor\..."). On failure the page shown before stays.
    std::optional<std::string> loadTutorPage(int direction);

    // loadTutorPage, and on failure string 9 titled with the failing path (and a log entry).
    bool turnPage(int direction);

    const TutorPage& page() const { return page_; }
    // The native path of the page's picture; "" when it names none or leaves the tutor folder
    // (also through a link).
    std::string picturePath() const;
    bool hasPrevious() const { return !page_.previous.empty(); }
    bool hasNext() const { return !page_.next.empty(); }

private:
    std::string resolvedInside(const std::string& name) const;

    std::string folder_;
    std::string current_;
    TutorPage page_;
};

} // namespace kelvora
