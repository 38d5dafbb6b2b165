#pragma once
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "shell/exit_path.h"
#include "shell/gui/tutor_hook.h"
#include "shell/main_screen.h"

namespace kelvora::gui {

class Panel;
class DetailsView;

// The captionless full-screen main window: title band, the six command buttons and the three
// panels. Controls carry their control id as objectName and follow the states of its `MainScreen`.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Work that subsystems add to the window's creation, run in the constructor's order.
    struct Creation {
        std::function<void(MainWindow&)> loadHeads;      // the head catalogue
        std::function<void(MainWindow&)> treatmentPanel; // treatment controls, start-up commands
        std::function<void(MainWindow&)> loadPrinter;    // report printer settings
        std::function<void(MainWindow&)> buildPanels;    // patient and prescription panels
        ExitPath* exitPath = nullptr;                    // run by exitProgram()
        MainScreen* screen = nullptr;                    // the window has its own when none is given
    };

    MainWindow();
    explicit MainWindow(MainScreen& screen);
    explicit MainWindow(const Creation& creation);
    ~MainWindow() override;

    MainScreen& mainScreen() const { return *screen_; }
    ControlStates& controls() const { return screen_->controls; }
    QPushButton* commandButton(int id) const;
    Panel* treatmentPanel() const { return treatment_; }
    Panel* patientPanel() const { return patient_; }
    Panel* prescriptionPanel() const { return prescription_; }

    // Brings a widget with a control id under the control-state rules.
    void track(QWidget* control, int id);

    // What a top-row command button does, when a subsystem offers it (replaces "not available").
    void setCommandHandler(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    // The help viewer behind "&INFO" and "&HELP".
    void setTutorHook(TutorHook hook) { tutor_ = std::move(hook); }
    // What &DOWNLOAD opens (until set, it says the feature is not available).
    void setDownloadCommand(std::function<void()> command) {
        setCommandHandler(kCmdDownload, std::move(command));
    }

    // Runs the exit path (when there is one) once and ends the event loop.
    void exitProgram();

    // Redraws the patient and prescription details and the slot buttons.
    void refreshDetails();
    DetailsView* patientDetails() const { return patientDetails_; }
    DetailsView* prescriptionDetails() const { return prescriptionDetails_; }

signals:
    void panelsLaidOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createCommandButtons();
    void createAccelerators();
    void createPanelControls();
    void layoutPanelControls();
    void layoutPanels();
    void syncControl(int id);
    void onCommand(int id);

    std::unique_ptr<MainScreen> ownScreen_;
    MainScreen* screen_ = nullptr;
    std::map<int, QWidget*> controls_;
    std::map<int, std::function<void()>> handlers_;
    Panel* treatment_ = nullptr;
    Panel* patient_ = nullptr;
    Panel* prescription_ = nullptr;
    QWidget* about_ = nullptr;
    DetailsView* patientDetails_ = nullptr;
    DetailsView* prescriptionDetails_ = nullptr;
    TutorHook tutor_;
    int listenerToken_ = 0;
    bool exiting_ = false;
    ExitPath* exitPath_ = nullptr;
};

// The screen of the main window that `widget` belongs to; for a widget of no main window (a
// dialog without a parent), the program's main window's; nullptr when there is none.
MainScreen* mainScreenOf(const QWidget* widget);

} // namespace kelvora::gui
