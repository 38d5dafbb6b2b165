#pragma once
#include <QPageSize>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "support/printer_selection.h"

class QPrinterInfo;

namespace kelvora::gui {

// How a CUPS queue becomes the three names of the settings: the queue name is the device, the
// make and model (the queue's driver) the driver, and the queue's location the output ("CUPS"
// where a name is not reported, so the three names are never empty).
PrinterNames printerNamesOf(const QPrinterInfo& info);

// The machine's printers through Qt Print Support (CUPS on Linux).
class QtPrintSystem : public PrintSystem {
public:
    // Asks for the file name when a document goes to the PDF printer; an empty answer cancels.
    using PdfFileChooser = std::function<std::string()>;
    explicit QtPrintSystem(PdfFileChooser chooser = {}) : chooser_(std::move(chooser)) {}
    void setPdfFileChooser(PdfFileChooser chooser) { chooser_ = std::move(chooser); }

    std::optional<PrinterNames> defaultPrinter() override;
    bool printerExists(const PrinterNames& printer) override;
    std::unique_ptr<PrintDocument> startDocument(const PrinterNames& printer,
                                                 const std::string& title) override;
    // On A4 paper.
    std::unique_ptr<PrintDocument> startPdf(const std::string& file, const std::string& title) override;
    std::unique_ptr<PrintDocument> startPdf(const std::string& file, const std::string& title,
                                            const QPageSize& paper);

private:
    PdfFileChooser chooser_;
};

// Qt's print dialog as the print setup: pick a printer or "Print to File (PDF)".
class QtPrintSetupDialog : public PrintSetupDialog {
public:
    explicit QtPrintSetupDialog(QWidget* owner) : owner_(owner) {}
    Outcome run(const std::optional<PrinterNames>& preset, PrinterNames& chosen) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace kelvora::gui
