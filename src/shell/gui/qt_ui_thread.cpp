#include "shell/gui/qt_ui_thread.h"

#include <QCoreApplication>

namespace kelvora::gui {

void QtUiThread::post(std::function<void()> work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [w = std::move(work)] {
            if (w) w();
        },
        Qt::QueuedConnection);
}

} // namespace kelvora::gui
