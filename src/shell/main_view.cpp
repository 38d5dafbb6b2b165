/*
 * Keeps one process-wide MainView and an optional refresh callback; refreshMainView does nothing
 * until a refresher is set.
 */
#include "shell/main_view.h"

namespace kelvora {
namespace {
std::function<void()>& refresher() {
    // A function-local static, so it exists on first use whatever the order of static
    // initialisation.
    static std::function<void()> r;
    return r;
}
} // namespace

MainView& mainView() {
    static MainView view;
    return view;
}

void refreshMainView() {
    if (refresher()) refresher()();
}

void setMainViewRefresher(std::function<void()> r) {
    refresher() = std::move(r);
}

} // namespace kelvora
