/*
 * Switches stdout and stderr to binary mode so the C runtime stops translating newlines; both are
 * flushed first so that text written before the switch is not sent in the new mode.
 */
#include "platform/standard_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace kelvora {

void keepStandardStreamBytes() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace kelvora
