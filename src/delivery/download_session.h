#pragma once
#include <functional>
#include <string>

#include "delivery/download_file.h"
#include "delivery/download_list.h"
#include "delivery/download_sender.h"

// One opening of the Download Treatments dialog: the list, the unit it talks to and the file it
// keeps the list in.
namespace kelvora {

class Heads;
class McuLink;

class DownloadSession {
public:
    DownloadSession(McuLink& link, Heads& heads, std::string file = kDownloadFileName);
    // The unit's capacity replies go nowhere again.
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    // Asks the unit for its capacity ("QS", "ET"); its reply sets the maxima and loads the list.
    void open();
    DownloadList& list() { return list_; }
    // The Prescribe Treatment dialog ended with Accept in pick mode, from the database the heads
    // have selected.
    void addPicked(Prescription& current, int pickDepth);
    // Download List; `repaint` keeps the window drawn between commands.
    DownloadOutcome send(const std::function<void()>& repaint);

private:
    McuVersion version() const;

    McuLink& link_;
    std::string file_;
    DownloadList list_;
};

} // namespace kelvora
