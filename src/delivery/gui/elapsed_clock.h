#pragma once
#include <QWidget>

namespace kelvora {
class TreatmentStatus;
}

namespace kelvora::gui {

// The elapsed time of the treatment as the MCU reports it: a bordered black window with its
// caption and the minutes and seconds in two-digit fields. Follows the run's status.
class ElapsedClock : public QWidget {
    Q_OBJECT
public:
    ElapsedClock(const QString& caption, TreatmentStatus& status, QWidget* parent);
    ~ElapsedClock() override;
    // What is drawn as the time ("00:00").
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    TreatmentStatus& status_;
    int token_ = 0;
};

} // namespace kelvora::gui
