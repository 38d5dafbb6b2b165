#pragma once
#include <string>

// One page-producing device for the printouts (history, prescription details, head details).
// Printouts lay their pages out in twips (1440 per inch) from the top-left corner of the page, with
// y growing upward, so lines further down have more negative y. An implementation converts to its
// device units once; the printouts never see a device. Text is Windows-1252, as everywhere in core.
namespace kelvora {

enum class PageAlign { Left, Centre };

// A rectangle of the page in twips from its top-left corner, y downward (all values positive).
struct PageArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class PageOutput {
public:
    virtual ~PageOutput() = default;

    // The page's size in millimetres, as the device reports it; printouts derive their usable area.
    virtual int pageWidthMm() const = 0;
    virtual int pageHeightMm() const = 0;
    // The part of the page the device can mark: the paper less the margins a printer cannot reach.
    virtual PageArea printableArea() const = 0;

    // Selects the font for the following text; a face the machine lacks falls back to a close one.
    virtual void selectFont(const std::string& face, int points) = 0;
    // One line of text at (x, y); with Centre, x is the horizontal centre of the text.
    virtual void text(int xTwips, int yTwips, const std::string& line, PageAlign align = PageAlign::Left) = 0;
    // Width of `line` in the selected font at the device's resolution, rounded up, so that a text
    // measured to fit does fit.
    virtual int textWidthTwips(const std::string& line) const = 0;

    // Ends the current page and starts the next; the selected font stays selected.
    virtual void newPage() = 0;
};

} // namespace kelvora
