/*
 * Registers the "QS" reply handler, which passes each capacity reply's argument to the current
 * listener; while no listener is set the reply is dropped.
 */
#include "delivery/capacity_route.h"

#include "mcu/reply_table.h"

namespace kelvora {

void CapacityRoute::install() {
    registerReplyHandler("QS", [this](int, const std::string& argument) { deliver(argument); });
}

void CapacityRoute::deliver(const std::string& argument) const {
    if (listener_) listener_(argument);
}

} // namespace kelvora
