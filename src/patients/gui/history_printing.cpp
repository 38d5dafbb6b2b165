/*
 * Wires the history view's printer check, print and PDF hooks to a PrinterSelection. Each output
 * hook gets a document from the selection, lets the view's draw callback fill it, then hands it
 * back to end printing.
 */
#include "patients/gui/history_printing.h"

#include <utility>

#include "support/printer_selection.h"

namespace kelvora::gui {
namespace {

void printOn(std::unique_ptr<PrintDocument> document, const std::function<void(PageOutput&)>& draw) {
    // A null document gets no drawing and no endPrinting call.
    if (!document) return; // the print system has said why
    draw(*document);
    PrinterSelection::endPrinting(std::move(document));
}

} // namespace

void connectHistoryPrinting(HistoryViewHooks& hooks, PrinterSelection& printers) {
    // The hooks capture `printers` by reference, so the selection must outlive them.
    hooks.printerAvailable = [&printers] { return printers.hasSelection() || printers.useDefaultPrinter(); };
    hooks.print = [&printers](QWidget*, const std::function<void(PageOutput&)>& draw) {
        printOn(printers.beginPrinting(), draw);
    };
    hooks.saveAsPdf = [&printers](QWidget*, const std::string& path,
                                  const std::function<void(PageOutput&)>& draw) {
        printOn(printers.beginPdf(path), draw);
    };
}

} // namespace kelvora::gui
