#pragma once
#include <string>
#include <utility>

#include "shell/gui/tutor_hook.h"
#include "support/tutor_pages.h"

class QWidget;

namespace kelvora::gui {

// The program's help viewer: every Help, INFO, HELP and Info... button reaches it through hook().
class TutorViewer {
public:
    explicit TutorViewer(std::string folder = kTutorFolder) : folder_(std::move(folder)) {}

    // Shows `page` ("" for the start page) in dialog 115, modally over `parent`; the main
    // window's command buttons are disabled meanwhile and restored afterwards.
    void show(QWidget* parent, const std::string& page) const;

    TutorHook hook() const {
        return [this](QWidget* parent, const std::string& page) { show(parent, page); };
    }

private:
    std::string folder_;
};

} // namespace kelvora::gui
