#include "support/line_breaks.h"

#include <algorithm>
#include <string_view>

namespace kelvora {
namespace {

constexpr const char* kFieldGap = "  ";

// Lines are found by measuring heads of the rest of the paragraph: the longest head that fits,
// then back to the last blank in it. The search starts from the length of the line before, so a
// line costs a few measurements of about its own length, with blanks or without.
class Breaker {
public:
    Breaker(const PageOutput& out, int width, std::vector<std::string>& lines)
        : out_(out), width_(width), lines_(lines) {}

    void paragraph(std::string_view p);

private:
    bool fits(std::string_view rest, std::size_t n) const {
        return out_.textWidthTwips(std::string(rest.substr(0, n))) <= width_;
    }
    std::size_t fittingHead(std::string_view rest);

    const PageOutput& out_;
    int width_;
    std::vector<std::string>& lines_;
    std::size_t guess_ = 64;
};

// The length of the longest head of `rest` that fits, at least 1: steps of 1, 2, 4... from the
// guess in the direction it calls for, then halving between the last two.
std::size_t Breaker::fittingHead(std::string_view rest) {
    std::size_t fit = 0, over = rest.size() + 1;
    const std::size_t start = std::min(std::max<std::size_t>(guess_, 1), rest.size());
    if (fits(rest, start)) {
        fit = start;
        for (std::size_t step = 1; fit < rest.size(); step *= 2) {
            const std::size_t probe = std::min(fit + step, rest.size());
            if (!fits(rest, probe)) {
                over = probe;
                break;
            }
            fit = probe;
        }
    } else {
        over = start;
        for (std::size_t step = 1; over > 1; step *= 2) {
            const std::size_t probe = over > step ? over - step : 0;
            if (probe == 0 || fits(rest, probe)) {
                fit = probe;
                break;
            }
            over = probe;
        }
    }
    while (over - fit > 1) {
        const std::size_t mid = fit + (over - fit) / 2;
        (fits(rest, mid) ? fit : over) = mid;
    }
    if (fit > 0) guess_ = fit;
    return fit == 0 ? 1 : fit;
}

void Breaker::paragraph(std::string_view p) {
    if (p.empty()) {
        lines_.emplace_back();
        return;
    }
    std::size_t start = 0;
    while (start < p.size()) {
        const std::string_view rest = p.substr(start);
        const std::size_t n = fittingHead(rest);
        if (n == rest.size()) {
            lines_.emplace_back(rest);
            return;
        }
        // Break at the blank after the head, else at the last blank inside it, else within the word.
        std::size_t end = n;
        if (rest[n] != ' ') {
            const std::size_t blank = rest.rfind(' ', n - 1);
            if (blank != std::string_view::npos && blank > 0) end = blank;
        }
        lines_.emplace_back(rest.substr(0, end));
        start += end < rest.size() && rest[end] == ' ' ? end + 1 : end;
    }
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

std::vector<std::string> joinFields(const PageOutput& out, const std::vector<std::string>& fields,
                                    int width) {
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
