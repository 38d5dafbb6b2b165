/*
 * Forwards MCU requests to the shared link, treating a missing link as a closed port, a dropped
 * command and run state 0. Bi-colour acceptance needs the stored flag and, when linked, the link's
 * consent.
 */
#include "prescription/heads.h"

namespace kelvora {

bool Heads::biColourAccepted() const {
    const McuLink* link = shared_.access.link;
    return shared_.biColourOk && (!link || link->biColourAllowed());
}

void Heads::mcuSend(const std::string& command) {
    if (shared_.access.link) shared_.access.link->writeRead(command);
}

void Heads::mcuProbe() {
    if (shared_.access.link) shared_.access.link->writeRts();
}

bool Heads::mcuPortIsOpen() const {
    return shared_.access.link && shared_.access.link->portOpen();
}

int Heads::mcuRunState() const {
    return shared_.access.runState ? shared_.access.runState() : 0;
}

} // namespace kelvora
