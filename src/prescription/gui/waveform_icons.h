#pragma once
#include <QPixmap>

namespace kelvora::gui {

// The small pictures beside the light modes and waveforms: continuous, modulated and pulsed
// light (1504-1506), sine, square and triangle waves (1510-1512).
QPixmap waveformIcon(int id);

} // namespace kelvora::gui
