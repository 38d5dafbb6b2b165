/*
 * Shows a frameless tool window with a bitmap, centred on the primary screen, for a time read from
 * the ini file. It then runs the onClosed callback once and closes itself; the window is deleted
 * on close.
 */
#include "shell/gui/logo_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/app_ini.h"

namespace kelvora::gui {

LogoWindow::LogoWindow(QWidget* owner, std::function<void()> onClosed)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), onClosed_(std::move(onClosed)) {
    setObjectName("Welcome");
    setAttribute(Qt::WA_DeleteOnClose);
    image_.load("kelvora.LGO", "BMP");
    if (image_.isNull()) {
        // A zero timer defers finish, so onClosed runs after the constructor returns and the
        // window is never shown.
        QTimer::singleShot(0, this, [this] { finish(); });
        return;
    }
    // A thin border around the bitmap.
    resize(image_.width() + 2, image_.height() + 2);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { finish(); });
    // The ini value is in units of 10 ms and a negative value counts as 0; for example, 300 gives
    // 3 seconds.
    timer_.start(std::max(0, readIni(ini::LogoDuration)) * 10);
    show();
    raise();
}

void LogoWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    // The -1 adjustment keeps the 1-pixel border inside the widget, and the image is drawn at (1,
    // 1) inside it.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawImage(1, 1, image_);
}

void LogoWindow::finish() {
    // finished_ guards against a second call, so onClosed runs at most once.
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    // The callback runs before close, because close deletes the window.
    if (onClosed_) onClosed_();
    close();
}

} // namespace kelvora::gui
