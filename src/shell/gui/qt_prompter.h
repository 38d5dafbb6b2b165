#pragma once
#include "platform/prompter.h"

class QWidget;

namespace kelvora::gui {

// Message boxes. Safe to call from any thread: the box always opens on the UI thread.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void setMainWindow(QWidget* w) { mainWindow_ = w; }
    MessageAnswer show(const Message& message) override;

private:
    MessageAnswer showHere(const Message& message);
    QWidget* mainWindow_;
};

} // namespace kelvora::gui
