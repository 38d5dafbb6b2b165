#include <gtest/gtest.h>

#include <QApplication>

// The page output needs fonts, so the tests run inside an application (offscreen in CI).
int main(int argc, char** argv) {
    // No display is needed: without a platform named by the caller, draw offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
