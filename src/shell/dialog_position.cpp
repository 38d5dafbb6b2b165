/*
 * Stores and restores dialog rectangles in the ini file under a key made from the caption, and
 * clamps a proposed dialog position to the screen and below the title band. Saving and lookup both
 * go through keyFor, so they always use the same key.
 */
#include "shell/dialog_position.h"

#include <algorithm>

#include "shell/app_ini.h"

namespace kelvora {
namespace {
// Captions longer than ini::DialogKeyMax are cut to that length, so two captions sharing that many
// leading characters share one stored rectangle.
std::string keyFor(const std::string& caption) {
    return caption.size() > ini::DialogKeyMax ? caption.substr(0, ini::DialogKeyMax) : caption;
}
} // namespace

std::optional<ScreenRect> storedDialogRect(const std::string& caption) {
    const FourNumbers n = readFourNumbers(keyFor(caption), "0 0 0 0");
    // A right edge of 0 marks "nothing stored", which is also what the "0 0 0 0" default gives.
    if (n.c == 0) return std::nullopt;
    return ScreenRect{static_cast<int>(n.a), static_cast<int>(n.b), static_cast<int>(n.c),
                      static_cast<int>(n.d)};
}

void saveDialogRect(const std::string& caption, const ScreenRect& r) {
    // The stored numbers are unsigned, so negative coordinates are written as 0.
    auto u = [](int v) { return static_cast<unsigned>(std::max(v, 0)); };
    writeFourNumbers(keyFor(caption), u(r.left), u(r.top), u(r.right), u(r.bottom));
}

ScreenPoint clampDialogPosition(ScreenPoint p, int width, int height, int screenWidth, int screenHeight) {
    p.x = std::max(0, std::min(p.x, screenWidth - width));
    // For example, with a screen height of 1080 and a dialog height of 200, y is kept between 34
    // and 914; a dialog taller than the screen gets y = 34, and one wider than the screen gets x =
    // 0, because max is applied last.
    p.y = std::max(kTitleBandHeight, std::min(p.y, screenHeight + kTitleBandHeight - height));
    return p;
}

} // namespace kelvora
