#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <memory>

#include "support/printer_selection.h"

class QPagedPaintDevice;

namespace kelvora::gui {

// A printed document over a Qt paged device (a printer or a PDF writer). Twips from the page's
// top-left corner with y upward become device units with y downward here, and nowhere else.
class QtPageOutput : public PrintDocument {
public:
    // Takes the device, which must be set up (page size, origin at the paper's corner); begins
    // painting. Check active() before use.
    explicit QtPageOutput(std::unique_ptr<QPagedPaintDevice> device);
    ~QtPageOutput() override;

    bool active() const { return painter_.isActive(); }

    int pageWidthMm() const override;
    int pageHeightMm() const override;
    PageArea printableArea() const override;
    void selectFont(const std::string& face, int points) override;
    void text(int xTwips, int yTwips, const std::string& line, PageAlign align) override;
    int textWidthTwips(const std::string& line) const override;
    void newPage() override;
    bool finish() override;

private:
    double toDeviceX(int twips) const;
    double toDeviceY(int twips) const;

    std::unique_ptr<QPagedPaintDevice> device_;
    QPainter painter_;
    QFont font_;
    // The selected font at the device's resolution: the widths the page will have.
    QFontMetricsF metrics_{QFont()};
    bool finished_ = false;
};

} // namespace kelvora::gui
