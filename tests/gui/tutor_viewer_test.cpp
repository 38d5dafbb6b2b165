/*
 * Exercises the tutor page dialog and the viewer that opens it, using pages written into a
 * temporary working directory and the shipped tutor pictures. A fixture writes three linked page
 * files and a bitmap. A small helper opens a dialog on one page and finds its widgets by object
 * name. Tests click through pages, damage or remove files, and check the title, which text field
 * shows, the picture, the button states and the messages caught by the scripted prompter. The main
 * window opens the dialog modally, so a timer-driven helper polls for the modal dialog, runs its
 * checks and closes it, which lets the click that opened it return.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>

#include "app/patient_wiring.h"
#include "patients/gui/factors_dialog.h"
#include "patients/gui/patient_commands.h"
#include "patients/patient_index_entry.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"
#include "shell/gui/main_window.h"
#include "shell/main_screen.h"
#include "support/bitmap_file.h"
#include "support/gui/tutor_dialog.h"
#include "support/gui/tutor_viewer.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/tutor_pages.h"

using namespace kelvora;

namespace {

// Three linked pages; the middle one has a picture.
struct TutorPractice {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    TutorPractice() {
        // Pages name each other as kelvora\x.tut under the tutor folder, so the files go under
        // tutor/kelvora in the working directory.
        std::filesystem::create_directories(dir.file("tutor/kelvora"));
        // Each page has five lines: title, picture, previous page, next page and text. An empty
        // line means none, so page one has no picture and no previous page.
        test::writeFile(dir.file("tutor/kelvora/one.tut"), "One\n\n\nkelvora\\two.tut\nFirst\n");
        test::writeFile(dir.file("tutor/kelvora/two.tut"),
                        "Two\nkelvora\\pic.bmp\nkelvora\\one.tut\nkelvora\\three.tut\nSecond\n");
        // Page three names a picture that is never written and has an empty next line, which gives
        // the walk test its missing-picture and last-page cases.
        test::writeFile(dir.file("tutor/kelvora/three.tut"),
                        "Three\nkelvora\\gone.bmp\nkelvora\\two.tut\n\nThird\n");
        // A real 8-bit indexed bitmap for page two to show; the damaged-picture test later reads
        // these bytes back and cuts them.
        QImage pic(400, 300, QImage::Format_Indexed8);
        pic.setColorTable({qRgb(0, 0, 0), qRgb(200, 30, 30)});
        pic.fill(1);
        EXPECT_TRUE(pic.save(QString::fromStdString(dir.file("tutor/kelvora/pic.bmp")), "BMP"));
    }
};

// The book is declared before the dialog, so it is built first and outlives the dialog it is
// handed to.
struct Viewer {
    TutorBook book;
    gui::TutorDialog dialog;
    // The page is set only after the dialog is built. Tests wait for the title with QTRY_COMPARE,
    // because the page may finish loading after show returns.
    explicit Viewer(const std::string& page) : dialog(book, nullptr) {
        book.setTutorPage(page);
        dialog.show();
    }
    // The label named 1833 carries the page title.
    QString title() const { return dialog.findChild<QLabel*>("1833")->text(); }
    QPlainTextEdit* field(const char* id) const { return dialog.findChild<QPlainTextEdit*>(id); }
    QPushButton* button(const char* id) const { return dialog.findChild<QPushButton*>(id); }
};

// Page one has no previous link, so only the next button is enabled. With no picture, the text
// goes to the wide field with a leading space.
TEST(TutorDialog, WalksNextAndPreviousOverThreePages) {
    TutorPractice p;
    Viewer v("kelvora\\one.tut");
    QTRY_COMPARE(v.title(), QString("One"));
    EXPECT_EQ(v.dialog.windowTitle(), QString::fromUtf8("Kelvora\u00ae Tutor"));
    EXPECT_FALSE(v.button("1832")->isEnabled());
    EXPECT_TRUE(v.button("1831")->isEnabled());
    EXPECT_TRUE(v.field("1835")->isVisible());
    EXPECT_FALSE(v.field("1834")->isVisible());
    EXPECT_EQ(v.field("1835")->toPlainText(), " First");

    // Page two's picture shows, so its text moves to the narrow field and both directions are
    // open.
    QTest::mouseClick(v.button("1831"), Qt::LeftButton);
    EXPECT_EQ(v.title(), "Two");
    EXPECT_TRUE(v.dialog.hasPicture());
    EXPECT_TRUE(v.field("1834")->isVisible()) << "the narrow field beside the picture";
    EXPECT_FALSE(v.field("1835")->isVisible());
    EXPECT_TRUE(v.button("1832")->isEnabled());
    EXPECT_TRUE(v.button("1831")->isEnabled());

    // Page three's picture file does not exist, yet the page opens without one, and its empty next
    // line disables the next button.
    QTest::mouseClick(v.button("1831"), Qt::LeftButton);
    EXPECT_EQ(v.title(), "Three");
    EXPECT_FALSE(v.dialog.hasPicture()) << "a missing picture file";
    EXPECT_TRUE(v.field("1835")->isVisible());
    EXPECT_FALSE(v.button("1831")->isEnabled());

    // Two steps back lead to page one again; a prompter count of zero shows no message came up
    // anywhere in the walk.
    QTest::mouseClick(v.button("1832"), Qt::LeftButton);
    QTest::mouseClick(v.button("1832"), Qt::LeftButton);
    EXPECT_EQ(v.title(), "One");
    EXPECT_EQ(p.prompter.count(), 0u);
}

TEST(TutorDialog, DamagedOrForeignPicturesLeaveThePageWithoutOne) {
    TutorPractice p;
    const std::string bmp = test::readFile(p.dir.file("tutor/kelvora/pic.bmp"));
    // Four broken forms of pic.bmp: a third of the valid file, its first 20 bytes, text that is
    // not a bitmap, and nothing at all.
    const std::pair<const char*, std::string> pictures[] = {
        {"truncated", bmp.substr(0, bmp.size() / 3)},
        {"header only", bmp.substr(0, 20)},
        {"not a bitmap", "GIF89a this is not a bitmap"},
        {"empty", ""},
    };
    // Each case rewrites the file before a new viewer opens page two, so every dialog reads the
    // broken bytes afresh and must fall back to the wide field with the whole text.
    for (const auto& [what, bytes] : pictures) {
        SCOPED_TRACE(what);
        test::writeFile(p.dir.file("tutor/kelvora/pic.bmp"), bytes);
        Viewer v("kelvora\\two.tut");
        QTRY_COMPARE(v.title(), QString("Two"));
        EXPECT_FALSE(v.dialog.hasPicture());
        EXPECT_TRUE(v.field("1835")->isVisible());
        EXPECT_EQ(v.field("1835")->toPlainText(), " Second");
    }
}

TEST(TutorDialog, FailedNextKeepsThePageAndTheDialog) {
    TutorPractice p;
    Viewer v("kelvora\\two.tut");
    QTRY_COMPARE(v.title(), QString("Two"));
    // Page three is removed only after page two is shown, so only the next click meets the missing
    // file.
    std::filesystem::remove(p.dir.file("tutor/kelvora/three.tut"));
    QTest::mouseClick(v.button("1831"), Qt::LeftButton);
    // The one message is captioned with the page's path under the tutor folder in backslash form;
    // the dialog, its page and its picture stay as they were.
    ASSERT_EQ(p.prompter.count(), 1u);
    EXPECT_EQ(p.prompter.shown()[0].caption, "tutor\\kelvora\\three.tut");
    EXPECT_TRUE(v.dialog.isVisible());
    EXPECT_EQ(v.title(), "Two");
    EXPECT_TRUE(v.dialog.hasPicture());
}

TEST(TutorViewer, MissingFirstPageClosesWithTheMessageAndRestoresTheButtons) {
    TutorPractice p;
    // The viewer opened without a parent still holds the program's main window's buttons.
    gui::MainWindow w;
    // Help is enabled beforehand, so the last check shows that the failed open leaves it enabled
    // rather than stuck disabled.
    w.controls().setEnabled(kCmdHelp, true);
    const gui::TutorViewer viewer;
    // With a missing first page no dialog stays open: show returns once the single message has
    // been shown.
    viewer.show(nullptr, "kelvora\\none.tut");
    ASSERT_EQ(p.prompter.count(), 1u);
    EXPECT_EQ(p.prompter.shown()[0].text, "Sorry, this file cannot be opened.");
    EXPECT_EQ(p.prompter.shown()[0].caption, "tutor\\kelvora\\none.tut");
    EXPECT_TRUE(w.controls().enabled(kCmdHelp));
}

// Runs `check` on the tutor dialog once it shows its page, then closes it. Each retry is a new
// timer holding its own copy of `check`: nothing refers to itself, so nothing outlives the test.
void checkTutorWhenShown(const std::function<void(gui::TutorDialog&)>& check) {
    // The dialog is looked up as the active modal widget, so it is found only while it runs
    // modally; a missing dialog or an empty title means the page is not loaded yet.
    auto* d = qobject_cast<gui::TutorDialog*>(QApplication::activeModalWidget());
    auto* title = d ? d->findChild<QLabel*>("1833") : nullptr;
    if (!title || title->text().isEmpty()) {
        // Retries every 10 ms until the title is set.
        QTimer::singleShot(10, [check] { checkTutorWhenShown(check); });
        return;
    }
    check(*d);
    // The button named 2 ends the modal dialog, which lets the click that opened it return to the
    // test.
    d->findChild<QPushButton*>("2")->click();
}

void whenTutorShows(std::function<void(gui::TutorDialog&)> check) {
    // A zero-delay timer fires only once the event loop runs, which happens inside the modal
    // dialog that the following click opens.
    QTimer::singleShot(0, [check = std::move(check)] { checkTutorWhenShown(check); });
}

TEST(TutorViewer, InfoAndHelpOpenTheirPagesWithTheCommandButtonsDisabled) {
    TutorPractice p;
    // The info and help commands are expected to open these two pages, titled Main info and Start.
    test::writeFile(p.dir.file("tutor/kelvora/maininfo.tut"), "Main info\n\n\n\nAbout\n");
    test::writeFile(p.dir.file("tutor/kelvora/kelvora.tut"), "Start\n\n\n\nWelcome\n");
    gui::MainWindow w;
    const gui::TutorViewer viewer;
    // Command button clicks reach the viewer only through this hook.
    w.setTutorHook(viewer.hook());
    w.show();
    // Every command button starts enabled, so the check after each round shows that all of them
    // are enabled again once the dialog closes.
    for (int id : kCommandButtons) w.controls().setEnabled(id, true);
    const std::pair<int, QString> commands[] = {{kCmdInfo, "Main info"}, {kCmdHelp, "Start"}};
    for (const auto& [id, title] : commands) {
        QString shown;
        bool disabledMeanwhile = false;
        // The lambda writes into this round's locals by reference; it runs before the click below
        // returns, while they still exist.
        whenTutorShows([&](gui::TutorDialog& d) {
            shown = d.findChild<QLabel*>("1833")->text();
            disabledMeanwhile =
                !w.commandButton(kCmdExit)->isEnabled() && !w.commandButton(kCmdHelp)->isEnabled();
        });
        // The click returns only after the check has closed the dialog, so both locals are set
        // when they are compared.
        w.commandButton(id)->click();
        EXPECT_EQ(shown, title);
        EXPECT_TRUE(disabledMeanwhile);
        for (int b : kCommandButtons) EXPECT_TRUE(w.commandButton(b)->isEnabled()) << b;
    }
}

TEST(TutorViewer, DialogHelpButtonAsksForItsPage) {
    test::TempWorkDir dir;
    PatientIndexEntry entry;
    std::string asked;
    // The last argument is the help hook; here it only records the page the dialog asks for.
    gui::FactorsDialog d(entry, false, nullptr, [&](QWidget*, const std::string& page) { asked = page; });
    auto* help = d.findChild<QPushButton*>("3");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(asked, "kelvora\\factor.tut");
}

} // namespace

namespace {

TEST(TutorViewer, PrescriptionInfoOpensTheTreatmentsPageWhenItHasOne) {
    test::TempWorkDir dir;
    Heads heads;
    PatientSession patients{heads};
    gui::MainWindow w;
    MainScreen& screen = w.mainScreen();
    screen.setStartupInProgress(false);
    std::vector<std::string> asked;
    // The hook records each page asked for, so the command's effect is seen without any dialog.
    connectPatientPanels(w, patients, [&](QWidget*, const std::string& page) { asked.push_back(page); });
    screen.controls.setEnabled(kPatientNew, true);
    // A tutor link on the current prescription enables the info command once the controls are
    // refreshed; clearing it and refreshing disables the command again.
    patients.prescriptions().currentPrescription().tutorLink = "kelvora\\knee_oa.tut";
    gui::refreshPatientControls(screen, patients);
    EXPECT_TRUE(screen.controls.enabled(kPrescriptionInfo));
    screen.view.command(kPrescriptionInfo);
    EXPECT_EQ(asked, std::vector<std::string>{"kelvora\\knee_oa.tut"});
    patients.prescriptions().currentPrescription().tutorLink.clear();
    gui::refreshPatientControls(screen, patients);
    EXPECT_FALSE(screen.controls.enabled(kPrescriptionInfo));
}

} // namespace

namespace {

TEST(TutorContentPictures, DecodeAndFitTheFrame) {
    std::set<int> bits;
    for (const char* name : {"mainwin", "probe", "array", "duo"}) {
        SCOPED_TRACE(name);
        // KELVORA_CONTENT_DIR points at the shipped content tree, not the temporary directory.
        const std::string path = std::string(KELVORA_CONTENT_DIR) + "/tutor/kelvora/" + name + ".bmp";
        EXPECT_TRUE(bitmapFileComplete(path));
        // Byte 28 of a BMP file is the low byte of the info header's bits-per-pixel field, so the
        // set collects the colour depths used.
        bits.insert(static_cast<unsigned char>(test::readFile(path).at(28)));
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(path), "BMP"));
        // Each picture must fit within 360 by 360 pixels.
        EXPECT_LE(image.width(), 360);
        EXPECT_LE(image.height(), 360);
    }
    // Between them the four pictures must use exactly 4, 8 and 24 bits per pixel, and no other
    // depth.
    EXPECT_EQ(bits, (std::set<int>{4, 8, 24}));
}

} // namespace
