/*
 * Positions each dialog when it is placed and keeps it in bounds while it is moved. placeDialog
 * restores the rectangle stored under the window title, or else centres the dialog over its
 * owner's window or the screen. It then installs a filter that clamps the dialog after each move.
 * saveDialogPosition writes the frame rectangle back under the same title, so the caption must be
 * final before either call.
 */
#include "shell/gui/dialog_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/dialog_position.h"
#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {

QSize screenSize(QWidget* w) {
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // The fixed size applies only when no screen is available.
    return s ? s->geometry().size() : QSize(1920, 1080);
}

class ClampOnMove : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // busy_ is set around the corrective move, so the Move event caused by that move is not
        // clamped again.
        if (event->type() == QEvent::Move && !busy_) {
            auto* w = static_cast<QWidget*>(watched);
            const QSize screen = screenSize(w);
            const QRect frame = w->frameGeometry();
            const ScreenPoint p = clampDialogPosition({frame.x(), frame.y()}, frame.width(), frame.height(),
                                                      screen.width(), screen.height());
            if (p.x != frame.x() || p.y != frame.y()) {
                busy_ = true;
                w->move(p.x, p.y);
                busy_ = false;
            }
        }
        // The event is never consumed; the dialog still handles its move.
        return false;
    }

private:
    bool busy_ = false;
};

} // namespace

void placeDialog(QWidget* dialog) {
    if (const auto r = storedDialogRect(cptext(dialog->windowTitle()))) {
        // Only the stored top-left corner is used; the size comes from the dialog's own layout.
        dialog->move(r->left, r->top);
    } else {
        // First time: over the middle of its owner (or of the screen), not wherever the window
        // system happens to put it.
        const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        const QSize screen = screenSize(dialog);
        const QPoint centre =
            owner ? owner->frameGeometry().center() : QPoint(screen.width() / 2, screen.height() / 2);
        const QSize size = dialog->frameGeometry().size();
        const ScreenPoint p =
            clampDialogPosition({centre.x() - size.width() / 2, centre.y() - size.height() / 2}, size.width(),
                                size.height(), screen.width(), screen.height());
        dialog->move(p.x, p.y);
    }
    // The filter is a child of the dialog, so it is deleted with the dialog.
    dialog->installEventFilter(new ClampOnMove(dialog));
}

void saveDialogPosition(QWidget* dialog) {
    const QRect f = dialog->frameGeometry();
    // Right and bottom are stored as left + width and top + height, one past the last pixel,
    // unlike QRect::right().
    saveDialogRect(cptext(dialog->windowTitle()),
                   {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()});
}

} // namespace kelvora::gui
