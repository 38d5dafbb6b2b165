/*
 * Standard input is a console exactly when it has a console mode.
 */
#include "platform/terminal.h"

#include <windows.h>

namespace kelvora {

bool standardInputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace kelvora
