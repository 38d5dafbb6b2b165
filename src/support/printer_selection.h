#pragma once
#include <memory>
#include <optional>
#include <string>

#include "support/page_output.h"

// The printer that reports go to, kept across runs in the "printer" settings, and the start and
// end of a printed document. Which printers exist and how pages reach them is the print system's
// business; the rules of the selection live here.
namespace kelvora {

// A printer as the settings name it: driver, device (the printer itself) and output port.
struct PrinterNames {
    std::string driver;
    std::string device;
    std::string output;
    bool operator==(const PrinterNames&) const = default;
};

// The printer that writes each document to a PDF file chosen when printing starts; always on offer,
// so a practice without a printer can keep or mail a history.
PrinterNames pdfPrinter();
bool isPdfPrinter(const PrinterNames& printer);

// One document being printed: its pages, and its end.
class PrintDocument : public PageOutput {
public:
    // Ends the last page and the document; false when the output could not be completed (the
    // implementation has told the user why).
    virtual bool finish() = 0;
};

// The machine's printers.
class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    // The system's default printer, when it has one.
    virtual std::optional<PrinterNames> defaultPrinter() = 0;
    // The printer can be opened (it is installed and reachable).
    virtual bool printerExists(const PrinterNames& printer) = 0;
    // A document on `printer`, its first page started; nullptr when it could not be started or the
    // user cancelled (a PDF file that was not chosen). Failures are reported by the implementation.
    virtual std::unique_ptr<PrintDocument> startDocument(const PrinterNames& printer,
                                                         const std::string& title) = 0;
    // A document written to the PDF file `file`.
    virtual std::unique_ptr<PrintDocument> startPdf(const std::string& file, const std::string& title) = 0;
};

// The system's print setup dialog, preset with a printer.
class PrintSetupDialog {
public:
    enum class Outcome { Chosen, Cancelled, PresetMissing };
    virtual ~PrintSetupDialog() = default;
    virtual Outcome run(const std::optional<PrinterNames>& preset, PrinterNames& chosen) = 0;
};

inline constexpr std::size_t kPrinterNameMax = 127;
inline constexpr std::size_t kPrinterDescriptionMax = 127;
inline constexpr const char* kPrintDocumentName = "history";

class PrinterSelection {
public:
    explicit PrinterSelection(PrintSystem& system) : system_(system) {}

    // Start-up: the saved printer when all three names are set and it can still be opened.
    void loadPrinterSelection();
    // Program end: the default printer is saved as three empty names, so the default is followed
    // next time. The selection is released.
    void savePrinterSelection();
    // The system's default printer becomes the selection; false when there is none.
    bool useDefaultPrinter();
    // "<device> on <output>", cut at 127 characters, or "<none selected>".
    std::string printerDescription();
    // The print setup dialog, preset with the selection (shown again without a preset when the
    // preset printer is gone). True when the user chose a printer.
    bool choosePrinter(PrintSetupDialog& dialog);

    bool hasSelection() const { return selection_.has_value(); }
    std::optional<PrinterNames> selected() const;
    bool selectedIsDefault() const { return selection_ && selection_->isDefault; }

    // A document named "history" on the selection, first page started; nullptr without a selection
    // or when the printer could not be started.
    std::unique_ptr<PrintDocument> beginPrinting();
    // The same document written to a PDF file ("Save as PDF...").
    std::unique_ptr<PrintDocument> beginPdf(const std::string& file);
    // Ends the page and starts the next; the font stays selected.
    static void newPage(PrintDocument& document) { document.newPage(); }
    // Ends the page and the document and releases it; false when the output failed.
    static bool endPrinting(std::unique_ptr<PrintDocument> document);

private:
    struct Selection {
        PrinterNames names;
        bool isDefault = false;
    };
    PrintSystem& system_;
    std::optional<Selection> selection_;
};

} // namespace kelvora
