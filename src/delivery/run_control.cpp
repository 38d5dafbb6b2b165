/*
 * Drives a treatment run from the panel buttons and the MCU's run reports. Button presses send
 * link commands and start or stop the report reader. The running, paused and stopped reports set
 * the state, the step and the status line, lock or unlock the main screen's controls, and show or
 * close the run's dialogs. OnMcuStatus dispatches each report and then recomputes which of Enable,
 * Pause and End Treatment are usable. While acknowledgements are pending, the status line is left
 * alone and none of the buttons is usable.
 */
#include "delivery/run_control.h"

#include <cctype>
#include <cstdio>

#include "delivery/treatment_run.h"
#include "mcu/mcu_link.h"
#include "platform/prompter.h"
#include "prescription/bicolour_rule.h"
#include "prescription/heads.h"
#include "prescription/prescription_slots.h"
#include "shell/main_screen.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// The controls a running treatment takes away: slots, patient buttons, "Prescribe treatment",
// &DOWNLOAD and E&XIT.
constexpr int kRunLockedControls[] = {198, 199, 200, 177, 178, 179, 180, 181, 182, 195, 161, 160};

// Disables every listed control; unlockAfterRun enables them again.
void lockForRun(ControlStates& c) {
    for (int id : kRunLockedControls) c.setEnabled(id, false);
}

// During startup only controls 198 to 200 come back on, and the other controls keep whatever
// startup gave them. Control 161 follows downloadUsable.
void unlockAfterRun(MainScreen& screen, bool downloadUsable) {
    auto& c = screen.controls;
    if (!screen.startupInProgress()) {
        const auto& indexAvailable = screen.startupQueries.patientIndexAvailable;
        for (int id = 177; id <= 182; ++id)
            c.setEnabled(id, id != 178 || !indexAvailable || indexAvailable());
        c.setEnabled(195, true);
        c.setEnabled(161, downloadUsable);
        c.setEnabled(160, true);
    }
    for (int id = 198; id <= 200; ++id) c.setEnabled(id, true);
}

// Skips spaces, commas and colons up to the next digit. Any other character stops the scan with
// pos left on it.
std::size_t skipSeparators(const std::string& text, std::size_t pos) {
    while (pos < text.size() && !std::isdigit(static_cast<unsigned char>(text[pos]))) {
        if (text[pos] != ' ' && text[pos] != ',' && text[pos] != ':') break;
        ++pos;
    }
    return pos;
}

// Reads up to `maxDigits` decimal digits at `pos`; 0 when there are none.
int readNumber(const std::string& text, std::size_t& pos, std::size_t maxDigits) {
    int value = 0;
    // Example: "123" with maxDigits 2 gives 12 and leaves pos on the '3'.
    for (std::size_t n = 0;
         n < maxDigits && pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]));
         ++n, ++pos)
        value = value * 10 + (text[pos] - '0');
    return value;
}

std::string headOfStep(Heads& heads, const Prescription& p, int step) {
    // Steps are 1-based; a step out of range gives an empty head name.
    if (step < 1 || static_cast<std::size_t>(step) > p.steps.size()) return {};
    return heads.displayFormOf(p.steps[static_cast<std::size_t>(step) - 1].headName);
}

} // namespace

// The prescription display names the step the treatment is at.
void TreatmentRun::setStep(int step) {
    // A repeated report of the same step does not redraw the prescription display.
    if (status_.currentStep() == step) return;
    status_.setCurrentStep(step);
    host_.prescriptionDisplayChanged();
}

void TreatmentRun::onRunning(const std::string& argument) {
    // A running report hides the dialogs rather than closing them, so a later pause can reuse
    // them.
    view().hideHeadStatus();
    view().hideHardwareError();
    status_.setState(McuState::Enabled);
    lockForRun(screen_.controls);
    // Running reports carry no head flag; step 0 means no step was reported, so the current step
    // is kept.
    const StepReport report = parseStepReport(argument, false);
    if (report.step != 0) setStep(report.step);
    if (status_.pendingAcks() == 0) status_.setStatus(LoadString(257), StatusColour::Running);
}

void TreatmentRun::onPaused(const std::string& argument) {
    // The head flag is read only when the argument is longer than two characters: "031" gives step
    // 3 with flag 1, and "03" gives step 3 with flag 0.
    const StepReport report = parseStepReport(argument, argument.size() > 2);
    if (report.step != 0) setStep(report.step);
    lockForRun(screen_.controls);
    if (status_.pendingAcks() == 0)
        status_.setStatus(LoadString(report.step != 0 ? 258 : 259), StatusColour::Window);
    status_.setState(McuState::Paused);

    std::string message;
    if (report.step != 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "Step %d uses head %s\n\nPress button on head to start/resume.",
                      report.step,
                      headOfStep(heads_, prescriptions_.currentPrescription(), report.step).c_str());
        message = buf;
    } else {
        message = LoadString(20);
    }
    // The plug-in line is shown only when the flag is exactly 1.
    view().showHeadStatus(message, report.headFlag == 1);
    // Builds the hardware dialog now, so a hardware report during the pause can show it at once.
    view().prepareHardwareError();
}

void TreatmentRun::onStopped() {
    // Only the end of a run that Enable started is an application, and only its first stop: a
    // second one (the MCU's own report met by End Treatment's probe, then the reply to its "SP";
    // a stale report that put the panel back to paused, then the next stop) logs nothing more.
    const bool wasRunning = status_.state() == McuState::Enabled || status_.state() == McuState::Paused;
    // takeApplication runs only when the run was live, because of the short-circuit, so a stop
    // received from any other state leaves the open application untouched.
    const bool application = wasRunning && status_.takeApplication();
    status_.setState(McuState::Stopped);
    // "LO" and "ET" are sent on every stop, whatever caused it.
    link_.writeRead("LO");
    link_.writeRead("ET");
    // ours must be computed before the reader is stopped below, because stopping it changes
    // readerRunning.
    const bool ours = status_.pendingAcks() == 0 || link_.readerRunning();
    // No further report belongs to this run; stopping first also keeps reports from arriving
    // while the comment prompt of the logging is open.
    if (link_.readerRunning()) link_.stopReader();
    if (ours) {
        status_.setStatus(LoadString(256), StatusColour::Window);
        screen_.controls.setEnabled(kEnableButton, true);
        screen_.controls.setEnabled(kEndTreatmentButton, false);
        screen_.controls.setEnabled(kPauseButton, false);
        // The application is logged only after the status line and the buttons already show the
        // run as stopped.
        if (application) host_.logApplication();
        status_.setCurrentStep(1);
        host_.prescriptionDisplayChanged();
    }
    // Runs for every stop, ours or not; download is usable only while the port is open.
    unlockAfterRun(screen_, link_.portOpen());
    view().closeHeadStatus();
    view().closeHardwareError();
}

// Closes the head dialog and asks the MCU to stop only when the run is live; the stopped report
// that follows does the rest.
void TreatmentRun::onLocalEnd() {
    view().closeHeadStatus();
    const McuState state = status_.state();
    if (state == McuState::Enabled || state == McuState::Paused) {
        link_.writeRts();
        link_.writeRead("SP");
    }
}

StepReport parseStepReport(const std::string& argument, bool withHeadFlag) {
    StepReport report;
    std::size_t pos = skipSeparators(argument, 0);
    // Steps are sent as two digits, so a head flag may follow without a separator.
    report.step = readNumber(argument, pos, 2);
    if (withHeadFlag) {
        pos = skipSeparators(argument, pos);
        report.headFlag = readNumber(argument, pos, 1);
    }
    return report;
}

void TreatmentRun::OnMcuStatus(int id, const std::string& argument) {
    // Unknown ids change nothing but still refresh the buttons.
    switch (id) {
    case kReportRunning:
        onRunning(argument);
        break;
    case kReportPaused:
        onPaused(argument);
        break;
    case kReportStopped:
        onStopped();
        break;
    case kLocalEndRequest:
        onLocalEnd();
        break;
    default:
        break;
    }
    refreshTreatmentButtons();
}

void TreatmentRun::refreshTreatmentButtons() {
    const McuState state = status_.state();
    // usable needs no pending acknowledgements, a known state, a defined prescription and an open
    // port. Within that, Enable needs Stopped, Pause needs Enabled, and End Treatment needs any
    // other state than Stopped; Paused, for example, leaves only End Treatment usable.
    const bool usable = status_.pendingAcks() == 0 && state != McuState::Invalid &&
                        prescriptions_.currentPrescription().defined != 0 && link_.portOpen();
    auto& c = screen_.controls;
    c.setEnabled(kEnableButton, usable && state == McuState::Stopped);
    c.setEnabled(kEndTreatmentButton, usable && state != McuState::Stopped);
    c.setEnabled(kPauseButton, usable && state == McuState::Enabled);
}

void TreatmentRun::onEnablePressed() {
    // Only a usable prescription may run, whatever state the button was left in.
    if (!prescriptions_.currentPrescription().defined) {
        refreshTreatmentButtons();
        return;
    }
    // The treatment is sent first if it has not been sent yet. Then come "EN" and "ET", the reader
    // starts, and the clock is reset.
    if (!treatmentSent()) SendTreatment();
    screen_.controls.setEnabled(kEnableButton, false);
    // openApplication pairs with takeApplication in onStopped, which logs at most one application
    // per Enable.
    status_.openApplication();
    link_.writeRts();
    link_.writeRead("EN");
    link_.writeRead("ET");
    link_.startReader();
    status_.resetClock();
}

void TreatmentRun::onPausePressed() {
    // Pause only sends "PA"; the state changes when the paused report arrives.
    link_.writeRead("PA");
}

void TreatmentRun::onEndTreatmentPressed() {
    // The reader is stopped before the local end is dispatched, and the dispatch also refreshes
    // the buttons.
    link_.stopReader();
    OnMcuStatus(kLocalEndRequest, {});
}

void TreatmentRun::selectPrescription() {
    Prescription& p = prescriptions_.currentPrescription();
    // A bi-colour prescription the MCU refuses is marked undefined, so it is neither sent nor
    // usable for Enable.
    if (p.defined && mcuRefusesBiColour(heads_, p)) {
        p.defined = 0;
        Message m;
        m.text = "Patient record contains prescription that is not supported by your MCU. Please contact "
                 "Varnholt for MCU upgrade, or prescribe another treatment.";
        m.caption = "Compatible MCU required.";
        m.icon = MessageIcon::Error;
        m.ownedByMainWindow = false;
        prompter().show(m);
    }
    // The treatment is sent here only when the prescription is still defined after the check
    // above.
    if (p.defined) SendTreatment();
    refreshTreatmentButtons();
    host_.prescriptionDisplayChanged();
}

void TreatmentRun::onMcuLinkLost() {
    if (link_.readerRunning()) link_.stopReader();
    const McuState state = status_.state();
    // The screen's controls come back as after a stop, with download unusable; the state itself is
    // left unchanged.
    if (state == McuState::Enabled || state == McuState::Paused) {
        view().closeHeadStatus();
        view().hideHardwareError();
        unlockAfterRun(screen_, false);
    }
    refreshTreatmentButtons();
}

void TreatmentRun::stopTreatmentForExit() {
    if (link_.readerRunning()) link_.stopReader();
    // Same path as End Treatment, except that the reader is stopped only when it is running.
    OnMcuStatus(kLocalEndRequest, {});
}

} // namespace kelvora
