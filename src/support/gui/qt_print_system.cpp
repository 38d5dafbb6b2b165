/*
 * Connects printer selection to Qt Print Support: a queue's names come from QPrinterInfo, and
 * documents start on a QPrinter or a QPdfWriter wrapped in a QtPageOutput. The setup is Qt's print
 * dialog. The PDF printer is known by the fixed names from pdfPrinter(), and its file name comes
 * from the chooser. A device whose painter fails to begin is reported once, with a message and a
 * log entry, and yields no document.
 */
#include "support/gui/qt_print_system.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/prompter.h"
#include "shell/error_log.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/string_table.h"
#include "support/gui/qt_page_output.h"

namespace kelvora::gui {
namespace {

// Whitespace is collapsed before conversion; an empty result becomes "CUPS" and a long one is cut
// to kPrinterNameMax, so each name is non-empty and bounded.
std::string nameOrCups(const QString& text) {
    std::string name = cptext(text.simplified());
    if (name.empty()) name = "CUPS";
    if (name.size() > kPrinterNameMax) name.resize(kPrinterNameMax);
    return name;
}

// The printer could not be started: one message and one log entry.
void reportStartFailure(const std::string& what) {
    const std::string text = LoadString(1702) + "\n\n" + what;
    ErrorLog(0, "Printer", text);
    showMessage(text, LoadString(1), MessageIcon::Error);
}

// QtPageOutput begins painting in its constructor; when that failed, the output is dropped here
// and `what` (the device or file name) goes into the report, so callers only ever see a null
// document.
std::unique_ptr<PrintDocument> started(std::unique_ptr<QtPageOutput> output, const std::string& what) {
    if (!output->active()) {
        reportStartFailure(what);
        return nullptr;
    }
    return output;
}

} // namespace

PrinterNames printerNamesOf(const QPrinterInfo& info) {
    return {nameOrCups(info.makeAndModel()), nameOrCups(info.printerName()), nameOrCups(info.location())};
}

std::optional<PrinterNames> QtPrintSystem::defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    return printerNamesOf(info);
}

bool QtPrintSystem::printerExists(const PrinterNames& printer) {
    if (isPdfPrinter(printer)) return true;
    return !QPrinterInfo::printerInfo(qtext(printer.device)).isNull();
}

std::unique_ptr<PrintDocument> QtPrintSystem::startDocument(const PrinterNames& printer,
                                                            const std::string& title) {
    if (isPdfPrinter(printer)) {
        // With no chooser set, or an empty answer, printing to PDF is cancelled without any
        // message.
        const std::string file = chooser_ ? chooser_() : std::string();
        if (file.empty()) return nullptr;
        return startPdf(file, title);
    }
    // A queue that is no longer installed is reported by its device name and yields no document.
    if (!printerExists(printer)) {
        reportStartFailure(printer.device);
        return nullptr;
    }
    auto device = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(qtext(printer.device)),
                                             QPrinter::HighResolution);
    device->setDocName(qtext(title));
    device->setFullPage(true); // the printouts measure from the paper's corner
    return started(std::make_unique<QtPageOutput>(std::move(device)), printer.device);
}

std::unique_ptr<PrintDocument> QtPrintSystem::startPdf(const std::string& file, const std::string& title) {
    return startPdf(file, title, QPageSize(QPageSize::A4));
}

std::unique_ptr<PrintDocument> QtPrintSystem::startPdf(const std::string& file, const std::string& title,
                                                       const QPageSize& paper) {
    auto device = std::make_unique<QPdfWriter>(QString::fromLocal8Bit(file.c_str()));
    device->setTitle(qtext(title));
    device->setCreator(qstring(1));
    device->setPageSize(paper);
    // Zero margins put the device origin at the paper's corner, as QtPageOutput requires.
    device->setPageMargins(QMarginsF(0, 0, 0, 0));
    return started(std::make_unique<QtPageOutput>(std::move(device)), file);
}

PrintSetupDialog::Outcome QtPrintSetupDialog::run(const std::optional<PrinterNames>& preset,
                                                  PrinterNames& chosen) {
    QPrinter printer(QPrinter::HighResolution);
    if (preset && isPdfPrinter(*preset)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (preset) {
        // A stored printer that is gone is not replaced by the dialog's own default; the caller
        // gets PresetMissing and may run the dialog again without a preset.
        if (QPrinterInfo::printerInfo(qtext(preset->device)).isNull()) return Outcome::PresetMissing;
        printer.setPrinterName(qtext(preset->device));
    }
    QPrintDialog dialog(&printer, owner_);
    dialog.setWindowTitle(qstring(1700));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (openModal(dialog) != QDialog::Accepted) return Outcome::Cancelled;
    // Print to File switches the format to PDF; that choice is stored as the fixed PDF printer
    // names, not as a path, so startDocument asks the chooser for a file each time.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        chosen = pdfPrinter();
        return Outcome::Chosen;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    // A printer name with no matching queue counts as a cancel and leaves `chosen` untouched.
    if (info.isNull()) return Outcome::Cancelled;
    chosen = printerNamesOf(info);
    return Outcome::Chosen;
}

} // namespace kelvora::gui
