/*
 * Fills the treatment panel with the Enable, Pause and End Treatment buttons, a status line and an
 * elapsed clock, and installs the Qt dialogs as the run's view. Each button calls a TreatmentRun
 * member through a member pointer, and its enabled state is handed to the main window's control
 * states by id. The controls subscribe to the run status and repaint the line and the panel
 * background on each status change. They redo their geometry whenever the main window lays out its
 * panels.
 */
#include "delivery/gui/treatment_panel.h"

#include <QLabel>
#include <QPushButton>

#include "delivery/gui/elapsed_clock.h"
#include "delivery/gui/qt_delivery_view.h"
#include "delivery/run_control.h"
#include "delivery/treatment_run.h"
#include "shell/control_states.h"
#include "shell/gui/main_window.h"
#include "shell/gui/panel.h"
#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {

// Only the running colour is fixed; every other status colour falls back to the widget's Base
// palette colour.
QColor statusColour(StatusColour colour, const QWidget* w) {
    if (colour == StatusColour::Running) return QColor(kRunningRed, kRunningGreen, kRunningBlue);
    return w->palette().color(QPalette::Base);
}

// The panel's contents; lives as a child of the panel and follows the run status.
class TreatmentControls : public QWidget {
public:
    TreatmentControls(MainWindow& window, Panel* panel, TreatmentRun& run)
        : QWidget(panel), panel_(panel), status_(run.status()) {
        setObjectName("TreatmentControls");
        setAttribute(Qt::WA_TranslucentBackground);
        // This order is the left-to-right order used by layout, because buttons_ keeps it.
        const std::pair<int, void (TreatmentRun::*)()> buttons[] = {
            {kEnableButton, &TreatmentRun::onEnablePressed},
            {kPauseButton, &TreatmentRun::onPausePressed},
            {kEndTreatmentButton, &TreatmentRun::onEndTreatmentPressed},
        };
        for (const auto& [id, press] : buttons) {
            auto* b = new QPushButton(qstring(id), this);
            b->setFocusPolicy(Qt::NoFocus);
            // run is captured by reference and the member pointer by value. The button is the
            // context object, so the connection ends when the button does.
            connect(b, &QPushButton::clicked, b, [&run, press = press] { (run.*press)(); });
            // All three buttons start disabled until the run's button refresh decides otherwise.
            window.controls().setEnabled(id, false);
            window.track(b, id);
            buttons_.push_back(b);
        }
        line_ = new QLabel(this);
        line_->setObjectName("StatusLine");
        line_->setAlignment(Qt::AlignCenter);
        line_->setTextFormat(Qt::PlainText);
        line_->setAutoFillBackground(true);
        // The clock shares the run's status and subscribes to clock changes itself.
        clock_ = new ElapsedClock(qstring(189), status_, this);

        token_ = status_.subscribe([this](TreatmentStatus::Change change) {
            if (change == TreatmentStatus::Change::Status) renderStatus();
        });
        // The first render makes the line and the background match the current status before any
        // change arrives.
        renderStatus();
        connect(&window, &MainWindow::panelsLaidOut, this, [this] { layout(); });
        layout();
    }
    // Unsubscribes so the status never calls into a destroyed widget.
    ~TreatmentControls() override { status_.unsubscribe(token_); }

private:
    void renderStatus() {
        const auto& s = status_;
        const QColor colour = statusColour(s.statusColour(), this);
        line_->setText(qtext(s.statusText()));
        QPalette pal = line_->palette();
        pal.setColor(QPalette::Window, colour);
        line_->setPalette(pal);
        panel_->setBackground(colour);
    }

    // Example on an 800x100 area: h=90, clockW=200, right=580, buttonW=min(140,183)=140,
    // buttonH=30 and rowW=440, so the buttons start at x=75. The status line is 30 high at y=40,
    // and the clock sits at x=590, 200 wide and 90 high.
    void layout() {
        const int top = panel_->contentTop();
        // max(0, …) keeps a panel shorter than its header from giving a negative height.
        setGeometry(0, top, panel_->width(), std::max(0, panel_->height() - top));
        const int margin = 10;
        const int h = height() - margin;
        const int clockW = std::min(width() / 4, 260);
        const int left = margin;
        const int right = width() - clockW - 2 * margin;
        const int buttonW = std::min(140, (right - left - 2 * margin) / 3);
        const int buttonH = std::min(35, std::max(20, h / 3));
        const int rowW = 3 * buttonW + 2 * margin;
        // Centres the row of buttons between left and right; when the row is too wide it starts at
        // the left margin.
        int x = left + std::max(0, (right - left - rowW) / 2);
        for (auto* b : buttons_) {
            b->setGeometry(x, 0, buttonW, buttonH);
            x += buttonW + margin;
        }
        const int statusH = std::max(20, std::min(30, h - buttonH - margin));
        line_->setGeometry(left, buttonH + margin, std::max(0, right - left), statusH);
        // The clock is at least 40 pixels high even when the panel is shorter.
        clock_->setGeometry(width() - clockW - margin, 0, clockW, std::max(40, h));
    }

    Panel* panel_;
    TreatmentStatus& status_;
    std::vector<QPushButton*> buttons_;
    QLabel* line_ = nullptr;
    ElapsedClock* clock_ = nullptr;
    int token_ = 0;
};

} // namespace

void buildTreatmentPanel(MainWindow& window, TreatmentRun& run) {
    // The view is not stored here; the window owns it through QObject parenting, and its
    // constructor makes it the run's view.
    new QtDeliveryView(&window, run);
    auto* controls = new TreatmentControls(window, window.treatmentPanel(), run);
    controls->show();
}

} // namespace kelvora::gui
