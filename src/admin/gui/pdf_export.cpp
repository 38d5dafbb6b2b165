// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include "admin/gui/pdf_export.h"

#include <QGuiApplication>
#include <ostream>

#include "admin/admin_commands.h"
#include "admin/admin_texts.h"
#include "patients/history_print.h"
#include "patients/patient_session.h"
#include "platform/cp1252.h"
#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"

namespace kelvora::admin::gui {

// Checks the usage (exactly one code and a --pdf file) before touching any file, returning the
// usage exit code otherwise. It then opens the patient's history and only after that starts Qt for
// the PDF. Once the history is open, the patient file is closed on every later path.
int runExport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.arguments.size() != 1) return fail(err, format(kNeedsCode, line.command.c_str()), kExitUsage);
    const std::string file = line.value("pdf");
    if (file.empty()) return fail(err, text(kExportNeedsPdf), kExitUsage);
    // Core works in Windows-1252, while command-line words are UTF-8.
    const std::string code = utf8ToCp1252(line.arguments[0]);
    Heads heads;
    PatientSession patients(heads);
    if (!openPatientHistory(patients, code, err)) return kExitFailed;
    // No window is made: fonts and the PDF writer need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so both must outlive it; the name is a
    // writable array because argv holds non-const char pointers.
    int argc = 1;
    char name[] = "kelvora-admin";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    heads.loadHeadCatalogue();
    kelvora::gui::QtPrintSystem printSystem;
    std::unique_ptr<PrintDocument> document = printSystem.startPdf(file, kPrintDocumentName);
    if (!document) {
        patients.closePatientFile();
        return fail(err, format(kPdfNotWritten, file.c_str()));
    }
    printHistory(patients, *document, line.has("prescriptions"), line.has("heads"));
    patients.closePatientFile();
    // The PDF counts as written only if endPrinting succeeds; the success line is printed after
    // that.
    if (!PrinterSelection::endPrinting(std::move(document)))
        return fail(err, format(kPdfNotWritten, file.c_str()));
    out << format(kPdfWritten, file.c_str()) << '\n';
    return kExitDone;
}

} // namespace kelvora::admin::gui
