#pragma once
#include <functional>

// What treatment delivery asks of the patient records; installed at start-up. An empty function
// does nothing (the factor then counts as 100 %).
namespace kelvora {

struct DeliveryHooks {
    std::function<void()> logApplication;             // the application just ended
    std::function<void()> prescriptionDisplayChanged; // redraw "Prescription Details:"
    std::function<int()> factorPercent;               // the current patient's duration factor
};
DeliveryHooks& deliveryHooks();

} // namespace kelvora
