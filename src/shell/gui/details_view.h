#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace kelvora::gui {

// Lines of text centred on the middle of the screen, one line every 26th of the screen height,
// each drawn opaque into its own line rectangle.
class DetailsView : public QWidget {
    Q_OBJECT
public:
    DetailsView(std::function<std::vector<std::string>()> source, QWidget* parent);
    void setLineHeight(int pixels);
    // The x coordinate, in this widget, that the lines are centred on.
    void setCentre(int x);
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<std::vector<std::string>()> source_;
    int lineHeight_ = 26;
    int centre_ = -1;
};

} // namespace kelvora::gui
