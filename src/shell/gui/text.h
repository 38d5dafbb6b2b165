#pragma once
#include <QString>
#include <string>

namespace kelvora::gui {

// The gui's one boundary between Windows-1252 text and Qt's Unicode.
QString qtext(const std::string& cp1252);
std::string cptext(const QString& text);

// The string-table text of `id` as a QString.
QString qstring(int id);

} // namespace kelvora::gui
