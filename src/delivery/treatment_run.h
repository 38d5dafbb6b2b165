#pragma once
#include <cstddef>
#include <string>

#include "delivery/delivery_view.h"
#include "delivery/run_host.h"
#include "delivery/treatment_status.h"
#include "delivery/treatment_upload.h"
#include "shell/main_screen.h"

// One treatment at the MCU: its run state, its upload and the windows it opens. The MCU is the
// authority on the run state; the buttons only send requests and its "ST", "PA" and "SP" reports
// change the state, the status line, the buttons and the head-status dialog. Everything here runs
// on the user-interface thread.
namespace kelvora {

class Heads;
class McuLink;
class PrescriptionSlots;
struct Prescription;

class TreatmentRun {
public:
    // Registers the "ST", "PA", "SP", "TM", "ER" and "SL" handlers on `link`; before the greeting.
    // The run sets the controls of `screen` (the main window's) as the run rules say, and runs
    // the prescription of the slot in use in `prescriptions` (the open patient's); the steps'
    // heads are selected in `heads`.
    TreatmentRun(McuLink& link, Heads& heads, RunHost& host, MainScreen& screen,
                 PrescriptionSlots& prescriptions);
    // Those reports go nowhere again.
    ~TreatmentRun();
    TreatmentRun(const TreatmentRun&) = delete;
    TreatmentRun& operator=(const TreatmentRun&) = delete;

    TreatmentStatus& status() { return status_; }
    MainScreen& screen() { return screen_; }
    const TreatmentStatus& status() const { return status_; }
    // The windows it opens; until one is set, and after nullptr, requests go nowhere.
    void setView(DeliveryView* view) { view_ = view; }
    // Forgets `view` when it is the one in use (a view that goes away).
    void dropView(const DeliveryView* view) {
        if (view_ == view) view_ = nullptr;
    }

    // The start-up commands: probe, "RM", "SP", probe, "VE", "LH", probe, "QU"; then the clock
    // shows "00 00". Their replies set the run state, the version and the heads.
    void greetMcu();

    // kReportRunning, kReportPaused, kReportStopped (argument: the report after its code), or
    // kLocalEndRequest.
    void OnMcuStatus(int id, const std::string& argument);
    void onEnablePressed();
    void onPausePressed();
    void onEndTreatmentPressed();
    // Enable, Pause and End Treatment from the run state; all disabled while parameters are being
    // sent, without a known state, without a usable prescription or without a link.
    void refreshTreatmentButtons();
    // A patient or one of the patient's prescription slots was chosen: refuses bi-colour steps the
    // MCU cannot run, sends a usable prescription, refreshes the buttons and the display.
    void selectPrescription();
    // The link was given up: a running treatment can no longer be controlled from here, so the
    // treatment buttons go off and the rest of the window becomes usable again.
    void onMcuLinkLost();
    // Exit: stops the reader thread and ends a running treatment at the MCU.
    void stopTreatmentForExit();

    // The elapsed time ("TM"), hardware errors ("ER") and the lock report ("SL"); arguments are
    // the text after the two-letter code.
    void onClockReport(const std::string& argument);
    void onHardwareErrorReport(const std::string& argument);
    void onLockReport();

    // "NA" with the treatment's names; a first number of 0 probes the MCU first.
    void SendTreatmentName(int first, int second, const std::string& treatmentName);
    // One step's commands with the patient's factor applied (sendStepCommands); the window
    // repaints after every command.
    void SendStepParameters(Prescription& prescription, std::size_t index);
    // Sends the current prescription to run now, with the status line and the buttons kept up to
    // date.
    void SendTreatment();
    // Whether the current prescription has been sent since it was chosen.
    bool treatmentSent() const { return sent_; }
    // The next Enable sends the prescription first.
    void forgetTreatmentSent() { sent_ = false; }
    const UploadState& uploadState() const { return upload_; }

private:
    DeliveryView& view() { return view_ ? *view_ : noView_; }
    void send(const std::string& command);
    void setStep(int step);
    void onRunning(const std::string& argument);
    void onPaused(const std::string& argument);
    void onStopped();
    void onLocalEnd();

    McuLink& link_;
    Heads& heads_;
    RunHost& host_;
    MainScreen& screen_;
    PrescriptionSlots& prescriptions_;
    DeliveryView* view_ = nullptr;
    NoDeliveryView noView_;
    TreatmentStatus status_;
    UploadState upload_;
    bool sent_ = false;
};

} // namespace kelvora
