#pragma once

#include "platform/gui/dialog.h"
#include "platform/gui/keyboard.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The program's main window: a maximised frame with a background picture, a toolbar of
// buttons with captions under their pictures, pull-down menus whose items show a prompt in the
// status bar, and a status bar with a centred default text, the clock, the date and a link.
//
//   gui::MainWindow w;
//   w.title("Pradelix... (v.26.12.17.1)").colors(Qt::white, gui::rgb(6, 63, 96))
//    .toolbar({{"Calificaciones", "I_COMENZAR", "Comenzar ...", [] { ... }}, ...})
//    .menus({{"&Sistema", {{"&Salir...", "MSALIDA", "Salir de la aplicación", [&] { ... }}}}})
//    .statusBar("Sistema de ...").onInit([&] { ... login ... });
//   w.run();   // returns when the window has closed
namespace gui {

struct ToolButton {
    QString caption;
    QString bitmap;
    QString tooltip;
    Action action;
    bool separatorAfter = false;
};

struct MenuItem {
    QString caption;  // "" for a separator
    QString bitmap;
    QString prompt;  // shown in the status bar while highlighted
    Action action;
};

struct Menu {
    QString caption;
    std::vector<MenuItem> items;
};

inline MenuItem menuSeparator() {
    return {};
}

class MainWindow {
  public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    MainWindow& title(const QString& caption);
    MainWindow& icon(const QString& bitmapName);
    MainWindow& font(const Font& f);
    MainWindow& colors(const QColor& text, const QColor& background);
    // A picture file painted on every repaint, centred a little above the middle.
    MainWindow& background(const QString& imagePath);
    MainWindow& toolbar(const std::vector<ToolButton>& buttons);
    MainWindow& menus(const std::vector<Menu>& menus);
    // The status bar: a centred default text, the keyboard-state indicators (where the
    // platform can read the lock keys, gui::lockKeysReader()), the clock and the date. The
    // clock, the date and the indicators are brought up to date every second.
    MainWindow& statusBar(const QString& defaultText);
    // A further status-bar item: a text in a colour, with a tooltip and a click action.
    MainWindow& statusLink(const QString& text, int widthPixels, const QColor& color,
                           const QString& tooltip, Action click);
    // Runs once, when the window is first shown.
    MainWindow& onInit(Action action);
    // Esc pressed in the window (not in a dialog).
    MainWindow& onEscape(Action action);
    // Runs when the window has closed, before run() returns.
    MainWindow& onClose(Action action);

    // Shows the window maximised and runs until it closes.
    void run();
    // Closes the window (and every dialog still open over it); run() then returns.
    void close();
    bool isOpen() const;
    // Brings the window to the front, restored when it was minimised.
    void raise();

    // Where the background picture stands for a window and picture size: row
    // ((height + 60) / 2 - picture height / 2) - 50, column width / 2 - picture width / 2.
    static QPoint backgroundPosition(QSize window, QSize picture);

    // Reads the lock keys again and shows them in the indicators (also done every second).
    void refreshLockKeys();

    // For tests and the few Qt-level callers.
    QString statusText() const;
    // What the indicators show (on or greyed); nothing when the status bar has none.
    std::optional<LockKeys> lockIndicators() const;
    QStringList toolbarCaptions() const;
    QString toolTip(int button) const;            // 1-based
    void pressToolButton(int button);             // 1-based, as a click would
    bool chooseMenuItem(const QString& caption);  // the first item with that caption
    void pressEscape();
    QWidget* window() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace gui
