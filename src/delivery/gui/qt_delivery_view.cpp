/*
 * Turns the run's DeliveryView calls into Qt dialogs parented to the main window. The head-status
 * and hardware-error dialogs are created when first needed and then reused. They are held in
 * QPointers, so a dialog that destroyed itself reads as null and is built again. The close methods
 * schedule deletion and clear the pointer; the hide methods keep the dialog. The view registers
 * itself with the run on construction and drops itself on destruction.
 */
#include "delivery/gui/qt_delivery_view.h"

#include <QCoreApplication>

#include "delivery/gui/hardware_error_dialog.h"
#include "delivery/gui/head_status_dialog.h"
#include "delivery/gui/lock_dialog.h"
#include "delivery/treatment_run.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

QtDeliveryView::QtDeliveryView(QWidget* owner, TreatmentRun& run) : QObject(owner), owner_(owner), run_(run) {
    run_.setView(this);
}

QtDeliveryView::~QtDeliveryView() {
    run_.dropView(this);
}

void QtDeliveryView::showHeadStatus(const std::string& message, bool headMustBePlugged) {
    // After the dialog's own Cancel, WA_DeleteOnClose has destroyed it and the QPointer is null,
    // so a new dialog is built and it beeps again.
    if (!head_) head_ = new HeadStatusDialog(owner_);
    head_->setMessage(qtext(message));
    head_->showPlugLine(headMustBePlugged);
    head_->show();
    head_->raise();
}

void QtDeliveryView::hideHeadStatus() {
    if (head_) head_->hide();
}

void QtDeliveryView::closeHeadStatus() {
    if (!head_) return;
    head_->hide();
    // deleteLater hands destruction to the event loop; clearing the pointer now makes the next
    // show build a new dialog.
    head_->deleteLater();
    head_ = nullptr;
}

void QtDeliveryView::prepareHardwareError() {
    // Builds the dialog ahead of need, so a later showHardwareError only has to fill it in and
    // show it.
    if (!hardware_) hardware_ = new HardwareErrorDialog(owner_);
}

void QtDeliveryView::showHardwareError(const std::string& text) {
    prepareHardwareError();
    hardware_->setMessage(qtext(text));
    hardware_->show();
    hardware_->raise();
}

void QtDeliveryView::hideHardwareError() {
    if (hardware_) hardware_->hide();
}

void QtDeliveryView::closeHardwareError() {
    if (!hardware_) return;
    hardware_->hide();
    hardware_->deleteLater();
    hardware_ = nullptr;
}

void QtDeliveryView::showLockMessage() {
    // exec runs a nested event loop and returns only after OK is pressed.
    LockDialog dialog(owner_);
    dialog.exec();
}

// Handles only the events already pending and returns without waiting for new ones.
void QtDeliveryView::repaintNow() {
    // Paint events and posted work only: clicks and keys wait until the upload is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kelvora::gui
