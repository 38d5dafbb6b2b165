#pragma once
#include <string>
#include <vector>

#include "support/page_output.h"

namespace kelvora::test {

// A page output that keeps every text with its page, position and font. Every character is
// `tenthsOfEm` tenths of an em wide (half an em unless set). The paper is A4 unless given; a
// printer's unprintable edge of a quarter inch all round.
class RecordingPage : public PageOutput {
public:
    static constexpr int kUnprintable = 360;

    RecordingPage() = default;
    RecordingPage(int widthMm, int heightMm) : widthMm_(widthMm), heightMm_(heightMm) {}

    struct Text {
        int page;
        int x;
        int y;
        std::string face;
        int points;
        std::string text;
        PageAlign align;
    };

    int pageWidthMm() const override { return widthMm_; }
    int pageHeightMm() const override { return heightMm_; }
    PageArea printableArea() const override {
        return {kUnprintable, kUnprintable, widthMm_ * 14400 / 254 - kUnprintable,
                heightMm_ * 14400 / 254 - kUnprintable};
    }
    void selectFont(const std::string& face, int points) override {
        face_ = face;
        points_ = points;
    }
    void text(int x, int y, const std::string& line, PageAlign align) override {
        texts.push_back({page, x, y, face_, points_, line, align});
    }
    int textWidthTwips(const std::string& line) const override {
        return static_cast<int>(line.size()) * points_ * 2 * tenthsOfEm;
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
    int tenthsOfEm = 5;

private:
    int widthMm_ = 210;
    int heightMm_ = 297;
    std::string face_;
    int points_ = 0;
};

} // namespace kelvora::test
