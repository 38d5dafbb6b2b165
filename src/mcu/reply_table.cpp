#include "mcu/reply_table.h"

#include <array>

namespace kelvora {
namespace {

struct ReplyHandlerRow {
    const char* code;
    int id;
    ReplyHandler handler;
};

// Searched in this order; the first matching row wins.
std::array<ReplyHandlerRow, 22>& ReplyHandlerTable() {
    static std::array<ReplyHandlerRow, 22> table{{
        {"VE", 1500, {}}, {"ST", 209, {}}, {"SP", 211, {}}, {"PA", 210, {}}, {"HI", 1, {}}, {"FP", 2, {}},
        {"DP", 3, {}},    {"SS", 4, {}},   {"LH", 5, {}},   {"CR", 119, {}}, {"QS", 0, {}}, {"TM", 0, {}},
        {"ER", 0, {}},    {"SA", 0, {}},   {"AL", 1, {}},   {"LN", 2, {}},   {"LF", 3, {}}, {"IN", 4, {}},
        {"OI", 5, {}},    {"HC", 6, {}},   {"SL", 0, {}},   {"SU", 0, {}},
    }};
    return table;
}

ReplyHandlerRow* findRow(const std::string& code) {
    for (auto& row : ReplyHandlerTable())
        if (code == row.code) return &row;
    return nullptr;
}

} // namespace

bool registerReplyHandler(const std::string& code, ReplyHandler handler) {
    ReplyHandlerRow* row = findRow(code);
    if (!row) return false;
    row->handler = std::move(handler);
    return true;
}

int replyHandlerId(const std::string& code) {
    const ReplyHandlerRow* row = findRow(code);
    return row ? row->id : -1;
}

void clearReplyHandlers() {
    for (auto& row : ReplyHandlerTable()) row.handler = nullptr;
}

void ReplyDispatch(const std::string& text) {
    if (text.empty()) return;
    std::string t = text;
    if (!t.empty() && t.front() == '>') t.erase(0, 1);
    if (!t.empty() && t.back() == '>') t.pop_back();
    const std::string code = t.substr(0, 2);
    const std::string argument = t.size() > 2 ? t.substr(2) : std::string();
    const ReplyHandlerRow* row = findRow(code);
    if (row && row->handler) row->handler(row->id, argument);
}

} // namespace kelvora
