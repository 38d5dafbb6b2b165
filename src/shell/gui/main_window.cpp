/*
 * A frameless full-screen main window with a painted title band, six command buttons and three
 * stacked panels. The patient and prescription panels hold their buttons, slot radio buttons and
 * detail views. Every control is registered by id in controls_, and syncControl copies its enabled
 * and visible flags from ControlStates each time they change. The MainScreen's view callbacks
 * receive commands and slot choices and supply the detail lines; the screen asks for a repaint
 * through the refresher. Exit closes the window, which runs the ExitPath once and then quits.
 */
#include "shell/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include "shell/dialog_position.h"
#include "shell/exit_path.h"
#include "shell/gui/about_box.h"
#include "shell/gui/details_view.h"
#include "shell/gui/panel.h"
#include "shell/gui/text.h"
#include "shell/main_screen.h"

namespace kelvora::gui {
namespace {
const QColor kBand(13, 73, 138);
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
// This is the tutor page opened by Info.
constexpr const char* kMainInfoPage = "kelvora\\maininfo.tut";
} // namespace

// The search checks the widget's ancestors first, then every top-level window, and returns null
// when no MainWindow exists.
MainScreen* mainScreenOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* main = qobject_cast<const MainWindow*>(w)) return &main->mainScreen();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (const auto* main = qobject_cast<const MainWindow*>(w)) return &main->mainScreen();
    return nullptr;
}

MainWindow::MainWindow() : MainWindow(Creation{}) {}

namespace {
MainWindow::Creation onScreen(MainScreen& screen) {
    MainWindow::Creation creation;
    creation.screen = &screen;
    return creation;
}
} // namespace

MainWindow::MainWindow(MainScreen& screen) : MainWindow(onScreen(screen)) {}

MainWindow::MainWindow(const Creation& creation) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    exitPath_ = creation.exitPath;
    if (creation.screen) {
        screen_ = creation.screen;
    } else {
        // The window owns a MainScreen only when none is supplied; ownScreen_ keeps it alive for
        // screen_.
        ownScreen_ = std::make_unique<MainScreen>();
        screen_ = ownScreen_.get();
    }
    setObjectName("main");
    setWindowTitle(qstring(1));
    setWindowIcon(QIcon(":/kelvora-icon.png"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());

    // The subscription comes before any control exists; syncControl ignores ids not yet tracked,
    // and track syncs each control as it is registered.
    listenerToken_ = controls().subscribe([this](int id) { syncControl(id); });

    // The order matters: the prescription arithmetic needs the heads.
    if (creation.loadHeads) creation.loadHeads(*this);
    treatment_ = new Panel(qstring(208), this);
    patient_ = new Panel(qstring(176), this);
    prescription_ = new Panel(qstring(188), this);
    // This first layout gives the panels their geometry before the hooks run; the panel controls
    // are skipped because the detail views do not exist yet.
    layoutPanels();
    if (creation.treatmentPanel) creation.treatmentPanel(*this);
    if (creation.loadPrinter) creation.loadPrinter(*this);
    createCommandButtons();
    createAccelerators();
    createPanelControls();
    if (creation.buildPanels) creation.buildPanels(*this);
    // The refresher is installed only after the detail views exist.
    screen_->setRefresher([this] { refreshDetails(); });
    // The second layout places the panel controls that now exist.
    layoutPanels();
}

MainWindow::~MainWindow() {
    // The refresher and the listener are removed so that neither the screen nor ControlStates
    // calls into a destroyed window.
    screen_->setRefresher({});
    controls().unsubscribe(listenerToken_);
}

void MainWindow::createPanelControls() {
    auto& c = controls();
    const std::pair<int, QWidget*> panelButtons[] = {
        {kPatientNew, patient_},     {kPatientExisting, patient_},       {kPatientClear, patient_},
        {kPatientFactors, patient_}, {kPatientEdit, patient_},           {kPatientHistory, patient_},
        {kPrescribe, prescription_}, {kPrescriptionInfo, prescription_}, {kViewPrescription, prescription_},
    };
    for (const auto& [id, panel] : panelButtons) {
        auto* b = new QPushButton(qstring(id), panel);
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            // A click with no command callback set does nothing.
            if (screen_->view.command) screen_->view.command(id);
        });
        // All panel buttons start disabled; Edit and History also start hidden.
        c.setEnabled(id, false);
        if (id == kPatientEdit || id == kPatientHistory) c.setVisible(id, false);
        track(b, id);
    }
    for (int slot = 0; slot < 3; ++slot) {
        // The radio labels are A, B and C, with ids kSlotA to kSlotA + 2.
        auto* r = new QRadioButton(QString(QChar('A' + slot)), prescription_);
        r->setAutoExclusive(true);
        connect(r, &QRadioButton::clicked, this, [this, slot] {
            if (screen_->view.selectSlot) screen_->view.selectSlot(slot);
        });
        // The slot buttons start enabled.
        c.setEnabled(kSlotA + slot, true);
        track(r, kSlotA + slot);
    }
    // Turns a MainView member holding a line callback into a source that reads it through
    // screen_->view at paint time, so a later change of callback is picked up; an unset callback
    // gives no lines.
    auto lines = [this](auto member) {
        return [this, member] {
            const MainView& v = screen_->view;
            return v.*member ? (v.*member)() : std::vector<std::string>{};
        };
    };
    patientDetails_ = new DetailsView(lines(&MainView::patientDetails), patient_);
    prescriptionDetails_ = new DetailsView(lines(&MainView::prescriptionDetails), prescription_);
    refreshDetails();
}

void MainWindow::layoutPanelControls() {
    if (!patientDetails_) return;
    // For example, a height of 1080 gives 41-pixel lines, unless the font needs more.
    const int lineHeight = std::max(height() / 26, fontMetrics().height() + 4);
    const int top = patient_->contentTop();
    // Patient buttons: two columns of three, 115x30.
    const int ids[] = {kPatientNew,     kPatientExisting, kPatientClear,
                       kPatientFactors, kPatientEdit,     kPatientHistory};
    for (int i = 0; i < 6; ++i)
        controls_[ids[i]]->setGeometry(8 + (i / 3) * 121, top + (i % 3) * 34, 115, 30);
    // This is 258: the button columns plus a gap.
    const int left = 8 + 2 * 121 + 8;
    // The width leaves the same margin on the right as on the left.
    patientDetails_->setGeometry(left, top, patient_->width() - 2 * left, patient_->height() - top - 4);
    patientDetails_->setLineHeight(lineHeight);
    // The lines are centred on the middle of the screen.
    patientDetails_->setCentre(width() / 2 - patient_->x() - left);

    const int ptop = prescription_->contentTop();
    const int pids[] = {kPrescribe, kPrescriptionInfo, kViewPrescription};
    for (int i = 0; i < 3; ++i) controls_[pids[i]]->setGeometry(8, ptop + i * 41, 138, 35);
    for (int slot = 0; slot < 3; ++slot)
        controls_[kSlotA + slot]->setGeometry(8 + slot * 46, ptop + 3 * 41 + 4, 40, 35);
    // This is 162: the button column plus a gap.
    const int pleft = 8 + 138 + 16;
    prescriptionDetails_->setGeometry(pleft, ptop, prescription_->width() - 2 * pleft,
                                      prescription_->height() - ptop - 4);
    prescriptionDetails_->setLineHeight(lineHeight);
    prescriptionDetails_->setCentre(width() / 2 - prescription_->x() - pleft);
}

void MainWindow::refreshDetails() {
    if (patientDetails_) patientDetails_->update();
    if (prescriptionDetails_) prescriptionDetails_->update();
    const MainView& v = screen_->view;
    // Without a currentSlot callback, slot A is checked.
    const int slot = v.currentSlot ? v.currentSlot() : 0;
    const auto it = controls_.find(kSlotA + slot);
    if (it == controls_.end()) return;
    // setChecked does not emit clicked, so this does not call selectSlot back.
    if (auto* r = qobject_cast<QRadioButton*>(it->second)) r->setChecked(true);
}

// Returns null for an unknown id or a control that is not a push button.
QPushButton* MainWindow::commandButton(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : qobject_cast<QPushButton*>(it->second);
}

void MainWindow::track(QWidget* control, int id) {
    control->setObjectName(QString::number(id));
    // A second registration under the same id replaces the first.
    controls_[id] = control;
    syncControl(id);
}

void MainWindow::createCommandButtons() {
    const int w = width();
    // Exit and Download sit at the left, and the other four sit 90 pixels apart from the right
    // edge; resizeEvent moves the right-hand four again.
    const std::pair<int, int> placement[] = {
        {kCmdExit, 0},       {kCmdDownload, kButtonWidth}, {kCmdInfo, w - 360},
        {kCmdHelp, w - 270}, {kCmdConfig, w - 180},        {kCmdAbout, w - 90},
    };
    for (const auto& [id, x] : placement) {
        auto* b = new QPushButton(qstring(id), this);
        b->setGeometry(x, kTitleBandHeight, kButtonWidth, kButtonHeight);
        // NoFocus means clicking a command does not take focus from the panel controls.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, id = id] { onCommand(id); });
        // All command buttons start disabled.
        controls().setEnabled(id, false);
        track(b, id);
    }
}

void MainWindow::createAccelerators() {
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_A, kCmdAbout},    {Qt::Key_C, kCmdConfig},
                                            {Qt::Key_D, kCmdDownload}, {Qt::Key_H, kCmdHelp},
                                            {Qt::Key_I, kCmdInfo},     {Qt::Key_X, kCmdExit}};
    for (const auto& [key, id] : keys) {
        // The label's mnemonic would compete with the accelerator for the same key.
        if (auto* b = commandButton(id)) b->setShortcut(QKeySequence());
        auto* s = new QShortcut(QKeySequence(Qt::ALT | key), this);
        // The shortcut works only while the main window is the active window, not from modeless
        // dialogs.
        s->setContext(Qt::WindowShortcut);
        // Alt+X leaves at any time, a running treatment included (the exit path ends it at the
        // MCU); the other commands are not available by key while their button is disabled.
        connect(s, &QShortcut::activated, this, [this, id = id] {
            if (id == kCmdExit || controls().enabled(id)) onCommand(id);
        });
    }
}

void MainWindow::onCommand(int id) {
    // A registered, non-empty handler replaces the built-in behaviour; an empty one falls through
    // to the switch.
    if (const auto it = handlers_.find(id); it != handlers_.end() && it->second) return it->second();
    switch (id) {
    case kCmdExit:
        // Closing leads to closeEvent, which runs the exit path.
        close();
        break;
    case kCmdAbout:
        // The box is created once and kept; later commands only show and raise it.
        if (!about_) about_ = new AboutBox(this);
        about_->show();
        about_->raise();
        break;
    case kCmdInfo:
        showTutorPage(tutor_, this, kMainInfoPage);
        break;
    case kCmdHelp:
        showTutorPage(tutor_, this, "");
        break;
    case kCmdDownload:
    case kCmdConfig:
        // Download and Config without a handler show the "not available" box.
        QMessageBox::information(this, qstring(1), qstring(900));
        break;
    default:
        break;
    }
}

void MainWindow::syncControl(int id) {
    const auto it = controls_.find(id);
    if (it == controls_.end()) return;
    it->second->setEnabled(controls().enabled(id));
    it->second->setVisible(controls().visible(id));
}

void MainWindow::layoutPanels() {
    if (!treatment_) return;
    // This is 65: the title band plus the button row and a 6-pixel gap.
    const int top = kTitleBandHeight + kButtonHeight + 6;
    const int margin = 6;
    const int w = width() - 2 * margin;
    const int h = height() - top - margin;
    // For example, h = 1000 gives treatment 240, patient 260 and prescription 1000 - 240 - 260 -
    // 12 = 488.
    const int treatmentH = h * 24 / 100;
    const int patientH = h * 26 / 100;
    treatment_->setGeometry(margin, top, w, treatmentH);
    patient_->setGeometry(margin, top + treatmentH + margin, w, patientH);
    prescription_->setGeometry(margin, top + treatmentH + patientH + 2 * margin, w,
                               h - treatmentH - patientH - 2 * margin);
    layoutPanelControls();
    // The signal is emitted after the panel controls are also placed.
    emit panelsLaidOut();
}

void MainWindow::resizeEvent(QResizeEvent*) {
    layoutPanels();
    const int w = width();
    // Exit and Download keep their fixed x; only the right-hand buttons follow the width.
    if (auto* b = commandButton(kCmdInfo)) b->move(w - 360, kTitleBandHeight);
    if (auto* b = commandButton(kCmdHelp)) b->move(w - 270, kTitleBandHeight);
    if (auto* b = commandButton(kCmdConfig)) b->move(w - 180, kTitleBandHeight);
    if (auto* b = commandButton(kCmdAbout)) b->move(w - 90, kTitleBandHeight);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect band(0, 0, width(), kTitleBandHeight);
    p.fillRect(band, kBand);
    // The clip keeps the icon and the title text inside the band.
    p.setClipRect(band);
    windowIcon().paint(&p, QRect(1, 1, 32, 32));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title is string 1, drawn to the right of the 32-pixel icon.
    p.drawText(QRect(34, 10, width() - 34, kTitleBandHeight - 10), Qt::AlignLeft | Qt::AlignTop, qstring(1));
}

void MainWindow::exitProgram() {
    // Both closeEvent and direct calls can reach here; exiting_ runs the exit path and quit only
    // once.
    if (exiting_) return;
    exiting_ = true;
    if (exitPath_) exitPath_->run();
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    exitProgram();
    // The close is always accepted, because the exit path has already run and quitting has been
    // requested.
    event->accept();
}

} // namespace kelvora::gui
