#pragma once
#include <optional>
#include <string>

namespace kelvora {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// Height of the main window's title band; dialogs stay below it.
inline constexpr int kTitleBandHeight = 34;

// The stored rectangle of the dialog with this caption, or nothing when none is stored (right 0).
std::optional<ScreenRect> storedDialogRect(const std::string& caption);
void saveDialogRect(const std::string& caption, const ScreenRect& rect);

// Keeps a dialog being moved on the screen and below the title band.
ScreenPoint clampDialogPosition(ScreenPoint proposed, int width, int height, int screenWidth,
                                int screenHeight);

} // namespace kelvora
