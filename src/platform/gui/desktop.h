#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the program asks of the desktop: pickers, opening files with their default program,
// help topics, the wait cursor, and the activity hook that guards user actions.
namespace gui {

// File and folder pickers; an empty text when the user cancelled. The save picker never asks
// about replacing an existing file: its caller asks, in the program's words.
QString pickFileToOpen(const QString& title, const QString& filter = QString(),
                       const QString& startFolder = QString());
QString pickFileToSave(const QString& title, const QString& filter = QString(),
                       const QString& suggestedPath = QString());
QString pickFolder(const QString& title, const QString& startFolder = QString());

// Opens a file (a local path) or a URL (mailto:, http:) with the desktop's default program.
bool openWithDesktop(const QString& pathOrUrl);
// Starts a program from an argument list (program first; no shell), without waiting for it.
bool startProgram(const QStringList& argv);
// Opens a new e-mail to `address` in the desktop's mail program.
bool openMail(const QString& address);

// Help topic `topic` in the help window (an HTML page of our own per topic).
void showHelp(int topic);

// Whether the program's windows draw with the desktop's visual theme: never. Every window
// draws in one plain look with its standard light colours, whatever the desktop's theme, so
// that the screens' own colours (navy on white, the grid's tints) always read as designed.
bool ISAPPTHEMED();

// The wait cursor while the object lives.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs `action` at an action boundary: an exception that escapes it is shown in the error
// dialog and the program goes on. Every handler the kit calls runs this way.
void runAction(const std::function<void()>& action);

// The activity hook: screens' buttons call activity() before acting and stop when it
// returns false. The shell installs the real check; without one it always lets go on.
void setActivityHook(std::function<bool()> hook);
bool activity();

}  // namespace gui
