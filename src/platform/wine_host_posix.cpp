/*
 * No build on POSIX ever runs under Wine.
 */
#include "platform/wine_host.h"

namespace kelvora {

bool runningUnderWine() {
    return false;
}

} // namespace kelvora
