#pragma once

namespace kelvora {
class TreatmentRun;
}

namespace kelvora::gui {

class MainWindow;

// Creates the "Treatment Control:" panel's contents (Enable, Pause, End Treatment, the status
// line and the elapsed clock) on `run` and makes the run's windows Qt dialogs. Part of the main
// window's `treatmentPanel` hook; the greeting follows.
void buildTreatmentPanel(MainWindow& window, TreatmentRun& run);

} // namespace kelvora::gui
