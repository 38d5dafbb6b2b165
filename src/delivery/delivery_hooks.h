#pragma once
#include <functional>

#include "mcu/mcu_link.h"

// What treatment delivery asks of the rest of the program; installed at start-up. An empty
// function does nothing (the factor then counts as 100 %).
namespace kelvora {

struct DeliveryHooks {
    McuLink* link = nullptr;                          // the MCU, handed over by installDelivery
    std::function<void()> logApplication;             // the application just ended
    std::function<void()> prescriptionDisplayChanged; // redraw "Prescription Details:"
    std::function<int()> factorPercent;               // the current patient's duration factor
};
DeliveryHooks& deliveryHooks();

// The link delivery talks through; without one, commands go nowhere and the port counts as closed.
McuLink& deliveryLink();

} // namespace kelvora
