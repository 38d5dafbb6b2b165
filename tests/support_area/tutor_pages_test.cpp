/*
 * Tests the tutor page reader and viewer. readTutorPage takes a page as title, picture, previous
 * and next on four lines, then a body whose lines it joins, and it cuts over-long fields. Further
 * tests cover how dialog ids map to help pages, which link names stay inside the tutor folder, and
 * how TutorBook walks pages in a temporary practice folder. There it refuses names and symbolic
 * links that lead outside the tutor folder, treating them like missing files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/paths.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/tutor_pages.h"

using namespace kelvora;

namespace {

// Reads a page from bytes held in memory instead of from a file.
TutorPage parse(const std::string& bytes) {
    std::istringstream in(bytes);
    return readTutorPage(in);
}

struct PageCase {
    const char* what;
    std::string file;
    std::string title, picture, previous, next, body;
};

TEST(TutorPageFile, ReadsAndJoinsByTheRules) {
    // 200 characters, more than the 131 a title keeps.
    const std::string longTitle(200, 'T');
    // 4000 characters, more than any body can hold.
    const std::string longBody(4000, 'b');
    // In these cases the body starts with a blank. A plain line is appended after a blank, with no
    // second blank if one is already there. A line that starts with a blank or a tab, or an empty
    // line, starts a new line. So "Hello\nworld" gives " Hello world" and "One\n\nTwo" gives "
    // One\n\nTwo". Escapes are a backslash with octal digits, or a backslash before any other
    // character, which stands for that character.
    const PageCase cases[] = {
        {"empty links", "Title\n\n\n\nText\n", "Title", "", "", "", " Text"},
        {"links and picture, CR LF", "T\r\npic.bmp\r\nprev.tut\r\nnext.tut\r\nText\r\n", "T", "pic.bmp",
         "prev.tut", "next.tut", " Text"},
        {"words on two lines join with a blank", "T\n\n\n\nHello\nworld\n", "T", "", "", "", " Hello world"},
        {"a line after a blank already there", "T\n\n\n\nHello \nworld\n", "T", "", "", "", " Hello world"},
        {"an indented line starts a new line", "T\n\n\n\nHello\n world\n", "T", "", "", "", " Hello\n world"},
        {"a tab starts a new line too", "T\n\n\n\nItem\n\tone\n", "T", "", "", "", " Item\n\tone"},
        {"an empty line between paragraphs", "T\n\n\n\nOne\n\nTwo\n", "T", "", "", "", " One\n\nTwo"},
        {"octal escape", "T\n\n\n\n\\101\\102C\n", "T", "", "", "", " ABC"},
        {"escaped backslash and other characters", "T\n\n\n\na\\\\b \\n\n", "T", "", "", "", " a\\b n"},
        {"octal escape of a Windows-1252 character", "T\n\n\n\n\\256\n", "T", "", "", "", " \xae"},
        {"escaped NUL is dropped", "T\n\n\n\na\\0b\n", "T", "", "", "", " ab"},
        {"trailing backslash stays", "T\n\n\n\nab\\\n", "T", "", "", "", " ab\\"},
        {"no line end at the end", "T\n\n\n\nlast", "T", "", "", "", " last"},
        {"empty file", "", "", "", "", "", ""},
        {"title only", "Just a title", "Just a title", "", "", "", ""},
        {"over-long title is cut, the next line stays the picture", longTitle + "\npic.bmp\n\n\nx\n",
         longTitle.substr(0, 131), "pic.bmp", "", "", " x"},
        {"over-long link is cut", std::string("T\n\n").append(300, 'p') + "\n\n", "T", "",
         std::string(127, 'p'), "", ""},
        {"over-long body line is cut at 2999", "T\n\n\n\n" + longBody + "\nmore\n", "T", "", "", "",
         std::string(" ").append(longBody, 0, 2997)},
        {"a CR inside a line stays", "T\n\n\n\na\rb\n", "T", "", "", "", " a\rb"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TutorPage p = parse(c.file);
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.picture, c.picture);
        EXPECT_EQ(p.previous, c.previous);
        EXPECT_EQ(p.next, c.next);
        EXPECT_EQ(p.body, c.body);
    }
}

TEST(TutorPageFile, BodyStopsAt2998Characters) {
    std::string file = "T\n\n\n\n";
    // 200 lines of 20 characters, joined by blanks, would come to 4200 characters, well past the
    // limit.
    for (int i = 0; i < 200; ++i) file += "twenty characters ab\n";
    const TutorPage p = parse(file);
    EXPECT_EQ(p.body.size(), kTutorBodyMax);
    // The leading blank, 20 characters and the joining blank make 22.
    EXPECT_EQ(p.body.substr(0, 22), " twenty characters ab ");
}

TEST(TutorPageFile, HugeFileIsReadOnlyAsFarAsTheBodyNeeds) {
    // A body of endless short lines must not be read to the end: the stream reports how far.
    std::string file = "T\n\n\n\n";
    // 100000 lines make a 200000-byte stream. At two body characters per line, the body is full
    // after about 1500 lines, some 3000 bytes, so less than 10000 bytes should be read.
    for (int i = 0; i < 100000; ++i) file += "x\n";
    std::istringstream in(file);
    const TutorPage p = readTutorPage(in);
    EXPECT_EQ(p.body.size(), kTutorBodyMax);
    EXPECT_LT(static_cast<std::size_t>(in.tellg()), 10000u);
}

TEST(TutorHelpPages, KeysByDialog) {
    const std::pair<int, const char*> keys[] = {
        {114, "kelvora\\download.tut"}, {116, "kelvora\\config.tut"},  {118, "kelvora\\treatmnt.tut"},
        {119, "kelvora\\params.tut"},   {120, "kelvora\\factor.tut"},  {121, "kelvora\\patient.tut"},
        {122, "kelvora\\existing.tut"}, {123, "kelvora\\fixed.tut"},   {124, "kelvora\\newtreat.tut"},
        {125, "kelvora\\viewhist.tut"}, {126, "kelvora\\procfg.tut"},  {127, "kelvora\\headcfg.tut"},
        {128, "kelvora\\precfg.tut"},   {130, "kelvora\\comment.tut"}, {131, "kelvora\\histdet.tut"},
        {132, "kelvora\\custedit.tut"}, {134, "kelvora\\editpat.tut"},
    };
    for (const auto& [id, page] : keys) EXPECT_EQ(dialogHelpPage(id), page) << id;
    // Ids without a help page, such as 115 and 129, give an empty name.
    EXPECT_EQ(dialogHelpPage(115), "");
    EXPECT_EQ(dialogHelpPage(129), "");
    EXPECT_EQ(dialogHelpPage(0), "");
}

TEST(TutorLinks, StayInsideTheTutorFolder) {
    // A confined name is relative and never climbs out through ".." as a whole path part;
    // "a..b.tut" passes because its dots are inside a name. Rooted paths, drive letters, UNC
    // names, the empty name and a name holding NUL all fail. The NUL case is built with an
    // explicit length, so the bytes after the NUL belong to the name.
    const std::pair<std::string, bool> names[] = {
        {"kelvora\\knee.tut", true},
        {"kelvora/knee.tut", true},
        {"page.tut", true},
        {"a..b.tut", true},
        {"", false},
        {"..\\patients\\patients.kvd", false},
        {"kelvora\\..\\..\\kelvora.INI", false},
        {"kelvora/../../x", false},
        {"..", false},
        {"kelvora\\..", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"\\\\server\\share\\x.tut", false},
        {"C:\\x.tut", false},
        {"c:x.tut", false},
        {std::string("a.tut\0/../x", 11), false},
    };
    for (const auto& [name, confined] : names) EXPECT_EQ(tutorNameConfined(name), confined) << name;
}

// A practice folder with a tutor folder of three linked pages, and a secret file beside it.
struct TutorFolder {
    // The temporary folder is the working directory, so the book's relative "tutor\..." paths
    // resolve inside it.
    test::TempWorkDir dir;
    // Catches the error boxes that failed loads show.
    test::ScriptedPrompter prompter;
    TutorFolder() {
        std::filesystem::create_directories(dir.file("tutor/kelvora"));
        // one.tut leads on to two, two goes back to one and on to three, and three goes back to
        // two; only two names a picture.
        test::writeFile(dir.file("tutor/kelvora/one.tut"), "One\n\n\nkelvora\\two.tut\nFirst page\n");
        test::writeFile(dir.file("tutor/kelvora/two.tut"),
                        "Two\nkelvora\\pic.bmp\nkelvora\\one.tut\nkelvora\\three.tut\nSecond page\n");
        test::writeFile(dir.file("tutor/kelvora/three.tut"), "Three\n\nkelvora\\two.tut\n\nThird page\n");
        test::writeFile(dir.file("secret.txt"), "Secret\n\n\n\nnot for the viewer\n");
        // escape.tut names ..\secret.txt as both its picture and its previous page, so both
        // refusals can be checked.
        test::writeFile(dir.file("tutor/kelvora/escape.tut"),
                        "Escape\n..\\secret.txt\n..\\secret.txt\n\nx\n");
    }
};

TEST(TutorBook, WalksNextAndPreviousAndFollowsTheLinkEvenWhenItFails) {
    TutorFolder f;
    TutorBook book;
    // A new book starts at the page kelvora\kelvora.tut.
    EXPECT_EQ(book.currentPage(), "kelvora\\kelvora.tut");
    book.setTutorPage("kelvora\\one.tut");
    // loadTutorPage gives nullopt on success and the path that failed otherwise. 0 reloads the
    // current name, and +1 and -1 follow the shown page's next and previous links.
    ASSERT_EQ(book.loadTutorPage(0), std::nullopt);
    EXPECT_EQ(book.page().title, "One");
    EXPECT_FALSE(book.hasPrevious());
    EXPECT_TRUE(book.hasNext());
    EXPECT_EQ(book.picturePath(), "");
    ASSERT_EQ(book.loadTutorPage(+1), std::nullopt);
    EXPECT_EQ(book.page().title, "Two");
    EXPECT_EQ(book.picturePath(), nativePath("tutor\\kelvora\\pic.bmp"));
    ASSERT_EQ(book.loadTutorPage(+1), std::nullopt);
    EXPECT_EQ(book.page().title, "Three");
    EXPECT_FALSE(book.hasNext());
    ASSERT_EQ(book.loadTutorPage(-1), std::nullopt);
    EXPECT_EQ(book.currentPage(), "kelvora\\two.tut");

    std::filesystem::remove(f.dir.file("tutor/kelvora/three.tut"));
    // With three.tut gone, +1 still moves the current name to three but keeps page two shown, and
    // returns the path that failed.
    EXPECT_EQ(book.loadTutorPage(+1), "tutor\\kelvora\\three.tut");
    EXPECT_EQ(book.currentPage(), "kelvora\\three.tut");
    EXPECT_EQ(book.page().title, "Two") << "the page shown stays";
    // -1 follows the previous link of the page still shown, two, and so reaches one.
    EXPECT_EQ(book.loadTutorPage(-1), std::nullopt);
    EXPECT_EQ(book.page().title, "One");
}

TEST(TutorBook, MissingPageShowsString9TitledWithThePathAndLogs) {
    TutorFolder f;
    TutorBook book;
    book.setTutorPage("kelvora\\none.tut");
    // turnPage also shows the failure in a message box and logs it, then returns false.
    EXPECT_FALSE(book.turnPage(0));
    ASSERT_EQ(f.prompter.count(), 1u);
    const Message m = f.prompter.shown()[0];
    EXPECT_EQ(m.text, "Sorry, this file cannot be opened.");
    EXPECT_EQ(m.caption, "tutor\\kelvora\\none.tut");
    EXPECT_EQ(m.icon, MessageIcon::Error);
    // The log lands in the working directory, which here is the temporary folder.
    EXPECT_NE(test::readFile(f.dir.file("KelvoraError.txt")).find("tutor\\kelvora\\none.tut"),
              std::string::npos);
}

TEST(TutorBook, LinksThatLeaveTheTutorFolderAreRefusedLikeMissingFiles) {
    TutorFolder f;
    TutorBook book;
    for (const std::string name :
         {"..\\secret.txt", "../secret.txt", "/etc/passwd", "C:\\secret.txt", "kelvora", ""}) {
        SCOPED_TRACE(name);
        book.setTutorPage(name);
        if (name.empty()) {
            EXPECT_EQ(book.currentPage(), "kelvora\\kelvora.tut") << "no name: the start page";
            continue;
        }
        // A refused name comes back like a missing file, as "tutor\" plus the name given;
        // "kelvora" is a folder, not a page.
        EXPECT_EQ(book.loadTutorPage(0), "tutor\\" + name);
    }
    book.setTutorPage("kelvora\\escape.tut");
    // The page itself loads; only its links out of the folder are refused.
    ASSERT_EQ(book.loadTutorPage(0), std::nullopt);
    EXPECT_EQ(book.picturePath(), "") << "a picture outside the folder is no picture";
    // The refused previous link leaves escape.tut on show.
    EXPECT_EQ(book.loadTutorPage(-1), "tutor\\..\\secret.txt");
    EXPECT_EQ(book.page().title, "Escape");
}

// Symbolic links inside the tutor folder are judged by where they lead: out of the folder (a file,
// or a folder the name passes through) is refused; another page inside it is fine.
TEST(TutorBook, SymbolicLinksLeadingOutOfTheFolderAreRefused) {
    TutorFolder f;
    namespace fs = std::filesystem;
    std::error_code linkError;
    // The first link also tests whether symbolic links can be made here; the later calls take no
    // error code and would throw on failure.
    fs::create_symlink(f.dir.file("secret.txt"), f.dir.file("tutor/kelvora/passwd.tut"), linkError);
    if (linkError) GTEST_SKIP() << "no symbolic links here (Windows without the privilege, Wine)";
    // tutor/up leads to the practice folder, so "up\secret.txt" passes the name check but resolves
    // outside tutor.
    fs::create_directory_symlink(f.dir.path(), f.dir.file("tutor/up"));
    // A relative link to two.tut stays inside the folder and must load as page Two.
    fs::create_symlink("two.tut", f.dir.file("tutor/kelvora/again.tut"));
    // pic.bmp, the picture two.tut names, now leads to secret.txt.
    fs::create_symlink(f.dir.file("secret.txt"), f.dir.file("tutor/kelvora/pic.bmp"));
    TutorBook book;
    for (const char* name : {"kelvora\\passwd.tut", "up\\secret.txt"}) {
        book.setTutorPage(name);
        EXPECT_EQ(book.loadTutorPage(0), std::string("tutor\\") + name);
    }
    book.setTutorPage("kelvora\\again.tut");
    ASSERT_EQ(book.loadTutorPage(0), std::nullopt);
    EXPECT_EQ(book.page().title, "Two");
    EXPECT_EQ(book.picturePath(), "") << "a picture linked out of the folder is no picture";
}

TEST(TutorBook, LongPageNamesAreCut) {
    TutorBook book;
    book.setTutorPage(std::string(200, 'n'));
    // A 200-character name is cut to kTutorPageNameMax.
    EXPECT_EQ(book.currentPage().size(), kTutorPageNameMax);
}

} // namespace
