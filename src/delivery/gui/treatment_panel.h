#pragma once

namespace kelvora::gui {

class MainWindow;

// Creates the "Treatment Control:" panel's contents (Enable, Pause, End Treatment, the status
// line and the elapsed clock), installs the windows of run control, registers the MCU report
// handlers and the exit step, and greets the MCU. The main window's `treatmentPanel` hook.
void buildTreatmentPanel(MainWindow& window);

} // namespace kelvora::gui
