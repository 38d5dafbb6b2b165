#pragma once
#include <optional>
#include <string>

#include "patients/history_record.h"

namespace kelvora {

// Asks the practitioner for a comment (the comment dialog); nothing when it is rejected or
// left empty. The program hands the gui's to the patient session.
class CommentPrompter {
public:
    virtual ~CommentPrompter() = default;
    virtual std::optional<std::string> askComment(const std::string& title) = 0;
};

// Asks `prompter` for a comment under `title` and returns the payload that carries it: the text
// itself when shorter than 60 characters, else a reference to the text appended to the patient's
// comment file (the first 59 characters inline when that file cannot be written). Without a
// prompter no comment is asked for.
Payload promptComment(CommentPrompter* prompter, const std::string& title, const std::string& code);

// Appends a text to a comment file; false when the file can be neither opened nor created.
bool appendComment(const std::string& commentFile, const std::string& text, CommentReference& where);

// The comment a record carries, read from the comment file of `code` when it is there.
std::string readComment(const HistoryRecord& record, const std::string& code);

} // namespace kelvora
