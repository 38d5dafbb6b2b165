/*
 * On POSIX, asks isatty whether standard input is a terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace kelvora {

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

} // namespace kelvora
