#include <gtest/gtest.h>

#include <QApplication>

// The page output needs fonts, so the tests run inside an application (offscreen in CI).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
