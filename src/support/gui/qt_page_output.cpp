#include "support/gui/qt_page_output.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>

#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {
constexpr double kTwipsPerInch = 1440.0;
} // namespace

QtPageOutput::QtPageOutput(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {
    if (device_ && painter_.begin(device_.get())) {
        font_ = painter_.font();
        painter_.setPen(Qt::black);
    }
}

QtPageOutput::~QtPageOutput() {
    if (!finished_) finish();
}

int QtPageOutput::pageWidthMm() const {
    return static_cast<int>(std::lround(device_->pageLayout().fullRect(QPageLayout::Millimeter).width()));
}

int QtPageOutput::pageHeightMm() const {
    return static_cast<int>(std::lround(device_->pageLayout().fullRect(QPageLayout::Millimeter).height()));
}

double QtPageOutput::toDeviceX(int twips) const {
    return twips * device_->logicalDpiX() / kTwipsPerInch;
}

double QtPageOutput::toDeviceY(int twips) const {
    return -twips * device_->logicalDpiY() / kTwipsPerInch;
}

void QtPageOutput::selectFont(const std::string& face, int points) {
    font_ = QFont(qtext(face));
    font_.setPointSize(points > 0 ? points : 1);
    // Faces from other systems ("Times New Roman") are often missing; keep the family's look.
    if (face.find("Times") != std::string::npos || face.find("Roman") != std::string::npos)
        font_.setStyleHint(QFont::Serif);
    if (painter_.isActive()) painter_.setFont(font_);
}

void QtPageOutput::text(int xTwips, int yTwips, const std::string& line, PageAlign align) {
    if (!painter_.isActive()) return;
    const QString s = qtext(line);
    const QFontMetricsF metrics(font_, device_.get());
    double x = toDeviceX(xTwips);
    if (align == PageAlign::Centre) x -= metrics.horizontalAdvance(s) / 2;
    // (x, y) is the top-left corner of the text cell.
    painter_.drawText(QPointF(x, toDeviceY(yTwips) + metrics.ascent()), s);
}

int QtPageOutput::textWidthTwips(const std::string& line) const {
    const QFontMetricsF metrics(font_, device_.get());
    return static_cast<int>(
        std::lround(metrics.horizontalAdvance(qtext(line)) * kTwipsPerInch / device_->logicalDpiX()));
}

void QtPageOutput::newPage() {
    if (!painter_.isActive()) return;
    device_->newPage();
    // The painter keeps its font across pages; set it again so no device resets it.
    painter_.setFont(font_);
}

bool QtPageOutput::finish() {
    if (finished_) return false;
    finished_ = true;
    return painter_.isActive() && painter_.end();
}

} // namespace kelvora::gui
