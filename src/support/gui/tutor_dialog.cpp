/*
 * Shows the pages of a TutorBook one at a time. The first page is requested with turnPage(0) just
 * after the dialog appears, and each later turn asks the book first and redraws only when it
 * succeeds. showPage loads the page's bitmap, if any, and picks one of two text fields: the narrow
 * one beside the framed picture or the wide one across the dialog. paintEvent draws the frame and
 * picture only while a picture is loaded.
 */
#include "support/gui/tutor_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "shell/gui/text.h"
#include "support/bitmap_file.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {
// The picture's frame and the picture inside it, in client pixels.
const QRect kFrame(QPoint(6, 17), QPoint(368, 379));
// One pixel inside the frame line that paintEvent draws; the picture is clipped to this rectangle,
// so a larger bitmap shows only its top-left 360 by 360 pixels.
const QRect kPicture(7, 18, 360, 360);
constexpr int kWidth = 760;
constexpr int kHeight = 420;

// Both text fields start hidden; showPage shows exactly one of them for each page.
QPlainTextEdit* textField(int id, const QRect& geometry, QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setObjectName(QString::number(id));
    field->setReadOnly(true);
    field->setGeometry(geometry);
    field->setAccessibleName(qstring(916));
    field->hide();
    return field;
}
} // namespace

TutorDialog::TutorDialog(TutorBook& book, QWidget* parent) : QDialog(parent), book_(book) {
    setObjectName("115");
    setWindowTitle(QString::fromUtf8("Kelvora\u00ae Tutor"));
    setFixedSize(kWidth, kHeight);

    title_ = new QLabel(this);
    title_->setObjectName("1833");
    // The title fills the strip above the frame, with the frame's top as its height.
    title_->setGeometry(8, 0, kWidth - 16, kFrame.top());
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setAccessibleName(qstring(915));

    // The narrow field starts 8 pixels right of the frame and stops 6 short of the dialog's edge:
    // width 760 - 368 - 14 = 378, from x 376 to 753.
    narrow_ = textField(
        1834, QRect(kFrame.right() + 8, kFrame.top(), kWidth - kFrame.right() - 14, kFrame.height()), this);
    wide_ = textField(1835, QRect(kFrame.left(), kFrame.top(), kWidth - 12, kFrame.height()), this);

    const int y = kFrame.bottom() + 10;
    previous_ = new QPushButton("<<  &Previous page", this);
    previous_->setObjectName("1832");
    previous_->setGeometry(6, y, 150, 28);
    next_ = new QPushButton("&Next page  >>", this);
    next_->setObjectName("1831");
    next_->setGeometry(162, y, 150, 28);
    close_ = new QPushButton("&Close Tutor", this);
    close_->setObjectName("2");
    close_->setGeometry(kWidth - 156, y, 150, 28);
    close_->setDefault(true);
    // Both page buttons stay disabled until showPage learns whether the book has further pages.
    previous_->setEnabled(false);
    next_->setEnabled(false);
    setTabOrder(previous_, next_);
    setTabOrder(next_, close_);
    setTabOrder(close_, narrow_);
    setTabOrder(narrow_, wide_);

    connect(next_, &QPushButton::clicked, this, [this] { turn(+1); });
    connect(previous_, &QPushButton::clicked, this, [this] { turn(-1); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Drops the picture once the dialog closes, releasing its pixels while the dialog object still
    // exists.
    connect(this, &QDialog::finished, this, [this] { picture_ = QImage(); });
}

void TutorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the dialog again after hiding it does not reload the first page.
    if (opened_) return;
    opened_ = true;
    // The first page is loaded once the dialog is up, so a failure can close it again.
    QTimer::singleShot(0, this, [this] {
        if (book_.turnPage(0))
            showPage();
        else
            reject();
    });
}

void TutorDialog::turn(int direction) {
    if (book_.turnPage(direction)) showPage();
}

void TutorDialog::showPage() {
    const TutorPage& page = book_.page();
    picture_ = QImage();
    const std::string picture = book_.picturePath();
    // Only Windows bitmaps; anything else, or a damaged file, leaves the page without a picture.
    if (!picture.empty() && bitmapFileComplete(picture))
        picture_.load(QString::fromStdString(picture), "BMP");
    title_->setText(qtext(page.title));
    // hasPicture is read after the load, so a missing, refused or failed picture falls back to the
    // wide field.
    QPlainTextEdit* shown = hasPicture() ? narrow_ : wide_;
    QPlainTextEdit* hidden = hasPicture() ? wide_ : narrow_;
    hidden->hide();
    // The hidden field is cleared so it keeps no text from an earlier page.
    hidden->clear();
    shown->setPlainText(qtext(page.body));
    shown->show();
    previous_->setEnabled(book_.hasPrevious());
    next_->setEnabled(book_.hasNext());
    // With a single page both page buttons are disabled, so focus moves to Close unless it is
    // already there.
    if (!close_->hasFocus() && !previous_->isEnabled() && !next_->isEnabled()) close_->setFocus();
    update();
}

void TutorDialog::paintEvent(QPaintEvent*) {
    if (!hasPicture()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(kFrame.adjusted(0, 0, -1, -1));
    p.setClipRect(kPicture);
    p.drawImage(kPicture.topLeft(), picture_);
}

} // namespace kelvora::gui
