#include "shell/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

#include "shell/control_states.h"
#include "shell/dialog_position.h"
#include "shell/exit_path.h"
#include "shell/gui/about_box.h"
#include "shell/gui/panel.h"
#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {
const QColor kBand(13, 73, 138);
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
} // namespace

MainWindow::MainWindow(const Creation& creation) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("main");
    setWindowTitle(qstring(1));
    setWindowIcon(QIcon(":/kelvora-icon.png"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());

    listenerToken_ = mainControls().subscribe([this](int id) { syncControl(id); });

    // The order matters: the treatment panel greets an MCU that must already be open, and the
    // prescription arithmetic needs the heads.
    if (creation.openMcu) creation.openMcu(*this);
    if (creation.loadHeads) creation.loadHeads(*this);
    treatment_ = new Panel(qstring(208), this);
    patient_ = new Panel(qstring(176), this);
    prescription_ = new Panel(qstring(188), this);
    layoutPanels();
    if (creation.treatmentPanel) creation.treatmentPanel(*this);
    if (creation.loadPrinter) creation.loadPrinter(*this);
    createCommandButtons();
    createAccelerators();
    if (creation.buildPanels) creation.buildPanels(*this);
}

MainWindow::~MainWindow() {
    mainControls().unsubscribe(listenerToken_);
}

QPushButton* MainWindow::commandButton(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : qobject_cast<QPushButton*>(it->second);
}

void MainWindow::track(QWidget* control, int id) {
    control->setObjectName(QString::number(id));
    controls_[id] = control;
    syncControl(id);
}

void MainWindow::createCommandButtons() {
    const int w = width();
    const std::pair<int, int> placement[] = {
        {kCmdExit, 0},       {kCmdDownload, kButtonWidth}, {kCmdInfo, w - 360},
        {kCmdHelp, w - 270}, {kCmdConfig, w - 180},        {kCmdAbout, w - 90},
    };
    for (const auto& [id, x] : placement) {
        auto* b = new QPushButton(qstring(id), this);
        b->setGeometry(x, kTitleBandHeight, kButtonWidth, kButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, id = id] { onCommand(id); });
        mainControls().setEnabled(id, false);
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
        s->setContext(Qt::WindowShortcut);
        // A command whose button is disabled is not available by its key either.
        connect(s, &QShortcut::activated, this, [this, id = id] {
            if (mainControls().enabled(id)) onCommand(id);
        });
    }
}

void MainWindow::onCommand(int id) {
    switch (id) {
    case kCmdExit:
        close();
        break;
    case kCmdAbout:
        if (!about_) about_ = new AboutBox(this);
        about_->show();
        about_->raise();
        break;
    default:
        break;
    }
}

void MainWindow::syncControl(int id) {
    const auto it = controls_.find(id);
    if (it == controls_.end()) return;
    it->second->setEnabled(mainControls().enabled(id));
    it->second->setVisible(mainControls().visible(id));
}

void MainWindow::layoutPanels() {
    if (!treatment_) return;
    const int top = kTitleBandHeight + kButtonHeight + 6;
    const int margin = 6;
    const int w = width() - 2 * margin;
    const int h = height() - top - margin;
    const int treatmentH = h * 24 / 100;
    const int patientH = h * 26 / 100;
    treatment_->setGeometry(margin, top, w, treatmentH);
    patient_->setGeometry(margin, top + treatmentH + margin, w, patientH);
    prescription_->setGeometry(margin, top + treatmentH + patientH + 2 * margin, w,
                               h - treatmentH - patientH - 2 * margin);
    emit panelsLaidOut();
}

void MainWindow::resizeEvent(QResizeEvent*) {
    layoutPanels();
    const int w = width();
    if (auto* b = commandButton(kCmdInfo)) b->move(w - 360, kTitleBandHeight);
    if (auto* b = commandButton(kCmdHelp)) b->move(w - 270, kTitleBandHeight);
    if (auto* b = commandButton(kCmdConfig)) b->move(w - 180, kTitleBandHeight);
    if (auto* b = commandButton(kCmdAbout)) b->move(w - 90, kTitleBandHeight);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect band(0, 0, width(), kTitleBandHeight);
    p.fillRect(band, kBand);
    p.setClipRect(band);
    windowIcon().paint(&p, QRect(1, 1, 32, 32));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(34, 10, width() - 34, kTitleBandHeight - 10), Qt::AlignLeft | Qt::AlignTop, qstring(1));
}

void MainWindow::exitProgram() {
    if (exiting_) return;
    exiting_ = true;
    runExitPath();
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    exitProgram();
    event->accept();
}

} // namespace kelvora::gui
