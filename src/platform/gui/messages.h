#pragma once

#include "base/message_titles.h"

#include <QString>
#include <QStringList>

// Message boxes with the program's titles and Spanish buttons. Texts may hold "\r\n"; they
// are shown as line breaks and recorded as given. Under the test driver nothing is shown:
// the driver records kind, title and text and answers from its queue.
namespace gui {

enum class MsgKind {
    Info,    // information icon, "Aceptar"
    Alert,   // warning icon, "Aceptar"
    Stop,    // error icon, "Aceptar"
    YesNo,   // question icon, "Sí" / "No"
    Choice,  // one to three option buttons
    Error,   // an unexpected failure caught at an action's boundary
};

inline const QString kDefaultInfoTitle = QStringLiteral("Information");
inline const QString kDefaultYesNoTitle = QStringLiteral("Select an option");
// The title of the program's alerts and of most of its questions (kept in base, where the code
// below the kit finds it too).
using base::kAttentionTitle;

// An empty title gives the default titles above.
void msgInfo(const QString& text, const QString& title = QString());
void msgAlert(const QString& text, const QString& title);
void msgStop(const QString& text, const QString& title);
bool msgYesNo(const QString& text, const QString& title = QString());
// The same question with "No" as the default button (Enter answers No).
bool msgNoYes(const QString& text, const QString& title = QString());
// Asks before the file at `path` is replaced ("El archivo ... ya existe. ¿Desea
// reemplazarlo?", No by default): true when no file is there or the user answers Yes.
bool confirmReplace(const QString& path, const QString& title);
// The number (1-based) of the button pressed, 0 when the box was closed.
int msgChoice(const QString& text, const QString& title, const QStringList& buttons);

// The error dialog for a failure nobody expected (shown by runAction).
void showError(const QString& text);

// The sound of a refused key or a failed search. Frequency and length are hints.
void beep(int hertz = 0, int ticks = 0);

const char* kindName(MsgKind kind);  // "Info", "Alert", ... (for test output)

}  // namespace gui
