#pragma once
#include <functional>
#include <string>

class QWidget;

namespace kelvora::gui {

// Opens the tutor viewer on a page ("kelvora\treatmnt.tut", a treatment's link).
using TutorHook = std::function<void(QWidget* parent, const std::string& tutorPage)>;

// Runs `hook` with the main window's command buttons disabled meanwhile; without a viewer the
// user is told that it is not available yet.
void openTutorPage(const TutorHook& hook, QWidget* parent, const std::string& page);

} // namespace kelvora::gui
