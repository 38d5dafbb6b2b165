#pragma once

namespace kelvora {

// The Windows program runs under Wine, whose serial ports and devices differ from Windows' in ways
// a test may need to know. Always false on POSIX.
bool runningUnderWine();

} // namespace kelvora
