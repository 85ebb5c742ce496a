/*
 * Shows the program's message boxes, with the public functions reduced to thin calls on one
 * routine, show(). They supply the kind, the default titles and the default button, and turn its
 * number into their own result. When the test driver is active, show() and beep() hand the request
 * to it and touch no screen or sound.
 */
#include "platform/gui/messages.h"

#include "platform/gui/internal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace gui {

const char* kindName(MsgKind kind) {
    switch (kind) {
        case MsgKind::Info:
            return "Info";
        case MsgKind::Alert:
            return "Alert";
        case MsgKind::Stop:
            return "Stop";
        case MsgKind::YesNo:
            return "YesNo";
        case MsgKind::Choice:
            return "Choice";
        case MsgKind::Error:
            return "Error";
    }
    // Reached only by a value outside the enumeration, since each kind has its own case.
    return "?";
}

namespace {

// The result depends on the kind: 1 or 0 for Yes or No, the 1-based button number for a choice,
// and 1 for boxes with a single "Aceptar", however they were dismissed.
int show(MsgKind kind, const QString& title, const QString& text, const QStringList& buttons = {},
         bool defaultNo = false) {
    detail::ensureApplication();
    // This comes before any widget is built, and the driver gets the text unconverted, with its
    // "\r\n" intact.
    if (detail::DriverHooks::active())
        return detail::DriverHooks::message(kind, title, text, buttons);

    QMessageBox box(detail::topWindow());
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);  // shown as written, never as markup
    box.setText(detail::crlfToLf(text));
    // With a parent only that window is blocked; without one there is no window to attach to, so
    // the whole application waits.
    box.setWindowModality(box.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    switch (kind) {
        case MsgKind::Info:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgKind::Alert:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgKind::Stop:
        case MsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgKind::YesNo:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgKind::Choice:
            box.setIcon(QMessageBox::Question);
            break;
    }
    std::vector<QPushButton*> pressed;
    if (kind == MsgKind::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(defaultNo ? no : yes);
        // Esc or closing the box counts as No, whichever button is the default, so leaving without
        // an answer never confirms.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? 1 : 0;
    }
    if (kind == MsgKind::Choice) {
        for (const QString& b : buttons)
            pressed.push_back(box.addButton(b, QMessageBox::ActionRole));
        box.exec();
        // Buttons are compared by pointer, so equal captions are still told apart. Pressing the
        // second of three matches at i = 1 and returns 2; no match gives 0.
        for (size_t i = 0; i < pressed.size(); ++i)
            if (box.clickedButton() == pressed[i]) return int(i) + 1;
        return 0;
    }
    box.addButton(QStringLiteral("&Aceptar"), QMessageBox::AcceptRole);
    box.exec();
    return 1;
}

}  // namespace

void msgInfo(const QString& text, const QString& title) {
    show(MsgKind::Info, title.isEmpty() ? kDefaultInfoTitle : title, text);
}
void msgAlert(const QString& text, const QString& title) {
    show(MsgKind::Alert, title, text);
}
void msgStop(const QString& text, const QString& title) {
    show(MsgKind::Stop, title, text);
}
bool msgYesNo(const QString& text, const QString& title) {
    return show(MsgKind::YesNo, title.isEmpty() ? kDefaultYesNoTitle : title, text) == 1;
}
bool msgNoYes(const QString& text, const QString& title) {
    return show(MsgKind::YesNo, title.isEmpty() ? kDefaultYesNoTitle : title, text, {}, true) == 1;
}
bool confirmReplace(const QString& path, const QString& title) {
    // With nothing at the path there is nothing to lose, so the answer is true and no box appears.
    if (!QFileInfo::exists(path)) return true;
    return msgNoYes(QStringLiteral("El archivo ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(" ya existe. ¿Desea reemplazarlo?"),
                    title);
}
int msgChoice(const QString& text, const QString& title, const QStringList& buttons) {
    return show(MsgKind::Choice, title, text, buttons);
}
void showError(const QString& text) {
    show(MsgKind::Error, QStringLiteral("Error"), text);
}

// Both hints are ignored: the sound is the desktop's standard one.
void beep(int, int) {
    if (detail::DriverHooks::active()) {
        detail::DriverHooks::beep();
        return;
    }
    QApplication::beep();
}

}  // namespace gui
