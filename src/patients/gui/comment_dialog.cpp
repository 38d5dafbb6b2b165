/*
 * Builds the dialog in which the practitioner types a comment; Accept is enabled only while the
 * text is non-empty, and both buttons save the dialog's position before closing. askComment runs
 * it through openModal and reads the text only when it was accepted. DialogCommentPrompter adapts
 * that to the CommentPrompter interface, mapping a decline or an empty text to no comment.
 */
#include "patients/gui/comment_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {

CommentDialog::CommentDialog(const std::string& title, QWidget* parent, const TutorHook& tutor)
    : QDialog(parent) {
    setObjectName("130");
    setWindowTitle(qtext(title));
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName("3123");
    edit_->setMinimumSize(420, 120);
    edit_->setAccessibleName(qtext(title));
    const DialogButtons buttons = makeDialogButtons(this, "&Accept comment", "&Reject/no comment");
    QPushButton* accept = buttons.accept;
    QPushButton* reject = buttons.reject;
    // The field starts empty, so Accept starts disabled; the textChanged handler keeps it in step
    // afterwards.
    accept->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addLayout(buttons.row);
    connectHelpButton(buttons.help, tutor, dialogHelpPage(130));
    connect(edit_, &QPlainTextEdit::textChanged, this,
            [this, accept] { accept->setEnabled(!edit_->toPlainText().isEmpty()); });
    connect(accept, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::accept();
    });
    connect(reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    // The prompt often opens at the end of a treatment, not after a click in this program: the
    // text field is where typing goes from the start.
    edit_->setFocus(Qt::OtherFocusReason);
    adjustSize();
    placeDialog(this);
}

std::string CommentDialog::comment() const {
    return cptext(edit_->toPlainText());
}

bool askComment(const std::string& title, std::string& comment, QWidget* parent, const TutorHook& tutor) {
    CommentDialog d(title, parent, tutor);
    // Any result but Accepted, the window's own close included, returns false and leaves `comment`
    // untouched.
    if (openModal(d) != QDialog::Accepted) return false;
    comment = d.comment();
    return true;
}

std::optional<std::string> DialogCommentPrompter::askComment(const std::string& title) {
    std::string text;
    // Accept is disabled on empty text, but this check still makes an empty result map to no
    // comment rather than an empty one.
    if (!gui::askComment(title, text, parent_, tutor_) || text.empty()) return std::nullopt;
    return text;
}

} // namespace kelvora::gui
