#pragma once
#include <functional>
#include <string>

#include "delivery/capacity_route.h"
#include "delivery/download_file.h"
#include "delivery/download_list.h"
#include "delivery/download_sender.h"

// One opening of the Download Treatments dialog: the list, the unit it talks to and the file it
// keeps the list in.
namespace kelvora {

class McuChannel;

class DownloadSession {
public:
    DownloadSession(McuChannel& channel, CapacityRoute& route, McuVersion version,
                    std::string file = kDownloadFileName);
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    // Asks the unit for its capacity ("QS", "ET"); its reply sets the maxima and loads the list.
    void open();
    DownloadList& list() { return list_; }
    // Download List; `repaint` keeps the window drawn between commands.
    DownloadOutcome send(const std::function<void()>& repaint);

private:
    McuChannel& channel_;
    CapacityRoute& route_;
    McuVersion version_;
    std::string file_;
    DownloadList list_;
};

} // namespace kelvora
