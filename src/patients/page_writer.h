#pragma once
#include <string>
#include <vector>

#include "support/page_output.h"

namespace kelvora {

// The history printouts' pen on a PageOutput: the current line position in twips (y upward,
// so it goes negative down the page), the usable area of the page, and the page breaks that
// begin every following page with "Patient History continued...".
class PageWriter {
public:
    PageWriter(PageOutput& out, std::string face);

    int usableWidth() const { return usableWidth_; }
    int usableHeight() const { return usableHeight_; }
    int centreX() const { return centreX_; }
    // Room left on the page below the current position.
    int remaining() const { return usableHeight_ + y; }

    void font(int points);
    // Prints `text` at (x, top), one line per line feed (a carriage return before one is
    // dropped), in the selected font; returns the position (points + 2) × 20 twips lower per line.
    int textOut(int x, int top, const std::string& text, PageAlign align = PageAlign::Left);
    // Breaks the page when the current position has reached the usable height.
    void breakIfFull();
    // Ends the page and begins the next with the continuation line; the font stays.
    void continuePage();
    // Ends the page and begins a blank one at the top.
    void blankPage();
    // `text` cut into lines no wider than `width` in the selected font, words kept whole where
    // they fit.
    std::vector<std::string> wrap(const std::string& text, int width) const;

    int y = 0;

private:
    PageOutput& out_;
    std::string face_;
    int points_ = 12;
    int usableWidth_;
    int usableHeight_;
    int centreX_;
};

} // namespace kelvora
