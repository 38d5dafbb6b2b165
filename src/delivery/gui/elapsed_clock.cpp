#include "delivery/gui/elapsed_clock.h"

#include <QPainter>

#include "delivery/treatment_status.h"

namespace kelvora::gui {

ElapsedClock::ElapsedClock(const QString& caption, TreatmentStatus& status, QWidget* parent)
    : QWidget(parent), caption_(caption), status_(status) {
    setObjectName("Clock");
    token_ = status_.subscribe([this](TreatmentStatus::Change change) {
        if (change == TreatmentStatus::Change::Clock) update();
    });
}

ElapsedClock::~ElapsedClock() {
    status_.unsubscribe(token_);
}

QString ElapsedClock::timeText() const {
    const auto& s = status_;
    // Two fields of two digits each: tens and units of minutes, tens and units of seconds.
    return QString("%1:%2")
        .arg(s.clockMinutes() % 100, 2, 10, QChar('0'))
        .arg(s.clockSeconds() % 100, 2, 10, QChar('0'));
}

void ElapsedClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont small = font();
    p.setFont(small);
    p.setPen(Qt::white);
    const int captionHeight = QFontMetrics(small).height() + 4;
    p.drawText(QRect(0, 2, width(), captionHeight), Qt::AlignHCenter | Qt::AlignTop, caption_);

    QFont digits = font();
    digits.setFamily("Monospace");
    digits.setStyleHint(QFont::Monospace);
    digits.setBold(true);
    digits.setPixelSize(std::max(12, (height() - captionHeight) * 2 / 3));
    // The time must fit the width too: a wide screen makes the panel tall but the clock narrow.
    const int textWidth = QFontMetrics(digits).horizontalAdvance(timeText());
    const int room = width() - 12;
    if (textWidth > room && textWidth > 0)
        digits.setPixelSize(std::max(8, digits.pixelSize() * room / textWidth));
    p.setFont(digits);
    p.setPen(QColor(255, 64, 32));
    p.drawText(QRect(0, captionHeight, width(), height() - captionHeight), Qt::AlignCenter, timeText());
}

} // namespace kelvora::gui
