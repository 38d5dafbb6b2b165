/*
 * Converts text between Windows-1252 std::strings and QString by way of UTF-8, and gives
 * string-table entries as QString.
 */
#include "shell/gui/text.h"

#include "platform/cp1252.h"
#include "shell/string_table.h"

namespace kelvora::gui {

QString qtext(const std::string& cp1252) {
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string cptext(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

QString qstring(int id) {
    // An unknown id gives an empty QString.
    return qtext(LoadString(id));
}

} // namespace kelvora::gui
