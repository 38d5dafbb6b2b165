#pragma once

namespace kelvora::gui {

class MainWindow;

// Creates the "Treatment Control:" panel's contents (Enable, Pause, End Treatment, the status
// line and the elapsed clock) and installs the windows of run control. Part of the main window's
// `treatmentPanel` hook; delivery must be installed first and the greeting follows.
void buildTreatmentPanel(MainWindow& window);

} // namespace kelvora::gui
