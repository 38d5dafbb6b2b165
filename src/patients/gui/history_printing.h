#pragma once
#include "patients/gui/history_dialog.h"

namespace kelvora {
class PrinterSelection;
}

namespace kelvora::gui {

// Puts the history view's "&Print history" and "Save as PDF..." on the printer selection:
// a document named "history" on the selected printer (the default printer when none is), or
// the same pages in a PDF file.
void connectHistoryPrinting(HistoryViewHooks& hooks, PrinterSelection& printers);

} // namespace kelvora::gui
