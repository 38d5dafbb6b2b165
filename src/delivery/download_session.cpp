/*
 * Ties one list to one link and one list file for as long as the dialog is open. open() registers
 * a "QS" reply handler that feeds the unit's capacity into the list, which then loads the stored
 * file. The destructor removes the handler, because it captures this.
 */
#include "delivery/download_session.h"

#include "mcu/mcu_link.h"
#include "prescription/heads.h"

namespace kelvora {

DownloadSession::DownloadSession(McuLink& link, Heads& heads, std::string file)
    : link_(link), file_(std::move(file)), list_(heads) {}

DownloadSession::~DownloadSession() {
    link_.registerReplyHandler("QS", nullptr);
}

McuVersion DownloadSession::version() const {
    return {link_.versionMajor(), link_.versionMinor()};
}

void DownloadSession::open() {
    link_.registerReplyHandler(
        "QS", [this](int, const std::string& argument) { list_.applyCapacity(argument, version(), file_); });
    link_.writeRead("QS");
    link_.writeRead("ET");
}

DownloadOutcome DownloadSession::send(const std::function<void()>& repaint) {
    return sendDownloadList(list_, {link_, version(), file_, repaint});
}

void DownloadSession::addPicked(Prescription& current, int pickDepth) {
    list_.addPicked(current, pickDepth, list_.heads().useBiColourDatabase());
}

} // namespace kelvora
