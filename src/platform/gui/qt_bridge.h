#pragma once

// For the few Qt-level windows (the main window, the print preview): not for screens.

class QWidget;

namespace gui {

// The main window: dialogs opened when no other dialog is open are modal to it.
void setMainWindowForKit(QWidget* w);

}  // namespace gui
