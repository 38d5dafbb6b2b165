#include "support/line_breaks.h"

#include <string_view>

namespace kelvora {
namespace {

constexpr const char* kFieldGap = "  ";
// A word longer than this is measured by its heads only, so that a text without blanks costs a
// few measurements of one line's length per line instead of its whole length each time.
constexpr std::size_t kLongWord = 256;

class Breaker {
public:
    Breaker(const PageOutput& out, int width, std::vector<std::string>& lines)
        : out_(out), width_(width), space_(measure(" ")), lines_(lines) {}

    void paragraph(std::string_view p);

private:
    int measure(std::string_view s) const { return out_.textWidthTwips(std::string(s)); }
    std::size_t fittingHead(std::string_view word) const;

    const PageOutput& out_;
    int width_;
    int space_;
    std::vector<std::string>& lines_;
};

// The length of the longest head of `word` that fits, at least 1: heads twice as long each time
// until one does not fit, then halving between the last two.
std::size_t Breaker::fittingHead(std::string_view word) const {
    std::size_t fit = 0, over = word.size() + 1, probe = 1;
    while (probe < over) {
        if (measure(word.substr(0, probe)) > width_) {
            over = probe;
        } else {
            fit = probe;
            if (probe == word.size()) break;
            probe = std::min(probe * 2, word.size());
        }
    }
    while (over - fit > 1) {
        const std::size_t mid = fit + (over - fit) / 2;
        (measure(word.substr(0, mid)) <= width_ ? fit : over) = mid;
    }
    return fit == 0 ? 1 : fit;
}

// Words are measured one by one and their widths added; the finished line is measured whole once,
// and words go back to the next line should kerning have made it wider than the sum.
void Breaker::paragraph(std::string_view p) {
    const std::size_t firstLine = lines_.size();
    std::size_t i = 0; // start of the next word
    bool open = false;
    std::size_t lineStart = 0, lineEnd = 0;
    long lineWidth = 0;
    std::vector<std::size_t> starts; // of the words on the open line

    // Ends the open line; true when words went back, to be placed again from `i`.
    const auto close = [&] {
        bool back = false;
        while (starts.size() > 1 && measure(p.substr(lineStart, lineEnd - lineStart)) > width_) {
            i = starts.back();
            starts.pop_back();
            lineEnd = i - 1;
            back = true;
        }
        lines_.emplace_back(p.substr(lineStart, lineEnd - lineStart));
        open = false;
        starts.clear();
        return back;
    };

    for (;;) {
        std::size_t end = p.find(' ', i);
        if (end == std::string_view::npos) end = p.size();
        const std::string_view word = p.substr(i, end - i);
        if (open) {
            const long w = word.size() <= kLongWord ? measure(word) : -1;
            if (w < 0 || lineWidth + space_ + w > width_) {
                close();
                continue; // the word, or one that went back, begins the next line
            }
            starts.push_back(i);
            lineEnd = end;
            lineWidth += space_ + w;
        } else {
            const bool fits = word.size() <= kLongWord && measure(word) <= width_;
            const std::size_t n = fits ? word.size() : fittingHead(word);
            if (n < word.size()) {
                lines_.emplace_back(word.substr(0, n));
                i += n;
                continue;
            }
            open = true;
            lineStart = i;
            lineEnd = end;
            lineWidth = measure(word);
            starts.assign(1, i);
        }
        if (end < p.size()) {
            i = end + 1;
            continue;
        }
        if (!close()) break;
    }
    if (lines_.size() == firstLine) lines_.emplace_back();
}

} // namespace

std::vector<std::string> wrapText(const PageOutput& out, const std::string& text, int width) {
    std::vector<std::string> lines;
    Breaker breaker(out, width, lines);
    std::size_t from = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', from);
        std::string_view p(text.data() + from, (feed == std::string::npos ? text.size() : feed) - from);
        if (feed != std::string::npos && !p.empty() && p.back() == '\r') p.remove_suffix(1);
        breaker.paragraph(p);
        if (feed == std::string::npos) break;
        from = feed + 1;
    }
    return lines;
}

std::vector<std::string> joinFields(const PageOutput& out, const std::vector<std::string>& fields, int width) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (const std::string& field : fields) {
        if (open) {
            std::string joined = line + kFieldGap + field;
            if (out.textWidthTwips(joined) <= width) {
                line = std::move(joined);
                continue;
            }
            lines.push_back(std::move(line));
        }
        std::vector<std::string> parts = wrapText(out, field, width);
        line = std::move(parts.back());
        parts.pop_back();
        for (std::string& part : parts) lines.push_back(std::move(part));
        open = true;
    }
    if (open) lines.push_back(std::move(line));
    return lines;
}

} // namespace kelvora
