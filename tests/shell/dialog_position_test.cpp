/*
 * Tests two things about dialog placement: clamping a proposed corner onto a 1920 by 1080 screen,
 * and rectangles stored in the settings file under a dialog's caption and read back.
 */
#include <gtest/gtest.h>

#include "shell/dialog_position.h"
#include "support/temp_dir.h"

using namespace kelvora;

TEST(DialogPosition, ClampKeepsDialogsOnScreenAndBelowTheBand) {
    struct {
        ScreenPoint proposed;
        ScreenPoint expected;
    } cases[] = {
        {{100, 100}, {100, 100}},   {{-20, 100}, {0, 100}},    {{100, 10}, {100, 34}},
        {{1900, 100}, {1620, 100}}, {{100, 1000}, {100, 914}},
    };
    for (const auto& c : cases) {
        // With a 300 by 200 dialog, x 1900 becomes 1920 - 300 = 1620, so the right edge meets the
        // screen's edge, and y 10 is raised to 34, which keeps the dialog below the band.
        const ScreenPoint p = clampDialogPosition(c.proposed, 300, 200, 1920, 1080);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(DialogPosition, StoredRectRoundTripsAndRightZeroMeansNone) {
    test::TempWorkDir dir;
    EXPECT_FALSE(storedDialogRect("Factors").has_value());
    saveDialogRect("Factors", {10, 50, 310, 250});
    const auto r = storedDialogRect("Factors");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->left, 10);
    EXPECT_EQ(r->bottom, 250);
    // A rectangle saved with a right edge of 0 is written, but it reads back as no rectangle.
    saveDialogRect("Other", {10, 50, 0, 250});
    EXPECT_FALSE(storedDialogRect("Other").has_value());
}

TEST(DialogPosition, LongCaptionsShareTheirFirst31Characters) {
    test::TempWorkDir dir;
    // The 39-character caption is stored under a key of only its first 31 characters, in a
    // [dialogs] section with CRLF line ends.
    saveDialogRect("Download Treatments - Professional Unit", {1, 2, 3, 4});
    EXPECT_EQ(test::readFile(dir.file("kelvora.INI")),
              "[dialogs]\r\nDownload Treatments - Professio=1 2 3 4\r\n");
}
