#include "patients/page_writer.h"

#include <utility>

namespace kelvora {
namespace {

constexpr int kTwipsPerMm = 57;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

PageWriter::PageWriter(PageOutput& out, std::string face)
    : out_(out), face_(std::move(face)), usableWidth_(out.pageWidthMm() * kTwipsPerMm - 2880),
      usableHeight_(out.pageHeightMm() * kTwipsPerMm - 1440), centreX_(out.pageWidthMm() * kTwipsPerMm / 2) {}

void PageWriter::font(int points) {
    points_ = points;
    out_.selectFont(face_, points);
}

int PageWriter::textOut(int x, int top, const std::string& text, PageAlign align) {
    for (const std::string& line : splitLines(text)) {
        out_.text(x, top, line, align);
        top -= (points_ + 2) * 20;
    }
    return top;
}

void PageWriter::breakIfFull() {
    if (-y >= usableHeight_) continuePage();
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

std::vector<std::string> PageWriter::wrap(const std::string& text, int width) const {
    std::vector<std::string> out;
    for (const std::string& paragraph : splitLines(text)) {
        std::string line;
        std::size_t i = 0;
        if (paragraph.empty()) out.emplace_back();
        while (i < paragraph.size()) {
            const std::size_t space = paragraph.find(' ', i);
            const std::size_t end = space == std::string::npos ? paragraph.size() : space;
            std::string word = paragraph.substr(i, end - i);
            i = end == paragraph.size() ? end : end + 1;
            const std::string joined = line.empty() ? word : line + ' ' + word;
            if (out_.textWidthTwips(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) out.push_back(line);
            // A word wider than the line is cut where it reaches the edge.
            while (word.size() > 1 && out_.textWidthTwips(word) > width) {
                // The longest head that fits, found by halving: a long word costs few measurements.
                std::size_t fit = 1, over = word.size();
                while (over - fit > 1) {
                    const std::size_t mid = fit + (over - fit) / 2;
                    (out_.textWidthTwips(word.substr(0, mid)) <= width ? fit : over) = mid;
                }
                out.push_back(word.substr(0, fit));
                word.erase(0, fit);
            }
            line = word;
        }
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

} // namespace kelvora
