/*
 * Paints lines fetched from a source callback at each paint, centred on a chosen x, with each line
 * drawn over a white band one line height tall. Rows start at the top and follow one another every
 * lineHeight_ pixels.
 */
#include "shell/gui/details_view.h"

#include <QPainter>

#include "shell/gui/text.h"

namespace kelvora::gui {

DetailsView::DetailsView(std::function<std::vector<std::string>()> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {}

void DetailsView::setLineHeight(int pixels) {
    // The height is never less than the font height plus 2, so text fits its band even on small
    // screens.
    lineHeight_ = std::max(pixels, fontMetrics().height() + 2);
    update();
}

void DetailsView::setCentre(int x) {
    centre_ = x;
    update();
}

QStringList DetailsView::lines() const {
    QStringList out;
    // With no source there are no lines, and nothing is painted.
    if (source_)
        for (const auto& l : source_()) out << qtext(l);
    return out;
}

void DetailsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A negative centre means the middle of the widget.
    const int centre = centre_ >= 0 ? centre_ : width() / 2;
    // Each band is symmetric about the centre and reaches only the nearer edge; for example, width
    // 400 and centre 150 give bands from x 0 to 300.
    const int half = std::min(centre, width() - centre);
    int y = 0;
    for (const QString& line : lines()) {
        const QRect r(centre - half, y, 2 * half, lineHeight_);
        p.fillRect(r, Qt::white);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight_;
    }
}

} // namespace kelvora::gui
