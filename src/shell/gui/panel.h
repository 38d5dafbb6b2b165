#pragma once
#include <QColor>
#include <QWidget>

namespace kelvora::gui {

// One framed panel of the main window: a rectangle with its heading 5 pixels right and 2 down
// from the corner. Its background can change (the treatment panel shows the run status).
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(const QString& heading, QWidget* parent);
    void setBackground(const QColor& colour);
    QColor background() const { return background_; }
    // Top of the area below the heading.
    int contentTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString heading_;
    QColor background_;
};

} // namespace kelvora::gui
