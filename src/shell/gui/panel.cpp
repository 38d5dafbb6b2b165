/*
 * Paints a framed panel: a background fill, a one-pixel black border and the bold heading at the
 * top left. contentTop says where content may start below that heading.
 */
#include "shell/gui/panel.h"

#include <QFontMetrics>
#include <QPainter>

namespace kelvora::gui {

Panel::Panel(const QString& heading, QWidget* parent)
    : QWidget(parent), heading_(heading), background_(Qt::white) {}

void Panel::setBackground(const QColor& colour) {
    background_ = colour;
    update();
}

int Panel::contentTop() const {
    // 2 pixels above the heading, the font's height, then a 4-pixel gap; a 13-pixel font gives 19.
    return 2 + QFontMetrics(font()).height() + 4;
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(QColor(0, 0, 0));
    // Shrunk by one pixel on the right and bottom so those border lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(5, 2, width() - 10, QFontMetrics(bold).height()), Qt::AlignLeft | Qt::AlignTop,
               heading_);
}

} // namespace kelvora::gui
