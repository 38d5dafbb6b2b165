/*
 * Keeps the printer chosen for printouts, with the PrintSystem as its only source of printers. A
 * selection is loaded from the three ini names, replaced by the system default or by the setup
 * dialog's choice, then written back and cleared by savePrinterSelection. The isDefault flag
 * decides whether the saved names are the printer's own or empty ones.
 */
#include "support/printer_selection.h"

#include "platform/prompter.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {

PrinterNames pdfPrinter() {
    return {"PDF", "Save as PDF...", "FILE:"};
}

bool isPdfPrinter(const PrinterNames& printer) {
    return printer == pdfPrinter();
}

void PrinterSelection::loadPrinterSelection() {
    selection_.reset();
    PrinterNames names{readIni(ini::PrinterDriver), readIni(ini::PrinterDevice), readIni(ini::PrinterOutput)};
    // Any empty name, or a printer the system no longer has, leaves no selection, so
    // printerDescription falls back to the default printer.
    if (names.driver.empty() || names.device.empty() || names.output.empty()) return;
    if (!system_.printerExists(names)) return;
    selection_ = Selection{std::move(names), false};
}

void PrinterSelection::savePrinterSelection() {
    if (!selection_) return;
    // A default selection is saved as empty names, so loading it later leaves no selection and
    // whatever default exists then is used.
    const PrinterNames names = selection_->isDefault ? PrinterNames{} : selection_->names;
    const bool ok = writeIni(ini::PrinterDriver, names.driver) &&
                    writeIni(ini::PrinterDevice, names.device) && writeIni(ini::PrinterOutput, names.output);
    if (!ok) {
        const std::string text = LoadString(1701);
        ErrorLog(0, "Printer", text + " " + IniPath());
        showMessage(text, LoadString(1), MessageIcon::Error);
    }
    // The selection is cleared after saving, whether or not the writes succeeded.
    selection_.reset();
}

bool PrinterSelection::useDefaultPrinter() {
    const auto printer = system_.defaultPrinter();
    if (!printer) return false;
    selection_ = Selection{*printer, true};
    return true;
}

std::string PrinterSelection::printerDescription() {
    if (!selection_) useDefaultPrinter();
    if (!selection_) return "<none selected>";
    std::string text = selection_->names.device + " on " + selection_->names.output;
    if (text.size() > kPrinterDescriptionMax) text.resize(kPrinterDescriptionMax);
    return text;
}

bool PrinterSelection::choosePrinter(PrintSetupDialog& dialog) {
    std::optional<PrinterNames> preset;
    if (selection_) preset = selection_->names;
    PrinterNames chosen;
    auto outcome = dialog.run(preset, chosen);
    // A preset whose queue is gone reopens the dialog once, without a preset.
    if (outcome == PrintSetupDialog::Outcome::PresetMissing) outcome = dialog.run(std::nullopt, chosen);
    if (outcome != PrintSetupDialog::Outcome::Chosen) return false;
    const auto fallback = system_.defaultPrinter();
    // The chosen queue counts as the default when its device name matches the current default's;
    // the PDF printer never does.
    const bool isDefault = fallback && fallback->device == chosen.device && !isPdfPrinter(chosen);
    selection_ = Selection{std::move(chosen), isDefault};
    return true;
}

std::optional<PrinterNames> PrinterSelection::selected() const {
    if (!selection_) return std::nullopt;
    return selection_->names;
}

std::unique_ptr<PrintDocument> PrinterSelection::beginPrinting() {
    if (!selection_) return nullptr;
    return system_.startDocument(selection_->names, kPrintDocumentName);
}

std::unique_ptr<PrintDocument> PrinterSelection::beginPdf(const std::string& file) {
    return system_.startPdf(file, kPrintDocumentName);
}

bool PrinterSelection::endPrinting(std::unique_ptr<PrintDocument> document) {
    return document && document->finish();
}

} // namespace kelvora
