#pragma once
#include <QDialog>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelvora {
class TutorBook;
}

namespace kelvora::gui {

// Dialog 115 "Kelvora® Tutor": one help page at a time, its picture in a frame at the left with
// the text beside it, or the text across the whole page when there is no picture.
class TutorDialog : public QDialog {
    Q_OBJECT
public:
    TutorDialog(TutorBook& book, QWidget* parent);

    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void turn(int direction);
    void showPage();

    TutorBook& book_;
    QImage picture_;
    bool opened_ = false;
    QLabel* title_ = nullptr;
    QPlainTextEdit* narrow_ = nullptr;
    QPlainTextEdit* wide_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace kelvora::gui
