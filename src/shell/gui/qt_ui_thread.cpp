/*
 * Queues work on the application's event loop. Work that comes due while held is parked in kept_
 * and posted again, in order, once every hold is released.
 */
#include "shell/gui/qt_ui_thread.h"

#include <QCoreApplication>

namespace kelvora::gui {

void QtUiThread::post(std::function<void()> work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, w = std::move(work)]() mutable {
            // Checked when the work runs, not when it is posted, so work queued before hold() is
            // parked too.
            if (held_ > 0) {
                kept_.push_back(std::move(w));
                return;
            }
            if (w) w();
        },
        Qt::QueuedConnection);
}

void QtUiThread::release() {
    // Holds nest; only the release that brings the count to zero re-posts the parked work.
    if (--held_ > 0) return;
    std::deque<std::function<void()>> kept;
    kept.swap(kept_);
    for (auto& w : kept) post(std::move(w));
}

} // namespace kelvora::gui
