#pragma once
#include <string>
#include <vector>

#include "support/page_output.h"

namespace kelvora::test {

// A page output that keeps every text with its page, position and font. Text widths are
// half an em per character.
class RecordingPage : public PageOutput {
public:
    struct Text {
        int page;
        int x;
        int y;
        std::string face;
        int points;
        std::string text;
        PageAlign align;
    };

    int pageWidthMm() const override { return 210; }
    int pageHeightMm() const override { return 297; }
    void selectFont(const std::string& face, int points) override {
        face_ = face;
        points_ = points;
    }
    void text(int x, int y, const std::string& line, PageAlign align) override {
        texts.push_back({page, x, y, face_, points_, line, align});
    }
    int textWidthTwips(const std::string& line) const override {
        return static_cast<int>(line.size()) * points_ * 10;
    }
    void newPage() override { ++page; }

    // The texts in print order, one per line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }
    const Text* find(const std::string& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    std::vector<Text> texts;
    int page = 1;

private:
    std::string face_;
    int points_ = 0;
};

} // namespace kelvora::test
