/*
 * Holds a fixed table of 22 rows, each with a two-letter code, an id and a handler.
 * registerHandler fills a row's handler. dispatch strips the prompt characters, finds the row by
 * the first two characters and calls its handler with the row id and the rest of the text.
 */
#include "mcu/reply_table.h"

#include "mcu/report_codes.h"

namespace kelvora {

// Searched in this order; the first matching row wins.
ReplyTable::ReplyTable()
    : rows_{{
          {"VE", kReportVersion, {}},        {"ST", kReportRunning, {}},
          {"SP", kReportStopped, {}},        {"PA", kReportPaused, {}},
          {"HI", kReportHeadVersion, {}},    {"FP", kReportHeadParameters, {}},
          {"DP", kReportHeadCrunch, {}},     {"SS", kReportHeadSource, {}},
          {"LH", kReportHeadList, {}},       {"CR", kReportCalculation, {}},
          {"QS", kReportNone, {}},           {"TM", kReportNone, {}},
          {"ER", kReportNone, {}},           {"SA", kReportNone, {}},
          {"AL", kReportAmbientLight, {}},   {"LN", kReportOnThreshold, {}},
          {"LF", kReportOffThreshold, {}},   {"IN", kReportCurrentCold, {}},
          {"OI", kReportOpticalMonitor, {}}, {"HC", kReportHeadSettings, {}},
          {"SL", kReportNone, {}},           {"SU", kReportNone, {}},
      }} {}

const ReplyTable::Row* ReplyTable::find(const std::string& code) const {
    for (const Row& row : rows_)
        if (code == row.code) return &row;
    return nullptr;
}

bool ReplyTable::registerHandler(const std::string& code, ReplyHandler handler) {
    const Row* row = find(code);
    if (!row) return false;
    // find returns a const row, so its offset in rows_ becomes an index to reach the writable row.
    rows_[static_cast<std::size_t>(row - rows_.data())].handler = std::move(handler);
    return true;
}

int ReplyTable::handlerId(const std::string& code) const {
    const Row* row = find(code);
    return row ? row->id : -1;
}

void ReplyTable::clear() {
    for (Row& row : rows_) row.handler = nullptr;
}

void ReplyTable::dispatch(const std::string& text) const {
    if (text.empty()) return;
    std::string t = text;
    if (!t.empty() && t.front() == '>') t.erase(0, 1);
    if (!t.empty() && t.back() == '>') t.pop_back();
    // For example, '>ST12>' becomes 'ST12', with code 'ST' and argument '12', so the ST handler
    // gets kReportRunning and '12'. A text under two characters yields a code no row has.
    const std::string code = t.substr(0, 2);
    const std::string argument = t.size() > 2 ? t.substr(2) : std::string();
    const Row* row = find(code);
    // Unknown codes and rows without a handler drop the text silently.
    if (row && row->handler) row->handler(row->id, argument);
}

} // namespace kelvora
