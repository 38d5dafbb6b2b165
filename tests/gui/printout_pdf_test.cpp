/*
 * Prints patient histories to PDF through the program's Qt print system and checks the result with
 * the poppler command-line tools. PdfPractice writes each printout case's history and comment
 * files for patient P1 in a temporary folder and opens that patient, and its print method renders
 * the history to a named PDF. pdfWords runs pdftotext -bbox and parses its HTML into pages of word
 * boxes, which the first test checks for margins and overlap. Plain pdftotext text and pdffonts
 * output are then matched against expected counts and font names.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "../patients/printout_cases.h"
#include "patients/history_file.h"
#include "patients/history_print.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "prescription/mcu_access.h"
#include "support/folders.h"
#include "support/gui/qt_print_system.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Runs the tool and returns its standard output decoded as UTF-8. A tool that cannot start, runs
// past sixty seconds or exits non-zero yields an empty string, which callers see as no pages or no
// matches.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One word of `pdftotext -bbox`, in points from the page's top-left corner.
struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

// Splits the output at each closing page tag and skips any piece without an opening page tag, such
// as the text after the last page. Word text is captured raw between the tags, so HTML entities
// stay undecoded.
std::vector<Page> pdfWords(const QString& file) {
    const QString html = popplerOutput("pdftotext", {"-bbox", file, "-"});
    // Both patterns are static, so they are compiled once across all calls.
    static const QRegularExpression pageTag(R"x(<page width="([\d.]+)" height="([\d.]+)">)x");
    static const QRegularExpression wordTag(
        R"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x");
    std::vector<Page> pages;
    for (const QString& part : html.split("</page>")) {
        const auto p = pageTag.match(part);
        if (!p.hasMatch()) continue;
        Page page{p.captured(1).toDouble(), p.captured(2).toDouble(), {}};
        for (auto it = wordTag.globalMatch(part); it.hasNext();) {
            const auto w = it.next();
            page.words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(),
                                  w.captured(3).toDouble(), w.captured(4).toDouble(), w.captured(5)});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Declaration order matters. dir is built first and destroyed last, so the folder outlives the
// session that works in it, and session is built from the already-constructed heads.
struct PdfPractice {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    Heads heads;
    PatientSession session{heads};
    PdfPractice() {
        test::makeFolder(dir.file("patients"));
        heads.mcuAccess().runState = [] { return 3; };
        heads.parseHeadCatalogue(test::kPrintoutHeads);
    }
    // Closes P1 by opening the empty code, then clears the current patient, while the temporary
    // folder still exists, since members are destroyed only after this body runs.
    ~PdfPractice() {
        session.openPatient("");
        session.clearCurrentPatient(true);
    }
    void open(const test::PrintoutCase& c) {
        // The history file is a four-byte header followed by each record encoded to
        // kHistoryRecordSize bytes. The explicit length is needed because the literal contains NUL
        // bytes, which would otherwise end the string early.
        std::string bytes("\x02\x46\0\0", 4);
        for (const HistoryRecord& h : c.records) {
            unsigned char raw[kHistoryRecordSize];
            encodeHistoryRecord(h, raw);
            bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
        }
        test::writeFile(dir.file("patients/P1.hst"), bytes);
        test::writeFile(dir.file("patients/P1.cmt"), c.commentFile);
        // Name and code are set on the current patient after the empty code is opened and before
        // P1 is opened. Every case reuses code P1 and rewrites the same two files.
        session.openPatient("");
        session.currentPatient().setName(c.patientName);
        session.currentPatient().setCode("P1");
        session.openPatient("P1");
    }
    // Returns the PDF's path, or an empty string when the PDF cannot be started or finished, which
    // callers assert against.
    QString print(const QPageSize& paper, const std::string& name) {
        const std::string file = dir.file(name);
        gui::QtPrintSystem system;
        auto doc = system.startPdf(file, "history", paper);
        if (!doc) return {};
        printHistory(session, *doc, true, true);
        if (!doc->finish()) return {};
        return QString::fromStdString(file);
    }
};

} // namespace

// The real output in the metric-compatible face: every word inside half an inch of every edge,
// no two words on a page overlapping, and every figure of every step printed whole.
TEST(PrintoutPdf, EveryWordLiesInsideThePageAndEveryFigureIsThere) {
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils is needed";
    PdfPractice practice;
    const std::pair<const char*, QPageSize> papers[] = {{"A4", QPageSize(QPageSize::A4)},
                                                        {"Letter", QPageSize(QPageSize::Letter)}};
    // One practice serves every case, and each pass overwrites printout.pdf.
    for (const test::PrintoutCase& c : test::printoutCases()) {
        practice.open(c);
        for (const auto& [paperName, paper] : papers) {
            SCOPED_TRACE(c.name + " on " + paperName);
            const QString file = practice.print(paper, "printout.pdf");
            ASSERT_FALSE(file.isEmpty());
            const std::vector<Page> pages = pdfWords(file);
            ASSERT_FALSE(pages.empty());
            constexpr double kMargin = 36.0, kSlack = 0.5; // half an inch; rounding of the boxes
            for (std::size_t p = 0; p < pages.size(); ++p) {
                const Page& page = pages[p];
                for (const Word& w : page.words)
                    EXPECT_TRUE(w.xMin >= kMargin - kSlack && w.xMax <= page.width - kMargin + kSlack &&
                                w.yMin >= kMargin - kSlack && w.yMax <= page.height - kMargin + kSlack)
                        << "page " << p + 1 << ": " << w.text.toStdString() << " at " << w.xMin << ","
                        << w.yMin << "-" << w.xMax << "," << w.yMax;
                for (std::size_t i = 0; i < page.words.size(); ++i)
                    for (std::size_t j = i + 1; j < page.words.size(); ++j) {
                        const Word& a = page.words[i];
                        const Word& b = page.words[j];
                        // Boxes must overlap by more than kSlack on both axes to count, so words
                        // sharing an edge, or overlapping only by box rounding, pass.
                        const bool overlap = a.xMin < b.xMax - kSlack && b.xMin < a.xMax - kSlack &&
                                             a.yMin < b.yMax - kSlack && b.yMin < a.yMax - kSlack;
                        EXPECT_FALSE(overlap) << "page " << p + 1 << ": " << a.text.toStdString() << " and "
                                              << b.text.toStdString();
                    }
            }
            const QString text = popplerOutput("pdftotext", {file, "-"});
            const auto occurrences = [&text](const QString& pattern) {
                int n = 0;
                for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext(); it.next()) ++n;
                return n;
            };
            // Requires one or more spaces, digits, a point, one decimal digit and a trailing
            // space, so a figure cut off or run into its unit fails to match.
            const QString figure = R"x( +\d+\.\d )x";
            EXPECT_EQ(text.count("Head type: "), c.steps);
            EXPECT_EQ(occurrences(R"x(Power level: \d+ %)x"), c.steps);
            EXPECT_EQ(occurrences("Average Power:" + figure + "mW"), c.steps);
            EXPECT_EQ(occurrences("Peak Power:" + figure + "mW"), c.steps);
            EXPECT_EQ(occurrences(QString::fromUtf8(R"x(Spot size/Area: +\d+\.\d\d cm²)x")), c.steps);
            EXPECT_EQ(occurrences(R"x(Duration: \d+ s)x"), c.steps);
            EXPECT_EQ(occurrences(QString::fromUtf8(R"x(Energy Density: +\d+\.\d\d\d J/cm²)x")), c.steps);
            // Power Density is expected four more times than the step count, and Device Power
            // exactly five times for every case.
            EXPECT_EQ(occurrences(QString::fromUtf8("Power Density:" + figure.toStdString() + "mW/cm²")),
                      c.steps + 4);
            EXPECT_EQ(occurrences("Device Power:" + figure + "mW"), 5);
        }
        // The loop stops after the first case with any failure, so later cases don't bury its
        // messages.
        if (::testing::Test::HasFailure()) return;
    }
}

// The printouts name Times New Roman; the PDF carries a face with its widths, not a stand-in.
TEST(PrintoutPdf, TimesNewRomanIsPrintedInAMetricCompatibleFace) {
    // Only the first case is printed, on A4. One of three metric-compatible serif families must be
    // embedded, and no DejaVu face may appear.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdffonts").isEmpty()) << "poppler-utils is needed";
    PdfPractice practice;
    practice.open(test::printoutCases().front());
    const QString file = practice.print(QPageSize(QPageSize::A4), "fonts.pdf");
    ASSERT_FALSE(file.isEmpty());
    const QString fonts = popplerOutput("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("LiberationSerif") || fonts.contains("NimbusRoman") || fonts.contains("Tinos"))
        << fonts.toStdString();
    EXPECT_FALSE(fonts.contains("DejaVu")) << fonts.toStdString();
}
