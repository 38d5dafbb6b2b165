#pragma once
#include <QDialog>

#include "catalogue/prescribe_treatment.h"

class QLabel;
class QProgressBar;

namespace kelvora::gui {

// Window 142 "Treatment Head Changed": shown while the steps are recalculated for a new head.
class SubstitutionProgressWindow : public QDialog, public SubstitutionProgress {
    Q_OBJECT
public:
    explicit SubstitutionProgressWindow(QWidget* parent);
    void begin(const std::string& text, int steps) override;
    void step(int number) override;
    void end() override;

private:
    QLabel* text_;
    QProgressBar* bar_;
};

} // namespace kelvora::gui
