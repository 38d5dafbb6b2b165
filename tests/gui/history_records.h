#pragma once
#include <string>

#include "patients/history_record.h"

namespace kelvora::test {

// One history record dated 5 January 2014, with the fields the history tests vary.
HistoryRecord historyRecord(int type, int slot, int number = 0, int count = 0, int section = 0, int value = 0,
                            const std::string& text = "");

} // namespace kelvora::test
