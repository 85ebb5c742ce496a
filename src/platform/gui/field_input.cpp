// What reaches a field other than by its keys: its menu, the clipboard, the desktop's selection
// (the middle button), a drop and the input method. Each goes the way a typed key goes, so that
// the field's checks, its picture and the write-back of its value hold for them too.

#include "platform/gui/internal.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace gui::detail {

namespace {

// A pasted text as a line field takes it: line breaks and tabs inside it are blanks, those
// around it go.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.startsWith(u'\n') || text.startsWith(u'\r')) text.remove(0, 1);
    while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    return text;
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

}  // namespace

bool desktopSelection(QString* text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        *text = clipboard->text(QClipboard::Selection);
        return true;
    }
    // A platform without a selection of its own (the tests' offscreen one): the driver's.
    return DriverHooks::active() && DriverHooks::selection(text);
}

void showFieldMenu(QMenu* menu, const QPoint& globalPos) {
    if (DriverHooks::active())
        DriverHooks::menu(menu);
    else
        menu->exec(globalPos);
}

void EditWidget::caretForDrop(const QPoint& at) {
    if (tmpl.isEmpty()) {
        setCursorPosition(cursorPositionAt(at));
        deselect();
    } else {
        selectAll();  // a picture takes what is dropped on it whole, over what it held
    }
}

void EditWidget::typeText(const QString& text) {
    if (isReadOnly()) return;
    QString typed = oneLine(text);
    if (tmpl.isEmpty()) {
        // As keys typed one by one: what does not fit is not taken, with a beep.
        const int limit = maxChars > 0 ? maxChars : maxLength();
        const int room =
            firstKeyPending ? limit : limit - int(this->text().size()) + int(selectedText().size());
        if (typed.size() > std::max(0, room)) {
            typed.truncate(std::max(0, room));
            gui::beep();
            if (typed.isEmpty()) return;
        }
    } else {
        // The picture's fixed characters are the field's own ("13-05-2026" goes in as
        // 13052026); a decimal point stays, as typed.
        typed = typed.trimmed();
        QString kept;
        for (QChar c : typed) {
            const bool fixed = tmpl.contains(c) && !editable(c);
            if (!fixed || (c == u'.' && decimalPicture())) kept += c;
        }
        typed = kept;
    }
    if (typed.isEmpty()) return;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    event(&key);
}

void EditWidget::deleteSelection() {
    if (isReadOnly() || !hasSelectedText()) return;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    event(&key);
}

bool EditWidget::event(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QLineEdit::event(e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->matches(QKeySequence::Paste) && !isReadOnly()) {
        typeText(clipboardText());
        e->accept();
        return true;
    }
    // The key's own handling reports the changes it makes (through `edited`); a change the
    // line edit makes on its own while handling it (a shortcut of its own) is reported after.
    QPointer<EditWidget> self(this);
    const QString before = text();
    const std::function<void()> own = edited;
    bool reported = false;
    if (own)
        edited = [&reported, own] {
            reported = true;
            own();
        };
    ++keyDepth;
    const bool taken = QLineEdit::event(e);
    if (!self) return taken;
    --keyDepth;
    edited = own;
    if (!reported && own && text() != before) own();
    return taken;
}

QMenu* EditWidget::fieldMenu() {
    auto* menu = new QMenu(this);
    const bool canEdit = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool shown = echoMode() == QLineEdit::Normal;
    const auto add = [&](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                         std::function<void()> act) {
        const QString shortcut = key == QKeySequence::UnknownKey
                                     ? QString()
                                     : QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* a = menu->addAction(shortcut.isEmpty() ? caption : caption + u'\t' + shortcut);
        a->setEnabled(enabled);
        QPointer<EditWidget> self(this);
        connect(a, &QAction::triggered, menu, [self, act = std::move(act)] {
            if (self) act();
        });
    };
    // A picture is typed position by position: it has no history to go back through (Ctrl+Z
    // does nothing in it either).
    const bool history = canEdit && tmpl.isEmpty();
    add(QStringLiteral("&Deshacer"), QKeySequence::Undo, history && isUndoAvailable(),
        [this] { undo(); });
    add(QStringLiteral("&Rehacer"), QKeySequence::Redo, history && isRedoAvailable(),
        [this] { redo(); });
    menu->addSeparator();
    add(QStringLiteral("Cor&tar"), QKeySequence::Cut, canEdit && selected && shown, [this] {
        copy();
        deleteSelection();
    });
    add(QStringLiteral("&Copiar"), QKeySequence::Copy, selected && shown, [this] { copy(); });
    add(QStringLiteral("&Pegar"), QKeySequence::Paste, canEdit && !clipboardText().isEmpty(),
        [this] { typeText(clipboardText()); });
    add(QStringLiteral("Borrar"), QKeySequence::UnknownKey, canEdit && selected,
        [this] { deleteSelection(); });
    menu->addSeparator();
    add(QStringLiteral("Seleccionar todo"), QKeySequence::SelectAll, !text().isEmpty(),
        [this] { selectAll(); });
    return menu;
}

void EditWidget::contextMenuEvent(QContextMenuEvent* e) {
    const std::unique_ptr<QMenu> menu(fieldMenu());
    showFieldMenu(menu.get(), e->globalPos());
    e->accept();
}

void EditWidget::mouseReleaseEvent(QMouseEvent* e) {
    QString selection;
    if (e->button() == Qt::MiddleButton && !isReadOnly() &&
        rect().contains(e->position().toPoint()) && desktopSelection(&selection)) {
        // The desktop's selection, pasted where the middle button was released.
        caretForDrop(e->position().toPoint());
        typeText(selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void EditWidget::dropEvent(QDropEvent* e) {
    if (isReadOnly() || !e->mimeData() || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e);
        return;
    }
    const QString dropped = e->mimeData()->text();
    // The line edit's drop marker goes; the text is typed where it was dropped, a copy of what
    // was dragged, into the field the user is now working in.
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    caretForDrop(e->position().toPoint());
    typeText(dropped);
}

void EditWidget::inputMethodEvent(QInputMethodEvent* e) {
    const QString committed = e->commitString();
    if (committed.isEmpty() || e->replacementLength() != 0 || isReadOnly()) {
        // Still composing (shown, not yet in the text), or replacing part of the text.
        if (refuseCharactersNotHeld(this, committed)) {
            e->accept();
            return;
        }
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The composition ends; what it made is typed.
    QInputMethodEvent ended(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&ended);
    typeText(committed);
    e->accept();
}

void MemoWidget::contextMenuEvent(QContextMenuEvent* e) {
    // Its paste comes through insertFromMimeData, its other changes through the memo's
    // textChanged: both are checked and written back.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    showFieldMenu(menu.get(), e->globalPos());
    e->accept();
}

}  // namespace gui::detail
