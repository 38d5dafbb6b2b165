/*
 * Checks the admin tool's PDF export against the program's own printing: pdftotext turns both PDFs
 * into word lists with positions, and these must match. A second test expects the tool to refuse a
 * history that this process holds open. main starts an offscreen Qt GUI application before the
 * tests run.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "admin_practice.h"
#include "patients/history_print.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "prescription/heads.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"

namespace kelvora::test {
namespace {

// Every word of a PDF's pages with its box ("pdftotext -bbox"), page by page, without the line that
// carries the day it was printed (the tool prints today, the printout the test's day).
std::string pagesText(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
    // On timeout the fixed text lacks the words the tests look for, so the find checks fail.
    if (!p.waitForFinished(60000)) return "pdftotext did not finish";
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Only xMin, yMin and the word are kept, so widths and heights are not compared.
    const QRegularExpression word(
        R"re(<word xMin="([^"]*)" yMin="([^"]*)" xMax="[^"]*" yMax="[^"]*">([^<]*)</word>)re");
    QString printedAt;
    QStringList out;
    for (const QString& line : text.split('\n')) {
        // One marker per page, so the same words broken over the pages differently do not compare
        // equal.
        if (line.contains("<page ")) out << "page";
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch()) continue;
        // Once "Printed" is seen, every word at its y is dropped, on later pages too; words before
        // it on its first line are kept.
        if (m.captured(3) == "Printed") printedAt = m.captured(2);
        if (!printedAt.isEmpty() && m.captured(2) == printedAt) continue;
        out << m.captured(1) + " " + m.captured(2) + " " + m.captured(3);
    }
    return out.join('\n').toStdString();
}

// The pages "Print history" saves as PDF for the selected patient.
void printoutPdf(PatientFixture& fx, const std::string& file, bool prescriptions, bool heads) {
    fx.session.currentPatient() = makeEntry("Ann Example", "P1");
    fx.session.openPatient("P1");
    fx.heads.loadHeadCatalogue();
    gui::QtPrintSystem system;
    PrinterSelection printers(system);
    std::unique_ptr<PrintDocument> document = printers.beginPdf(file);
    ASSERT_TRUE(document);
    printHistory(fx.session, *document, prescriptions, heads);
    ASSERT_TRUE(PrinterSelection::endPrinting(std::move(document)));
    fx.session.openPatient("");
}

TEST(AdminExport, SamePagesAsThePrintout) {
    // Runs once with no options and once with both detail options; the same choice goes to the
    // printout.
    for (const char* options : {"", " --prescriptions --heads"}) {
        PatientFixture fx;
        writeWholePractice(fx);
        // A history long enough for a second page.
        Records records = wholeHistory();
        // 29 more applications, numbered 2 to 30, make the history run past one page.
        for (int a = 2; a <= 30; ++a) records = records + loggedApplication(0, a, 6, 60, 2400, "again");
        writeFile(fx.file("P1.hst"), historyBytes(records));
        const ToolRun run = runTool(fx, "export P1 --pdf '" + fx.dir.file("tool.pdf") + "'" + options);
        ASSERT_EQ(run.status, 0) << run.err;
        const bool details = *options != '\0';
        printoutPdf(fx, fx.dir.file("printout.pdf"), details, details);
        const std::string tool = pagesText(fx.dir.file("tool.pdf"));
        EXPECT_EQ(tool, pagesText(fx.dir.file("printout.pdf")));
        EXPECT_NE(tool.find(" #30\n"), std::string::npos);
        EXPECT_NE(tool.find(" continued...\n"), std::string::npos);
        // The "Details" word must appear exactly when the detail options were given.
        EXPECT_EQ(tool.find(" Details\n") != std::string::npos, details);
    }
}

TEST(AdminExport, HeldHistoryIsNotExported) {
    PatientFixture fx;
    writeWholePractice(fx);
    fx.session.currentPatient() = makeEntry("Ann Example", "P1");
    // Held here while the tool runs, so the tool must exit with status 1 and this message.
    fx.session.openPatient("P1"); // this station holds it
    const ToolRun run = runTool(fx, "export P1 --pdf '" + fx.dir.file("tool.pdf") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "kelvora-admin: the history of P1 is held by a station; try again when it is let go\n");
    fx.session.openPatient("");
}

} // namespace
} // namespace kelvora::test

int main(int argc, char** argv) {
    // Set before QGuiApplication is made, so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
