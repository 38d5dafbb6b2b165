/*
 * Shows a text and a progress bar while a treatment's steps are recalculated, driven through the
 * SubstitutionProgress calls: begin sets the text and a bar range of 0 to steps and shows the
 * window, step moves the bar, end hides it.
 */
#include "catalogue/gui/substitution_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "shell/gui/text.h"

namespace kelvora::gui {

SubstitutionProgressWindow::SubstitutionProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("142");
    setWindowTitle("Treatment Head Changed");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName("4100");
    text_->setMinimumWidth(360);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("4099");
    bar_->setAccessibleName("Steps recalculated");
    layout->addWidget(text_);
    layout->addWidget(bar_);
}

void SubstitutionProgressWindow::begin(const std::string& text, int steps) {
    text_->setText(qtext(text));
    bar_->setRange(0, steps);
    bar_->setValue(0);
    adjustSize();
    show();
    // The recalculation runs without returning to the event loop, so painting is forced here and
    // in step.
    repaint();
}

void SubstitutionProgressWindow::step(int number) {
    bar_->setValue(number);
    bar_->repaint();
}

void SubstitutionProgressWindow::end() {
    hide();
}

} // namespace kelvora::gui
