#pragma once
#include <QDialog>
#include <string>
#include <utility>

#include "patients/comment_file.h"
#include "shell/gui/tutor_hook.h"

class QPlainTextEdit;

namespace kelvora::gui {

// Dialog 130: a free-text comment for a history record.
class CommentDialog : public QDialog {
    Q_OBJECT
public:
    CommentDialog(const std::string& title, QWidget* parent, const TutorHook& tutor = {});
    std::string comment() const;

private:
    QPlainTextEdit* edit_ = nullptr;
};

// Asks for a comment with the six command buttons disabled meanwhile; nothing when the user
// declines.
bool askComment(const std::string& title, std::string& comment, QWidget* parent, const TutorHook& tutor = {});

// The comment dialog behind the history logging's comment prompt.
class DialogCommentPrompter : public CommentPrompter {
public:
    explicit DialogCommentPrompter(QWidget* parent, TutorHook tutor = {})
        : parent_(parent), tutor_(std::move(tutor)) {}
    std::optional<std::string> askComment(const std::string& title) override;

private:
    QWidget* parent_;
    TutorHook tutor_;
};

} // namespace kelvora::gui
