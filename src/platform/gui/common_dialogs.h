#pragma once

#include "platform/gui/dialog.h"

#include <functional>

// Dialogs that many screens share.
namespace gui {

// The notice dialog: a title in red and a text in navy, one button "&Continuar".
void MENSAJE(const QString& title, const QString& text);

// The wait box: shown without a template; the action runs once, after the box is visible.
class WaitBox {
  public:
    virtual ~WaitBox() = default;
    virtual bool isVisible() const = 0;
    virtual QString message() const = 0;
    virtual void setMessage(const QString& message) = 0;
    virtual int widthInColumns() const = 0;  // in average characters of its font
};
// Shows `message` (with the bitmap `bitmap` and, when given, the caption `title`), runs
// `action` once while it shows, closes it. The action's result is the caller's business.
void WAITERO(const QString& message, const std::function<void(WaitBox&)>& action,
             const QString& bitmap = QStringLiteral("ESPERE"), const QString& title = QString());

// Makes every dialog created after it paint the vertical blue gradient; noGradient() ends it.
void DARKGRAD();
void noGradient();
bool gradientOn();

// The about box. The program gives its version line, the year of its date and the contact
// address that the e-mail link writes to.
struct AboutInfo {
    QString version;  // MVERSION
    int year = 0;     // year of FECHASIS
    QString contactAddress;
};
void ACERCA(const AboutInfo& info);

// The print preview's e-mail hook: it sends nothing.
void ENVIARMAIL(const QString& fullPath, const QString& fileName);

}  // namespace gui
