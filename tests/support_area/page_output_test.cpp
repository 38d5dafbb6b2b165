/*
 * Drives the Qt print system into PDF files and reads them back with poppler's pdfinfo and
 * pdftotext to check the page count, the text on each page and where it is placed. It also checks
 * that an unwritable PDF is reported with one error message, and that installed printers map onto
 * driver, device and output names. Positions are in twips from the top left corner, with y
 * negative going down the page.
 */
#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// What poppler's tools read back from a PDF file.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that fails or runs longer than 30 seconds gives an empty string, so the checks that
    // follow fail instead of this helper throwing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPageCount(const QString& file) {
    // pdfinfo prints a "Pages:" line, and the text after its six characters is the count; -1 means
    // that line never came, for example when pdfinfo failed.
    for (const QString& line : popplerOutput("pdfinfo", {file}).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(PageOutput, PdfHasOnePagePerNewPageAndTheTextOnIt) {
    // Without poppler this test fails outright rather than being skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdfinfo").isEmpty()) << "poppler-utils is needed";
    test::TempWorkDir dir;
    gui::QtPrintSystem system;
    PrinterSelection selection(system);
    auto doc = selection.beginPdf(dir.file("history.pdf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->pageWidthMm(), 210);
    EXPECT_EQ(doc->pageHeightMm(), 297);
    doc->selectFont("Times New Roman", 18);
    // pageWidthMm * 57 / 2 is roughly the page centre in twips, at about 56.7 twips per mm: 210 *
    // 57 / 2 = 5985.
    doc->text(doc->pageWidthMm() * 57 / 2, -720, "Patient History", PageAlign::Centre);
    doc->selectFont("Times New Roman", 12);
    // \xB0 is the single-byte Latin-1 degree sign; the check below expects it back from the PDF as
    // the UTF-8 "°".
    doc->text(1440, -2000, "First page \xB0");
    // newPage is static and works on the document itself; two calls make three pages in all.
    PrinterSelection::newPage(*doc);
    doc->text(1440, -1080, "Second page");
    PrinterSelection::newPage(*doc);
    doc->text(1440, -1080, "Third page");
    // endPrinting takes the document over and reports whether the file was finished.
    ASSERT_TRUE(PrinterSelection::endPrinting(std::move(doc)));

    const QString file = QString::fromStdString(dir.file("history.pdf"));
    EXPECT_EQ(pdfPageCount(file), 3);
    const QString page2 = popplerOutput("pdftotext", {"-f", "2", "-l", "2", file, "-"});
    EXPECT_TRUE(page2.contains("Second page")) << page2.toStdString();
    const QString page1 = popplerOutput("pdftotext", {"-f", "1", "-l", "1", file, "-"});
    EXPECT_TRUE(page1.contains(QString::fromUtf8("First page °"))) << page1.toStdString();
    // Higher y is higher on the page: the title comes before the first line.
    EXPECT_LT(page1.indexOf("Patient History"), page1.indexOf("First page"));
}

TEST(PageOutput, TextIsPlacedInTwipsFromTheTopLeftCorner) {
    test::TempWorkDir dir;
    gui::QtPrintSystem system;
    auto doc = system.startPdf(dir.file("place.pdf"), "history");
    ASSERT_NE(doc, nullptr);
    doc->selectFont("DejaVu Sans", 12);
    doc->text(1440, -1440, "Inch"); // one inch from the left and from the top
    const int width = doc->textWidthTwips("Inch");
    EXPECT_GT(width, 200);
    EXPECT_LT(width, 800);
    doc->selectFont("DejaVu Sans", 24);
    // Doubling the point size should double the width, within 4 twips for rounding.
    EXPECT_NEAR(doc->textWidthTwips("Inch"), 2 * width, 4); // widths scale with the size
    ASSERT_TRUE(doc->finish());
    // pdftotext -bbox gives positions in points (1/72 inch): 1440 twips are 72 points.
    const QString boxes =
        popplerOutput("pdftotext", {"-bbox", QString::fromStdString(dir.file("place.pdf")), "-"});
    const int at = boxes.indexOf(">Inch<");
    ASSERT_GE(at, 0) << boxes.toStdString();
    // Cuts out the <word> element that holds "Inch", from its opening up to the text, so the
    // attributes read below belong to this word alone.
    const QString tag = boxes.mid(boxes.lastIndexOf("<word", at), at - boxes.lastIndexOf("<word", at));
    const auto number = [&tag](const QString& name) {
        // p points just past name=" and the value runs to the next quote.
        const int p = tag.indexOf(name + "=\"") + name.size() + 2;
        return tag.mid(p, tag.indexOf('"', p) - p).toDouble();
    };
    // 1440 twips are 72 points, one inch; the tolerances allow for the glyph's side bearing and
    // the font's ascent.
    EXPECT_NEAR(number("xMin"), 72.0, 2.0);
    EXPECT_NEAR(number("yMin"), 72.0, 4.0); // the top of the text cell
}

TEST(PageOutput, AnUnwritablePdfIsReportedAndNotStarted) {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    gui::QtPrintSystem system;
    // The folder is missing, so the file cannot be created: startPdf gives null and shows one
    // error box.
    EXPECT_EQ(system.startPdf(dir.file("missing-folder/history.pdf"), "history"), nullptr);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Error);
}

TEST(PageOutput, CupsNamesMapOntoDriverDeviceAndOutput) {
    // Without CUPS there is nothing to map; the description then says so and PDF stays on offer.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // On a machine with no printers this loop checks nothing.
    for (const QPrinterInfo& info : printers) {
        const PrinterNames names = gui::printerNamesOf(info);
        EXPECT_EQ(names.device, info.printerName().toStdString());
        EXPECT_FALSE(names.driver.empty());
        EXPECT_FALSE(names.output.empty());
    }
    gui::QtPrintSystem system;
    // The PDF printer must be reported as present, and a device name the system lacks as absent.
    EXPECT_TRUE(system.printerExists(pdfPrinter()));
    EXPECT_FALSE(system.printerExists({"x", "no-such-printer-here", "y"}));
}
