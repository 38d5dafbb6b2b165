/*
 * Holds the view that run control draws through; until a view is set, or after null is set, every
 * request goes to a private view that does nothing.
 */
#include "delivery/delivery_view.h"

namespace kelvora {
namespace {

class NoView : public DeliveryView {
public:
    void showHeadStatus(const std::string&, bool) override {}
    void hideHeadStatus() override {}
    void closeHeadStatus() override {}
    void prepareHardwareError() override {}
    void showHardwareError(const std::string&) override {}
    void hideHardwareError() override {}
    void closeHardwareError() override {}
    void showLockMessage() override {}
    void repaintNow() override {}
};

NoView gNoView;
DeliveryView* gView = nullptr;

} // namespace

DeliveryView& deliveryView() {
    return gView ? *gView : gNoView;
}

// Only the pointer is stored, so the view must stay alive until it is replaced.
void setDeliveryView(DeliveryView* view) {
    gView = view;
}

} // namespace kelvora
