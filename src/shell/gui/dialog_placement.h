#pragma once

class QWidget;

namespace kelvora::gui {

// Every dialog remembers where the user left it (by caption) and stays below the title band.
// Call once after the dialog's caption is set: restores the stored position now, keeps the
// dialog on the screen while it is moved.
void placeDialog(QWidget* dialog);
// Stores the dialog's current screen rectangle under its caption.
void saveDialogPosition(QWidget* dialog);

} // namespace kelvora::gui
