#pragma once
#include <QString>

namespace kelvora::gui {

// The face that prints `face`: the face itself when the machine has it, else the first installed
// face with the same metrics (Liberation, Nimbus, Croscore), so that texts keep the widths the
// printouts were laid out for; `face` unchanged when none is installed.
QString printFace(const QString& face);

} // namespace kelvora::gui
