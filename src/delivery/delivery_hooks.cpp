/*
 * Holds the single delivery hook set, created on first use, and falls back to a do-nothing link
 * while no MCU link has been handed over.
 */
#include "delivery/delivery_hooks.h"

#include "mcu/no_mcu_link.h"

namespace kelvora {
namespace {
NoMcuLink noMcu; // holds nothing
} // namespace

DeliveryHooks& deliveryHooks() {
    static DeliveryHooks hooks;
    return hooks;
}

McuLink& deliveryLink() {
    McuLink* link = deliveryHooks().link;
    return link ? *link : noMcu;
}

} // namespace kelvora
