#include "delivery/download_session.h"

#include "delivery/mcu_channel.h"

namespace kelvora {

DownloadSession::DownloadSession(McuChannel& channel, CapacityRoute& route, McuVersion version,
                                 std::string file)
    : channel_(channel), route_(route), version_(version), file_(std::move(file)) {}

DownloadSession::~DownloadSession() {
    route_.clearListener();
}

void DownloadSession::open() {
    route_.setListener(
        [this](const std::string& argument) { list_.applyCapacity(argument, version_, file_); });
    channel_.writeRead("QS");
    channel_.writeRead("ET");
}

DownloadOutcome DownloadSession::send(const std::function<void()>& repaint) {
    return sendDownloadList(list_, {channel_, version_, file_, repaint});
}

} // namespace kelvora
