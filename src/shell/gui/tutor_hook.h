#pragma once
#include <functional>
#include <string>

class QPushButton;
class QWidget;

namespace kelvora::gui {

// Opens the help viewer on a page named relative to the tutor folder ("" for the start page),
// modally over `parent`, with the main window's command buttons disabled meanwhile. Created by
// the program's wiring and handed to every window with a Help or Info button.
using TutorHook = std::function<void(QWidget* parent, const std::string& tutorPage)>;

// Shows `page` through `hook`; without a viewer, says that help is not available (string 900).
void showTutorPage(const TutorHook& hook, QWidget* parent, const std::string& page);

// Makes a dialog's Help button open `page` over the dialog; every dialog's Help is wired this way.
void connectHelpButton(QPushButton* help, const TutorHook& hook, const std::string& page);

} // namespace kelvora::gui
