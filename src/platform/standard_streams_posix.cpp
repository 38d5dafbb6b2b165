#include "platform/standard_streams.h"

namespace kelvora {

// POSIX streams never translate line endings.
void keepStandardStreamBytes() {}

} // namespace kelvora
