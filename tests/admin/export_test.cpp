#include <gtest/gtest.h>

#include "admin_practice.h"
#include "patients/history_file.h"
#include "patients/history_print.h"
#include "patients/patient_index.h"
#include "prescription/head_files.h"

#include <QGuiApplication>
#include <QProcess>

#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"

namespace kelvora::test {
namespace {

// The text of a PDF's pages, laid out, without the line that carries the day it was printed.
std::string pagesText(const std::string& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    if (!p.waitForFinished(60000)) return "pdftotext did not finish";
    std::string text = p.readAllStandardOutput().toStdString();
    const std::size_t printed = text.find("Printed ");
    if (printed != std::string::npos) text.erase(printed, text.find('\n', printed) - printed);
    return text;
}

// The pages "Print history" saves as PDF for the selected patient.
void printoutPdf(PatientFixture& fx, const std::string& file, bool prescriptions, bool heads) {
    currentPatient() = makeEntry("Ann Example", "P1");
    openPatient("P1");
    loadHeadCatalogue();
    gui::QtPrintSystem system;
    PrinterSelection printers(system);
    std::unique_ptr<PrintDocument> document = printers.beginPdf(file);
    ASSERT_TRUE(document);
    printHistory(*document, prescriptions, heads);
    ASSERT_TRUE(PrinterSelection::endPrinting(std::move(document)));
    openPatient("");
    (void)fx;
}

TEST(AdminExport, SamePagesAsThePrintout) {
    for (const char* options : {"", " --prescriptions --heads"}) {
        PatientFixture fx;
        writeWholePractice(fx);
        // A history long enough for a second page.
        Records records = wholeHistory();
        for (int a = 2; a <= 30; ++a) records = records + loggedApplication(0, a, 6, 60, 2400, "again");
        writeFile(fx.file("P1.hst"), historyBytes(records));
        const ToolRun run = runTool(fx, "export P1 --pdf '" + fx.dir.file("tool.pdf") + "'" + options);
        ASSERT_EQ(run.status, 0) << run.err;
        const bool details = *options != '\0';
        printoutPdf(fx, fx.dir.file("printout.pdf"), details, details);
        const std::string tool = pagesText(fx.dir.file("tool.pdf"));
        EXPECT_EQ(tool, pagesText(fx.dir.file("printout.pdf")));
        EXPECT_NE(tool.find("Treatment A - Application #30"), std::string::npos);
        EXPECT_NE(tool.find("Patient History continued..."), std::string::npos);
        EXPECT_EQ(tool.find("Prescription Details") != std::string::npos, details);
    }
}

TEST(AdminExport, HeldHistoryIsNotExported) {
    PatientFixture fx;
    writeWholePractice(fx);
    currentPatient() = makeEntry("Ann Example", "P1");
    openPatient("P1"); // this station holds it
    const ToolRun run = runTool(fx, "export P1 --pdf '" + fx.dir.file("tool.pdf") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "kelvora-admin: the history of P1 is held by a station; try again when it is let go\n");
    openPatient("");
}

} // namespace
} // namespace kelvora::test

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
