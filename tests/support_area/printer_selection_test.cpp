/*
 * Tests PrinterSelection against a fake print system and a scripted setup dialog. The tests cover
 * loading the printer saved in the configuration file, falling back to the system default,
 * choosing through the dialog, saving, and starting documents. Each test works in its own
 * temporary folder whose kelvora.INI starts empty, so saved keys never carry over from one test to
 * the next. The fake never returns a document; it only records which device or file was asked for,
 * with its title.
 */
#include <gtest/gtest.h>

#include "shell/app_ini.h"
#include "support/printer_selection.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Driver, device and output, in that order; kFront is also the fake's default printer.
const PrinterNames kFront{"HP LaserJet 4250 Postscript", "Front-Desk", "Reception"};
const PrinterNames kBack{"Brother HL-L2350DW", "Back-Office", "CUPS"};

// A machine with a chosen set of printers.
class FakePrintSystem : public PrintSystem {
public:
    std::vector<PrinterNames> installed{kFront, kBack};
    // What defaultPrinter returns; reset it to model a machine without a default.
    std::optional<PrinterNames> fallback = kFront;
    std::vector<std::string> started;

    std::optional<PrinterNames> defaultPrinter() override { return fallback; }
    // Matches by device name only, so a saved driver or output that differs still counts.
    bool printerExists(const PrinterNames& p) override {
        for (const auto& i : installed)
            if (i.device == p.device) return true;
        return false;
    }
    std::unique_ptr<PrintDocument> startDocument(const PrinterNames& p, const std::string& title) override {
        // Records "device:title" so tests can check what was started and under which name.
        started.push_back(p.device + ":" + title);
        return nullptr;
    }
    std::unique_ptr<PrintDocument> startPdf(const std::string& file, const std::string& title) override {
        started.push_back(file + ":" + title);
        return nullptr;
    }
};

// Answers the setup dialog from a script and records the presets it was shown with.
class ScriptedSetup : public PrintSetupDialog {
public:
    std::vector<std::pair<Outcome, PrinterNames>> answers;
    std::vector<std::optional<PrinterNames>> presets;
    Outcome run(const std::optional<PrinterNames>& preset, PrinterNames& chosen) override {
        presets.push_back(preset);
        // The n-th run gets the n-th scripted answer; at() throws if the dialog runs more often
        // than scripted.
        const auto [outcome, names] = answers.at(presets.size() - 1);
        chosen = names;
        return outcome;
    }
};

// Writes the three printer keys straight into the configuration file, as an earlier session would
// have left them.
void storePrinter(const PrinterNames& p) {
    writeIni(ini::PrinterDriver, p.driver);
    writeIni(ini::PrinterDevice, p.device);
    writeIni(ini::PrinterOutput, p.output);
}

PrinterNames storedPrinter() {
    return {readIni(ini::PrinterDriver), readIni(ini::PrinterDevice), readIni(ini::PrinterOutput)};
}

} // namespace

TEST(PrinterSelection, LoadsTheSavedPrinterWhenItStillExists) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    storePrinter(kBack);
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    ASSERT_TRUE(selection.hasSelection());
    EXPECT_EQ(*selection.selected(), kBack);
    // kBack is not the fake's default, so it is not flagged as the default.
    EXPECT_FALSE(selection.selectedIsDefault());
    EXPECT_EQ(selection.printerDescription(), "Back-Office on CUPS");
}

TEST(PrinterSelection, ARemovedPrinterFallsBackToTheDefault) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    storePrinter({"Epson", "Gone-Printer", "usb"});
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    // The saved device is not installed, so nothing is selected, and the description names the
    // default printer instead.
    EXPECT_FALSE(selection.hasSelection());
    EXPECT_EQ(selection.printerDescription(), "Front-Desk on Reception");
    EXPECT_TRUE(selection.selectedIsDefault());
}

TEST(PrinterSelection, IncompleteNamesAreNoSelection) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    // An empty driver makes the saved names incomplete even though the device is installed.
    storePrinter({"", kBack.device, kBack.output});
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    EXPECT_FALSE(selection.hasSelection());
}

TEST(PrinterSelection, FollowingTheDefaultPrinterSavesThreeEmptyKeys) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    storePrinter(kBack);
    system.installed = {kFront}; // the saved one is gone
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    // This succeeds because the fake still has a default printer.
    ASSERT_TRUE(selection.useDefaultPrinter());
    selection.savePrinterSelection();
    EXPECT_EQ(storedPrinter(), PrinterNames{});
    // Following the default is stored as three empty keys under [printer], with CR LF line ends.
    EXPECT_EQ(test::readFile(IniPath()), "[printer]\r\ndriver=\r\ndevice=\r\noutput=\r\n");
    EXPECT_FALSE(selection.hasSelection()); // released
}

TEST(PrinterSelection, AChosenPrinterIsSavedByName) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    PrinterSelection selection(system);
    ScriptedSetup setup;
    setup.answers = {{PrintSetupDialog::Outcome::Chosen, kBack}};
    ASSERT_TRUE(selection.choosePrinter(setup));
    selection.savePrinterSelection();
    EXPECT_EQ(storedPrinter(), kBack);
}

TEST(PrinterSelection, ChoosingTheDefaultPrinterFollowsTheDefault) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    PrinterSelection selection(system);
    ScriptedSetup setup;
    setup.answers = {{PrintSetupDialog::Outcome::Chosen, kFront}};
    // kFront equals the default, so choosing it by name counts as following the default.
    ASSERT_TRUE(selection.choosePrinter(setup));
    EXPECT_TRUE(selection.selectedIsDefault());
}

TEST(PrinterSelection, SetupIsShownAgainWithoutPresetWhenThePresetIsGone) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    storePrinter(kBack);
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    ScriptedSetup setup;
    // The first run reports its preset gone, so choosePrinter must run the dialog again with no
    // preset and take the second answer.
    setup.answers = {{PrintSetupDialog::Outcome::PresetMissing, {}},
                     {PrintSetupDialog::Outcome::Chosen, kFront}};
    ASSERT_TRUE(selection.choosePrinter(setup));
    ASSERT_EQ(setup.presets.size(), 2u);
    EXPECT_EQ(setup.presets[0], kBack);
    EXPECT_FALSE(setup.presets[1].has_value());
    EXPECT_EQ(*selection.selected(), kFront);
}

TEST(PrinterSelection, CancelKeepsTheSelection) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    storePrinter(kBack);
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    ScriptedSetup setup;
    // The names that come back with Cancelled are ignored.
    setup.answers = {{PrintSetupDialog::Outcome::Cancelled, kFront}};
    EXPECT_FALSE(selection.choosePrinter(setup));
    EXPECT_EQ(*selection.selected(), kBack);
}

TEST(PrinterSelection, NoPrinterAtAllIsNoneSelectedAndNothingToPrintOn) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    system.installed.clear();
    system.fallback.reset();
    PrinterSelection selection(system);
    selection.loadPrinterSelection();
    EXPECT_EQ(selection.printerDescription(), "<none selected>");
    // With neither a selection nor a default, beginPrinting does not ask the system to start
    // anything.
    EXPECT_EQ(selection.beginPrinting(), nullptr);
    EXPECT_TRUE(system.started.empty());
    selection.savePrinterSelection(); // nothing selected: nothing written
    EXPECT_EQ(test::readFile(IniPath()), "");
    // PDF stays on offer.
    selection.beginPdf("out.pdf");
    // The PDF path is passed on as given, with the title "history".
    EXPECT_EQ(system.started, std::vector<std::string>{"out.pdf:history"});
}

TEST(PrinterSelection, DescriptionIsCutAt127) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    const PrinterNames longNames{"driver", std::string(100, 'D'), std::string(100, 'O')};
    system.fallback = longNames;
    PrinterSelection selection(system);
    const std::string description = selection.printerDescription();
    // 100 D's + " on " + 100 O's make 204 characters; the first 127 are kept, which ends after 23
    // O's.
    EXPECT_EQ(description.size(), 127u);
    EXPECT_EQ(description, (std::string(100, 'D') + " on " + std::string(100, 'O')).substr(0, 127));
}

TEST(PrinterSelection, DocumentsAreNamedHistory) {
    test::TempWorkDir dir;
    FakePrintSystem system;
    PrinterSelection selection(system);
    // The return value is ignored: the fake has a default, so that device gets the document.
    selection.useDefaultPrinter();
    selection.beginPrinting();
    EXPECT_EQ(system.started, std::vector<std::string>{"Front-Desk:history"});
}
