#include "support/gui/qt_page_output.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>

#include "shell/gui/text.h"
#include "support/gui/print_faces.h"

namespace kelvora::gui {
namespace {
constexpr double kTwipsPerInch = 1440.0;
} // namespace

QtPageOutput::QtPageOutput(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {
    if (device_ && painter_.begin(device_.get())) {
        font_ = painter_.font();
        metrics_ = QFontMetricsF(font_, device_.get());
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

PageArea QtPageOutput::printableArea() const {
    // In points, so that the margins a printer cannot reach come out in the same unit as the paper.
    QPageLayout layout = device_->pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF unprintable = layout.minimumMargins();
    constexpr double kTwipsPerPoint = 20.0;
    return {static_cast<int>(std::ceil(unprintable.left() * kTwipsPerPoint)),
            static_cast<int>(std::ceil(unprintable.top() * kTwipsPerPoint)),
            static_cast<int>(std::floor((paper.width() - unprintable.right()) * kTwipsPerPoint)),
            static_cast<int>(std::floor((paper.height() - unprintable.bottom()) * kTwipsPerPoint))};
}

double QtPageOutput::toDeviceX(int twips) const {
    return twips * device_->logicalDpiX() / kTwipsPerInch;
}

double QtPageOutput::toDeviceY(int twips) const {
    return -twips * device_->logicalDpiY() / kTwipsPerInch;
}

void QtPageOutput::selectFont(const std::string& face, int points) {
    font_ = QFont(printFace(qtext(face)));
    font_.setPointSize(points > 0 ? points : 1);
    // Without any face of the same metrics, at least keep the family's look.
    if (face.find("Times") != std::string::npos || face.find("Roman") != std::string::npos)
        font_.setStyleHint(QFont::Serif);
    metrics_ = QFontMetricsF(font_, device_.get());
    if (painter_.isActive()) painter_.setFont(font_);
}

void QtPageOutput::text(int xTwips, int yTwips, const std::string& line, PageAlign align) {
    if (!painter_.isActive()) return;
    const QString s = qtext(line);
    double x = toDeviceX(xTwips);
    if (align == PageAlign::Centre) x -= metrics_.horizontalAdvance(s) / 2;
    // (x, y) is the top-left corner of the text cell.
    painter_.drawText(QPointF(x, toDeviceY(yTwips) + metrics_.ascent()), s);
}

int QtPageOutput::textWidthTwips(const std::string& line) const {
    // Rounded up: a text measured to fit must not pass its limit by a fraction.
    return static_cast<int>(
        std::ceil(metrics_.horizontalAdvance(qtext(line)) * kTwipsPerInch / device_->logicalDpiX()));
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
