#pragma once
#include <QObject>
#include <QPointer>

#include "delivery/delivery_view.h"

class QWidget;

namespace kelvora {
class TreatmentRun;
}

namespace kelvora::gui {

class HeadStatusDialog;
class HardwareErrorDialog;

// Run control's windows as Qt dialogs owned by the main window. The run's view while it lives.
class QtDeliveryView : public QObject, public DeliveryView {
    Q_OBJECT
public:
    QtDeliveryView(QWidget* owner, TreatmentRun& run);
    ~QtDeliveryView() override;

    void showHeadStatus(const std::string& message, bool headMustBePlugged) override;
    void hideHeadStatus() override;
    void closeHeadStatus() override;
    void prepareHardwareError() override;
    void showHardwareError(const std::string& text) override;
    void hideHardwareError() override;
    void closeHardwareError() override;
    void showLockMessage() override;
    void repaintNow() override;

private:
    QWidget* owner_;
    TreatmentRun& run_;
    QPointer<HeadStatusDialog> head_;
    QPointer<HardwareErrorDialog> hardware_;
};

} // namespace kelvora::gui
