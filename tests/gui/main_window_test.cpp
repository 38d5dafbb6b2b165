/*
 * Widget tests of the main window and the About box, run without a display. Command buttons stay
 * disabled until the logo window's close callback reaches the MainScreen. A modal dialog opened
 * through openModal disables every button and then restores each one. Alt+X runs the ExitPath
 * given at creation. Each test makes a TempWorkDir first, and main creates the one QApplication
 * before Google Test runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/exit_path.h"
#include "shell/gui/about_box.h"
#include "shell/gui/logo_window.h"
#include "shell/gui/main_window.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// True as soon as any button in kCommandButtons is enabled; false only when all of them are
// disabled.
bool anyCommandEnabled(const gui::MainWindow& w) {
    for (int id : kCommandButtons)
        if (w.commandButton(id)->isEnabled()) return true;
    return false;
}

} // namespace

TEST(MainWindow, CommandButtonsWaitForTheLogo) {
    test::TempWorkDir dir;
    // No bitmap in the working folder: the logo closes at once, through the event loop.
    gui::MainWindow w;
    MainScreen& screen = w.mainScreen();
    // The start-up query reports no usable MCU link, which is why Download stays off below.
    screen.startupQueries.mcuLinkUsable = [] { return false; };
    w.show();
    EXPECT_FALSE(anyCommandEnabled(w));
    bool closed = false;
    // Parented to the window, which deletes it; its callback passes the close on to the screen,
    // and that is what enables the buttons.
    new gui::LogoWindow(&w, [&] {
        closed = true;
        screen.logoClosed();
    });
    // Checked again before the event loop has run, so the logo cannot have closed yet.
    EXPECT_FALSE(anyCommandEnabled(w));
    // QTRY_VERIFY keeps the event loop running until the callback fires or the default timeout
    // passes.
    QTRY_VERIFY(closed);
    EXPECT_TRUE(w.commandButton(kCmdExit)->isEnabled());
    EXPECT_TRUE(w.commandButton(kCmdAbout)->isEnabled());
    EXPECT_FALSE(w.commandButton(kCmdDownload)->isEnabled()); // no usable MCU link
    EXPECT_FALSE(screen.startupInProgress());
}

TEST(MainWindow, LogoStaysForItsConfiguredDuration) {
    test::TempWorkDir dir;
    ASSERT_TRUE(QFile::copy(QString(KELVORA_CONTENT_DIR) + "/kelvora.LGO", "kelvora.LGO"));
    // The setting counts tens of milliseconds, so 30 gives 300 ms.
    writeIni(ini::LogoDuration, 30); // 300 ms
    gui::MainWindow w;
    bool closed = false;
    auto* logo = new gui::LogoWindow(&w, [&] { closed = true; });
    EXPECT_TRUE(logo->loaded());
    // At 100 ms the logo is still up, and it must then close within 2 s.
    QTest::qWait(100);
    EXPECT_FALSE(closed);
    QTRY_VERIFY_WITH_TIMEOUT(closed, 2000);
}

TEST(MainWindow, CommandButtonsSitAtTheirFixedPlaces) {
    test::TempWorkDir dir;
    gui::MainWindow w;
    w.show();
    w.resize(1366, 768);
    // Waits for the resize to take effect before any geometry is read.
    QTRY_COMPARE(w.width(), 1366);
    const int w0 = w.width();
    // Left buttons start at x=0 and sit 90 px apart. Right buttons are placed from the right edge:
    // at 1366 wide, Info starts at 1006 and About at 1276.
    EXPECT_EQ(w.commandButton(kCmdExit)->geometry(), QRect(0, 34, 90, 25));
    EXPECT_EQ(w.commandButton(kCmdDownload)->geometry(), QRect(90, 34, 90, 25));
    EXPECT_EQ(w.commandButton(kCmdInfo)->geometry(), QRect(w0 - 360, 34, 90, 25));
    EXPECT_EQ(w.commandButton(kCmdAbout)->geometry(), QRect(w0 - 90, 34, 90, 25));
    // The & makes X the Alt mnemonic that the exit test presses.
    EXPECT_EQ(w.commandButton(kCmdExit)->text(), "E&XIT");
}

TEST(MainWindow, AltXRunsTheExitPath) {
    test::TempWorkDir dir;
    ExitPath exit;
    bool exited = false;
    exit.add(ExitStep::ClosePort, [&] { exited = true; });
    gui::MainWindow::Creation creation;
    creation.exitPath = &exit;
    gui::MainWindow w(creation);
    w.show();
    w.activateWindow();
    // Key clicks reach only the active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.windowHandle(), Qt::Key_A, Qt::AltModifier); // About is disabled during start-up
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), "117") << "no About box";
    QTest::keyClick(w.windowHandle(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(exited);
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ModalDialogDisablesTheCommandButtonsAndRestoresEachOne) {
    test::TempWorkDir dir;
    gui::MainWindow w;
    w.show();
    // Only Exit and Help are enabled beforehand, so the restore can be checked button by button.
    w.controls().setEnabled(kCmdExit, true);
    w.controls().setEnabled(kCmdHelp, true);
    QDialog d(&w);
    bool allDisabledMeanwhile = false;
    // The zero timer fires inside openModal's event loop while the dialog is up, and accepting the
    // dialog lets openModal return.
    QTimer::singleShot(0, &d, [&] {
        allDisabledMeanwhile = !anyCommandEnabled(w);
        d.accept();
    });
    EXPECT_EQ(gui::openModal(d), QDialog::Accepted);
    EXPECT_TRUE(allDisabledMeanwhile);
    EXPECT_TRUE(w.commandButton(kCmdExit)->isEnabled());
    EXPECT_TRUE(w.commandButton(kCmdHelp)->isEnabled());
    EXPECT_FALSE(w.commandButton(kCmdDownload)->isEnabled());
    EXPECT_FALSE(w.commandButton(kCmdAbout)->isEnabled());
}

TEST(AboutBox, ShowsTheFourStringTableLines) {
    test::TempWorkDir dir;
    gui::AboutBox box(nullptr);
    // Labels 1821, 1822 and 1824 carry string-table entries 1, 2 and 4, and entry 1 must contain
    // the registered sign.
    EXPECT_EQ(box.findChild<QLabel*>("1821")->text(), gui::qstring(1));
    EXPECT_EQ(box.findChild<QLabel*>("1822")->text(), gui::qstring(2));
    EXPECT_EQ(box.findChild<QLabel*>("1824")->text(), gui::qstring(4));
    EXPECT_TRUE(gui::qstring(1).contains(QChar(0x00AE)));
}

TEST(MainWindow, ACommandHandlerReplacesNotAvailable) {
    test::TempWorkDir dir;
    gui::MainWindow w;
    int opened = 0;
    w.setCommandHandler(kCmdConfig, [&] { ++opened; });
    w.controls().setEnabled(kCmdConfig, true);
    // The button is enabled first, since clicking a disabled button does nothing.
    w.commandButton(kCmdConfig)->click();
    EXPECT_EQ(opened, 1);
}

int main(int argc, char** argv) {
    // Widget tests need no display: without a platform named by the caller, draw offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before any test runs; it takes Qt's own options out of argv before Google Test reads
    // it.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
