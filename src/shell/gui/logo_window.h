#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kelvora::gui {

// The welcome logo over the main window for "logo"/"duration" × 10 ms; `onClosed` runs when it
// goes (at once when the bitmap cannot be loaded).
class LogoWindow : public QWidget {
    Q_OBJECT
public:
    LogoWindow(QWidget* owner, std::function<void()> onClosed);
    bool loaded() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finish();
    QImage image_;
    QTimer timer_;
    std::function<void()> onClosed_;
    bool finished_ = false;
};

} // namespace kelvora::gui
