#pragma once
#include <string>
#include <vector>

#include "support/page_output.h"

namespace kelvora {

// The history printouts' pen on a PageOutput: the current line position in twips (y upward,
// so it goes negative down the page), the usable area of the page, and the page breaks that
// begin every following page with "Patient History continued...".
//
// No text passes the margins: half an inch from the paper's right and bottom edges (the right
// margin that the comments' usable width leaves) or the printer's own unprintable edge, whichever
// is wider. A line that would pass the right margin is broken onto the next line at the same x.
class PageWriter {
public:
    PageWriter(PageOutput& out, std::string face);

    int usableHeight() const { return usableHeight_; }
    int centreX() const { return centreX_; }
    // Room left on the page below the current position.
    int remaining() const { return usableHeight_ + y; }
    // Twips from the paper's left edge to the right margin, and from its top to the bottom margin.
    int rightMargin() const { return right_; }
    int bottomMargin() const { return bottom_; }

    void font(int points);
    // Width of `text` in the selected font.
    int width(const std::string& text) const;
    // Twips from one line to the next in the selected font: (points + 2) × 20.
    int lineHeight() const { return (points_ + 2) * 20; }

    // `text` as it is printed at x: one line per line feed (a carriage return before one is
    // dropped), each broken at blanks where it would pass the right margin (centred text: either
    // margin).
    std::vector<std::string> fit(int x, const std::string& text, PageAlign align = PageAlign::Left) const;
    // Fields joined by two blanks, broken between fields where the line would pass the right margin.
    std::vector<std::string> fitFields(int x, const std::vector<std::string>& fields) const;
    // Prints `lines` from `top` down at x; returns the position one line below the last.
    int linesOut(int x, int top, const std::vector<std::string>& lines, PageAlign align = PageAlign::Left);
    // Prints `text` as fitted at (x, top); returns the position one line below its last line.
    int textOut(int x, int top, const std::string& text, PageAlign align = PageAlign::Left);

    // Breaks the page when the current position has reached the usable height.
    void breakIfFull();
    // Breaks the page when `height` twips from the current position would pass the bottom margin
    // (a block taller than a page is begun where it is).
    void makeRoom(int height);
    // Ends the page and begins the next with the continuation line; the font stays.
    void continuePage();
    // Ends the page and begins a blank one at the top.
    void blankPage();

    int y = 0;

private:
    PageOutput& out_;
    std::string face_;
    int points_ = 12;
    int usableHeight_;
    int centreX_;
    int left_;
    int right_;
    int bottom_;
};

} // namespace kelvora
