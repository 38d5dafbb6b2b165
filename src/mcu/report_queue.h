#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kelvora {

// Reports waiting for their dispatch on the UI thread, in the order they came off the line. The
// reader thread and the exchange add to it; the UI thread takes from it, either from posted work
// or at once when the reader stops, so that no report of a run is handled after the run's end.
class ReportQueue {
public:
    void push(std::string report);
    std::optional<std::string> pop();

private:
    std::mutex m_;
    std::deque<std::string> items_;
};

} // namespace kelvora
