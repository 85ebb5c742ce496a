#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// The webcam window: a live view of the camera, a menu to start, stop and capture, and a
// capture button. It does not block the window beneath it, and it closes with it.
namespace camera {

// Called with the camera's frame when the user captures; true closes the window.
using CaptureAction = std::function<bool(const QImage& frame)>;

// Opens the window over `owner` and starts the camera (openCamera()). With no camera at all
// it shows a message and opens nothing (false). A camera that fails to start shows why; the
// window stays open so that the user may start it again from the menu.
bool openCaptureWindow(QWidget* owner, CaptureAction capture);

// The open capture window as a test drives it; with none open every call does nothing.
namespace probe {
bool isOpen();
QString title();
QStringList menuItems();  // the "&Opciones" menu's captions, separators as ""
bool menuEnabled(const QString& caption);
void choose(const QString& caption);  // the menu item (only when enabled)
bool buttonEnabled();
void pressButton();  // the capture button (only when enabled)
void refresh();      // one tick of the view's refresh
QImage view();       // what the view shows
QRect viewGeometry();
QRect buttonGeometry();
}  // namespace probe

}  // namespace camera
