/*
 * Keeps a print position y that starts at 0 and goes negative as each printed line moves it down
 * by lineHeight. The constructor settles the margins once, and fit and fitFields break text to
 * them. The page-break methods start a new page and reset y. continuePage saves the caller's font
 * and restores it around the 12-point continuation line.
 */
#include "patients/page_writer.h"

#include <algorithm>
#include <utility>

#include "support/line_breaks.h"

namespace kelvora {
namespace {

// The printouts' own rough millimetre, which their usable area is given in.
constexpr int kTwipsPerMm = 57;
constexpr int kMargin = 720;

int paperTwips(int mm) {
    // Uses 1440 twips per inch over 25.4 mm: a 210 mm width gives 210 × 14400 / 254 = 11905 twips.
    return static_cast<int>(static_cast<long long>(mm) * 14400 / 254);
}

} // namespace

PageWriter::PageWriter(PageOutput& out, std::string face)
    : out_(out), face_(std::move(face)), usableHeight_(out.pageHeightMm() * kTwipsPerMm - 1440),
      centreX_(out.pageWidthMm() * kTwipsPerMm / 2) {
    const PageArea printable = out.printableArea();
    left_ = std::max(printable.left, kMargin);
    right_ = std::min(printable.right, paperTwips(out.pageWidthMm()) - kMargin);
    bottom_ = std::min(printable.bottom, paperTwips(out.pageHeightMm()) - kMargin);
}

void PageWriter::font(int points) {
    points_ = points;
    out_.selectFont(face_, points);
}

int PageWriter::width(const std::string& text) const {
    return out_.textWidthTwips(text);
}

std::vector<std::string> PageWriter::fit(int x, const std::string& text, PageAlign align) const {
    // A centred line spreads equally both ways, so its room is twice the distance to the nearer
    // margin: at x 6000 with margins 720 and 11185 it is 2 × 5185 = 10370.
    const int room = align == PageAlign::Centre ? 2 * std::min(x - left_, right_ - x) : right_ - x;
    return wrapText(out_, text, room);
}

std::vector<std::string> PageWriter::fitFields(int x, const std::vector<std::string>& fields) const {
    return joinFields(out_, fields, right_ - x);
}

int PageWriter::linesOut(int x, int top, const std::vector<std::string>& lines, PageAlign align) {
    for (const std::string& line : lines) {
        out_.text(x, top, line, align);
        top -= lineHeight();
    }
    return top;
}

int PageWriter::textOut(int x, int top, const std::string& text, PageAlign align) {
    return linesOut(x, top, fit(x, text, align), align);
}

void PageWriter::breakIfFull() {
    if (-y >= usableHeight_) continuePage();
}

void PageWriter::makeRoom(int height) {
    constexpr int kTopOfContinuedPage = -1080 - 280;
    // Breaks only once the position is below the top of a continued page, so a block begun at that
    // top is printed where it is instead of breaking again.
    if (y - height < -bottom_ && y < kTopOfContinuedPage) continuePage();
}

void PageWriter::continuePage() {
    out_.newPage();
    const int points = points_;
    font(12);
    textOut(centreX_, -1080, "Patient History continued...", PageAlign::Centre);
    font(points);
    y = -1080 - 280;
}

void PageWriter::blankPage() {
    out_.newPage();
    y = 0;
}

} // namespace kelvora
