#include "delivery/delivery_hooks.h"

namespace kelvora {

DeliveryHooks& deliveryHooks() {
    static DeliveryHooks hooks;
    return hooks;
}

} // namespace kelvora
