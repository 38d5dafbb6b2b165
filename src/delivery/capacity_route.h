#pragma once
#include <functional>
#include <string>

// The unit answers "QS" with its capacity for stored treatments. The reply arrives through the
// reply table; this hands it to the download list that asked, while one is open.
namespace kelvora {

class CapacityRoute {
public:
    using Listener = std::function<void(const std::string& argument)>;
    // Registers the "QS" handler (the route must outlive the link's use of it).
    void install();
    void setListener(Listener listener) { listener_ = std::move(listener); }
    void clearListener() { listener_ = nullptr; }
    // A "QS" reply's argument: given to the listener, if any.
    void deliver(const std::string& argument) const;

private:
    Listener listener_;
};

} // namespace kelvora
