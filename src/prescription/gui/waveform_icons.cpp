/*
 * Paints a 48×20 transparent pixmap with one antialiased red path, 2 px wide, chosen by id. An id
 * with no case here gives an empty transparent pixmap.
 */
#include "prescription/gui/waveform_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace kelvora::gui {

QPixmap waveformIcon(int id) {
    // The drawing band runs from y = 3 (top) to y = 17 (bottom).
    constexpr int w = 48, h = 20, top = 3, bottom = h - 3;
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    QPainterPath path;
    switch (id) {
    case 1504: // continuous
        path.moveTo(2, top + 2);
        path.lineTo(w - 2, top + 2);
        break;
    case 1505:
    case 1510: // sine
        for (int x = 2; x <= w - 2; ++x) {
            const double y =
                (top + bottom) / 2.0 - std::sin((x - 2) * 2 * M_PI / 22.0) * (bottom - top) / 2.0;
            if (x == 2)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        break;
    case 1506:
    case 1511: { // square
        path.moveTo(2, bottom);
        int x = 2;
        bool high = false;
        while (x < w - 2) {
            path.lineTo(x, high ? top : bottom);
            high = !high;
            path.lineTo(x, high ? top : bottom);
            // For 1506 the high parts are 4 px wide and the low parts 8 px, giving pulses; for
            // 1511 both halves are 11 px.
            x += id == 1506 ? (high ? 4 : 8) : 11;
        }
        path.lineTo(w - 2, high ? top : bottom);
        break;
    }
    case 1512: // triangle
        path.moveTo(2, bottom);
        // The corners sit at x = 13, 24, 35 and 46, alternating between top and bottom.
        for (int i = 1; i <= 4; ++i) path.lineTo(2 + i * 11, i % 2 ? top : bottom);
        break;
    default:
        break;
    }
    p.drawPath(path);
    return pixmap;
}

} // namespace kelvora::gui
