// The help pages shipped in content/tutor: every page the program or the sample catalogues name
// is there, and the pages' own links and pictures lead somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/temp_dir.h"
#include "support/tutor_pages.h"

using namespace kelvora;

namespace {

// A preprocessor definition naming the folder whose content these tests read.
const std::string kContent = KELVORA_CONTENT_DIR;

// Tutor names use backslashes; they become slashes before joining, so "kelvora\knee.tut" becomes
// "<content>/tutor/kelvora/knee.tut".
std::string contentPath(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return kContent + "/tutor/" + name;
}

// The tutor link of every entry: the line after the header that follows a category C line.
std::set<std::string> catalogueLinks(const std::string& file) {
    // Splits on LF and drops a trailing CR, so CR LF catalogues read the same.
    std::istringstream in(test::readFile(kContent + "/" + file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::set<std::string> links;
    // i + 2 < size keeps the link line in range, so a category line less than two lines from the
    // end is skipped.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Only lines starting with exactly two tabs are category lines; lines with three or more
        // tabs are skipped.
        if (l.rfind("\t\t", 0) != 0 || l.rfind("\t\t\t", 0) == 0) continue;
        // The first three characters of the link line are dropped as a prefix; a line of three
        // characters or fewer gives an empty link, which is not kept.
        const std::string link = lines[i + 2].substr(std::min<std::size_t>(3, lines[i + 2].size()));
        if (!link.empty()) links.insert(link);
    }
    return links;
}

void expectPage(const std::string& name) {
    SCOPED_TRACE(name);
    // Catalogue names must also pass the same confinement check the viewer uses.
    ASSERT_TRUE(tutorNameConfined(name));
    const std::string path = contentPath(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    std::ifstream in(path, std::ios::binary);
    const TutorPage page = readTutorPage(in);
    EXPECT_FALSE(page.title.empty());
    EXPECT_FALSE(page.body.empty());
    // A body that reaches kTutorBodyMax has been cut by the reader.
    EXPECT_LT(page.body.size(), kTutorBodyMax) << "the body would be cut";
}

TEST(TutorContent, EveryCatalogueLinkHasItsPage) {
    std::set<std::string> links = catalogueLinks("treatmnt.kvd");
    links.merge(catalogueLinks("treatmntbc.kvd"));
    EXPECT_GE(links.size(), 20u) << "the sample catalogues name their pages";
    for (const std::string& link : links) expectPage(link);
}

TEST(TutorContent, EveryDialogKeyAndTheMainPagesHaveTheirPages) {
    expectPage(kDefaultTutorPage);
    expectPage(kMainInfoTutorPage);
    // Ids with no help page give an empty name and are skipped.
    for (int id = 114; id <= 134; ++id)
        if (const std::string page = dialogHelpPage(id); !page.empty()) expectPage(page);
}

TEST(TutorContent, PagesLinkToPagesAndShowBitmaps) {
    int pictures = 0;
    // Every .tut file is parsed, whether or not anything links to it, and its previous and next
    // links must open.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent + "/tutor")) {
        if (entry.path().extension() != ".tut") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const TutorPage page = readTutorPage(in);
        for (const std::string& link : {page.previous, page.next})
            if (!link.empty()) expectPage(link);
        if (page.picture.empty()) continue;
        ++pictures;
        ASSERT_TRUE(tutorNameConfined(page.picture));
        const std::string bmp = test::readFile(contentPath(page.picture));
        // Only the BM signature is checked, not whether the bitmap is whole.
        EXPECT_EQ(bmp.substr(0, 2), "BM") << page.picture;
    }
    EXPECT_GE(pictures, 3);
}

} // namespace
