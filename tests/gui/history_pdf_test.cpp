/*
 * Writes a patient history file of encoded records into a temporary practice folder, prints it
 * through the history view's Save-as-PDF hook, and checks the text that pdftotext extracts from
 * the PDF. PrintedPractice builds the records, opens the patient in a PatientSession and loads the
 * sample head catalogue. savedPdfText wires a PrinterSelection to the history view hooks and hands
 * printHistory the page output with the chosen sections. The tests check that lines come out in
 * order, that a long history spans pages with continuation lines, and that the head details list
 * each catalogue head.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

namespace {
// Must stay above the Qt includes for the same reason as the header it uses; callers keep index
// below headCatalogue().count().
std::string catalogueDisplayName(const kelvora::Heads& heads, int index) {
    return heads.headCatalogue().slots[static_cast<std::size_t>(index)].displayName;
}
} // namespace

#include <QProcess>
#include <QStandardPaths>

#include "history_records.h"
#include "patients/gui/history_printing.h"
#include "patients/history_file.h"
#include "patients/history_print.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "prescription/mcu_access.h"
#include "support/folders.h"
#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Patient P1 with a prescription of one QX-I500 step in slot A and `applications` applications,
// and the sample head catalogue.
struct PrintedPractice {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    // Declared before session, which takes it at construction; members are destroyed in reverse
    // order, so session goes before heads.
    Heads heads;
    PatientSession session{heads};
    explicit PrintedPractice(int applications) {
        test::makeFolder(dir.file("patients"));
        std::vector<HistoryRecord> r = {test::historyRecord(0, 0, 0, 0, 0, 0, "first visit")};
        r.push_back(test::historyRecord(1, 0, 1, 4, 0, 7, "Knee"));
        r.push_back(test::historyRecord(1, 0, 2, 4, 0, 6, "Tendinitis"));
        r.push_back(test::historyRecord(1, 0, 3, 4, 0, 1, "Acute"));
        r.push_back(test::historyRecord(1, 0, 4, 4, 0, 1, ""));
        // This section-1 record carries the single prescription step whose head and figures the
        // PDF shows under Prescription Details.
        r.push_back(test::historyRecord(1, 0, 1, 1, 1, 0, "\t\t\tQX-I500 60 0 0 100 5000 5000 0 0 0 0"));
        for (int a = 1; a <= applications; ++a) {
            r.push_back(test::historyRecord(2, 0, a, 60, 0, 0));
            HistoryRecord second = test::historyRecord(2, 0, a, 60, 1, 60);
            // The second record of each application carries 9996, which the PDF shows as "9.996
            // J/cm² applied": the number is printed with three decimals.
            setPayloadNumber(second.payload, 9996);
            r.push_back(second);
        }
        // The length 4 keeps the embedded NUL bytes, where a plain C-string constructor would
        // stop. Each record is then encoded into kHistoryRecordSize bytes and appended after this
        // header.
        std::string bytes("\x02\x46\0\0", 4);
        for (const HistoryRecord& h : r) {
            unsigned char raw[kHistoryRecordSize];
            encodeHistoryRecord(h, raw);
            bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
        }
        test::writeFile(dir.file("patients/P1.hst"), bytes);
        // The name and code are set before the history is opened, and the file name above matches
        // this code.
        session.currentPatient().setName("Margaret Holloway");
        session.currentPatient().setCode("P1");
        session.openPatient("P1");
        // Fixes the MCU run-state query to a constant answer for the whole test.
        heads.mcuAccess().runState = [] { return 3; };
        heads.parseHeadCatalogue(test::readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
    }
    // Closes the history and clears the patient while heads and the session still exist, since the
    // body runs before any member is destroyed.
    ~PrintedPractice() {
        session.openPatient("");
        session.clearCurrentPatient(true);
    }

    // Prints through the history view's "Save as PDF..." and returns the PDF's text.
    QString savedPdfText(bool withPrescriptions, bool withHeads) {
        gui::QtPrintSystem system;
        PrinterSelection printers(system);
        gui::HistoryViewHooks hooks;
        gui::connectHistoryPrinting(hooks, printers);
        const std::string file = dir.file("history.pdf");
        // A null parent and a fixed file name; the callback draws the history into whatever page
        // output the hook supplies.
        hooks.saveAsPdf(nullptr, file,
                        [&](PageOutput& out) { printHistory(session, out, withPrescriptions, withHeads); });
        QProcess process;
        // -layout keeps lines as laid out on the page, and "-" sends the text to standard output.
        // A timeout of 30 s or a non-zero exit gives an empty string, so the tests' checks fail
        // instead of hanging.
        process.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
        // The font may join "fi" and "fl" into one glyph; the text is what matters here.
        return QString::fromUtf8(process.readAllStandardOutput())
            .replace(QChar(0xFB00), "ff")
            .replace(QChar(0xFB01), "fi")
            .replace(QChar(0xFB02), "fl")
            .replace(QChar(0xFB03), "ffi")
            .replace(QChar(0xFB04), "ffl");
    }
};

// The positions of `texts` in `all`, each searched after the one before; -1 from the first missing.
std::vector<int> positionsInOrder(const QString& all, const std::vector<QString>& texts) {
    // Each search starts where the previous text was found, so the texts must occur in the given
    // order. For "a b c" with texts {"b", "a"}, "b" is at 2, "a" is searched from 2 and gets -1.
    // After a -1 every later entry stays -1.
    std::vector<int> at;
    int from = 0;
    for (const QString& t : texts) {
        from = from < 0 ? -1 : all.indexOf(t, from);
        at.push_back(from);
    }
    return at;
}

} // namespace

TEST(HistoryPdf, LinesComeOutInTheirOrder) {
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils is needed";
    PrintedPractice practice(2);
    const QString text = practice.savedPdfText(true, false);
    const std::vector<QString> expected = {
        "Patient History",
        "Name:",
        "Margaret Holloway",
        "New patient record entered",
        "first visit",
        "Treatment A - Prescribed \"Knee - Tendinitis - Acute\"",
        QString::fromUtf8("Treatment A - Application #1 - 9.996 J/cm² applied, Total time=60 s"),
        QString::fromUtf8("Treatment A - Application #2 - 9.996 J/cm² applied, Total time=60 s"),
        "Prescription Details",
        "Step 1:",
        "Head type: QX-I 500 - Infrared Laser",
        QString::fromUtf8("Power Density: 166.6 mW/cm²"),
        "Continuous wave",
    };
    // simplified() folds the layout's runs of spaces and line breaks into single spaces, so a
    // label and its value on one line match as one string.
    const std::vector<int> at = positionsInOrder(text.simplified(), expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_GE(at[i], 0) << expected[i].toStdString() << "\n" << text.toStdString();
}

TEST(HistoryPdf, ThreePagesHaveTheContinuationLineTwice) {
    // Seventy applications fill three pages, so the continuation line shows on the second and
    // third.
    PrintedPractice practice(70);
    const QString text = practice.savedPdfText(false, false);
    EXPECT_EQ(text.count("Patient History continued..."), 2) << text.toStdString();
    EXPECT_EQ(text.count('\f'), 3); // pdftotext ends every page with a form feed
    // Every application is printed (the record's number field is narrower than 70, so count lines).
    EXPECT_EQ(text.count("Treatment A - Application #"), 70) << text.right(600).toStdString();
}

TEST(HistoryPdf, HeadDetailsListEveryHead) {
    PrintedPractice practice(1);
    const QString text = practice.savedPdfText(false, true).simplified();
    ASSERT_TRUE(text.contains("Head Details"));
    for (int i = 0; i < practice.heads.headCatalogue().count(); ++i) {
        const std::string name = catalogueDisplayName(practice.heads, i);
        EXPECT_TRUE(text.contains(QString::fromLatin1(name.c_str()) + " Version:")) << name;
    }
    // 500 mW over 3.00 cm² is 166.67 mW/cm², and the expected "166.6" shows the figure cut to one
    // decimal, not rounded.
    EXPECT_TRUE(
        text.contains(QString::fromUtf8("Total Optical Power: 500 mW Effective Surface Area: 3.00 cm² Power "
                                        "Density: 166.6 mW/cm²")))
        << text.toStdString();
}
