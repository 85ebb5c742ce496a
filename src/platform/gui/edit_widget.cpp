// The edit field: pictures, first-key replace, passing the focus on, leave checks.

#include "platform/gui/internal.h"
#include "platform/gui/messages.h"
#include "platform/sql/literal.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace gui::detail {

EditWidget::EditWidget(QWidget* parent) : QLineEdit(parent) {
    // A change the line edit makes on its own (its menu's undo, a drop, the input method) is
    // the user's as much as a typed one; keys report their own changes (see event()).
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (keyDepth == 0 && edited) edited();
    });
}

bool EditWidget::editable(QChar t) {
    switch (t.unicode()) {
        case '9':
        case '#':
        case 'A':
        case 'N':
        case 'X':
        case '!':
        case 'L':
        case 'Y':
            return true;
        default:
            return false;
    }
}

bool EditWidget::accepts(QChar t, QChar c) {
    switch (t.unicode()) {
        case '9':
            return c.isDigit();
        case '#':
            return c.isDigit() || c == u' ' || c == u'+' || c == u'-';
        case 'A':
            return c.isLetter();
        case 'N':
            return c.isLetterOrNumber();
        case 'L':
        case 'Y':
            return QStringLiteral("YNTFSyntfs").contains(c);
        default:
            return true;
    }
}

void EditWidget::setTemplate(const QString& t) {
    tmpl = t;
    // A number typed freely may take thousands marks beyond the picture's width.
    if (!tmpl.isEmpty()) setMaxLength(decimalPicture() ? 2 * tmpl.size() : tmpl.size());
}

QString EditWidget::blankTemplate() const {
    QString s = tmpl;
    for (auto& c : s)
        if (editable(c)) c = u' ';
    return s;
}

int EditWidget::nextEditable(int from) const {
    for (int i = std::max(0, from); i < tmpl.size(); ++i)
        if (editable(tmpl[i])) return i;
    return -1;
}

int EditWidget::prevEditable(int from) const {
    for (int i = std::min(from, int(tmpl.size()) - 1); i >= 0; --i)
        if (editable(tmpl[i])) return i;
    return -1;
}

bool EditWidget::decimalPicture() const {
    if (tmpl.count(u'.') != 1 || tmpl.startsWith(u'.') || tmpl.endsWith(u'.')) return false;
    for (QChar c : tmpl)
        if (c != u'.' && c != u'9' && c != u'#') return false;
    return true;
}

namespace {
// A label's caption as read: without its shortcut mark, line breaks or closing colon.
QString cleanCaption(QString text) {
    text.remove(u'&');
    text.replace(u'\n', u' ');
    text = text.simplified();
    while (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

QString digitsOf(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}
}  // namespace

QString EditWidget::decimalText(const QString& integerDigits, const QString& decimalDigits,
                                bool negative) const {
    const int point = int(tmpl.indexOf(u'.'));
    const int decimals = int(tmpl.size()) - point - 1;
    if (integerDigits.isEmpty() && decimalDigits.isEmpty()) return blankTemplate();
    QString whole = integerDigits;
    while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    const QString fraction = decimalDigits.leftJustified(decimals, u'0', true);
    if (negative && (whole != u"0" || digitsOf(fraction).count(u'0') != fraction.size()))
        whole.prepend(u'-');
    // Does not fit the picture: marks instead of a wrong number.
    if (whole.size() > point || (negative && !tmpl.startsWith(u'#'))) return marks();
    return whole.rightJustified(point, u' ') + u'.' + fraction;
}

QString EditWidget::value() const {
    if (!decimalPicture()) return text();
    const base::TypedNumber n = base::readTypedNumber(text(), numberRoom());
    if (n.status == base::TypedNumberStatus::Blank) return blankTemplate();
    if (n.status == base::TypedNumberStatus::Number) return numberShown(n.value);
    return marks();  // not (yet) a number the picture holds
}

QString EditWidget::marks() const {
    QString out = tmpl;
    for (auto& c : out)
        if (editable(c)) c = u'*';
    return out;
}

QString EditWidget::numberShown(base::Decimal n) const {
    const int decimals = int(tmpl.size() - tmpl.indexOf(u'.') - 1);
    const QString plain = n.abs().toString(decimals);
    return decimalText(plain.section(u'.', 0, 0), plain.section(u'.', 1), n < base::Decimal());
}

bool EditWidget::holdsNumber() const {
    if (decimalPicture()) return true;
    if (tmpl.isEmpty() || !(numeric || clearFirst)) return false;
    for (QChar c : tmpl)
        if (c != u'9' && c != u'#') return false;
    return true;
}

base::NumberRoom EditWidget::numberRoom() const {
    const int point = int(tmpl.indexOf(u'.'));
    base::NumberRoom room;
    room.wholeDigits = point < 0 ? int(tmpl.size()) : point;
    room.decimals = point < 0 ? 0 : int(tmpl.size()) - point - 1;
    room.negative = tmpl.contains(u'#');
    return room;
}

void EditWidget::setFixedText(const QString& value) {
    if (tmpl.isEmpty()) {
        // Padded texts show without their trailing blanks, so the field has room to type.
        QString shown = maxChars > 0 ? value.left(maxChars) : value;
        while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
        setText(shown);
        return;
    }
    if (decimalPicture()) {
        // A number right-aligned before the point, its decimals after it.
        static const QRegularExpression number(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
        const QString compact = QString(value).remove(u' ');
        const auto m = number.match(compact);
        if (compact.isEmpty()) {
            setText(blankTemplate());
            return;
        }
        if (m.hasMatch() && (!m.captured(2).isEmpty() || !m.captured(3).isEmpty())) {
            const int decimals = int(tmpl.size() - tmpl.indexOf(u'.') - 1);
            QString whole = m.captured(2), fraction = m.captured(3);
            if (fraction.size() > decimals) {
                // More decimals than the picture holds: rounded to the picture.
                const QString rounded =
                    QString::number(compact.toDouble(), 'f', decimals).remove(u'-');
                whole = rounded.section(u'.', 0, 0);
                fraction = rounded.section(u'.', 1);
            }
            setText(decimalText(whole, fraction, !m.captured(1).isEmpty()));
            return;
        }
    }
    QString shown = blankTemplate();
    if (value.size() == tmpl.size()) {
        // Already in the picture's shape ("13-05-2024", " 7.50"): keep the fixed characters.
        for (int i = 0; i < tmpl.size(); ++i)
            if (editable(tmpl[i])) shown[i] = value[i];
    } else {
        // Fill the editable positions in order (right-aligned for numbers).
        QString chars = value;
        int positions = 0;
        for (QChar c : tmpl) positions += editable(c) ? 1 : 0;
        if (numeric) chars = chars.trimmed().rightJustified(positions, u' ', true);
        int k = 0;
        for (int i = 0; i < tmpl.size() && k < chars.size(); ++i)
            if (editable(tmpl[i])) shown[i] = chars[k++];
    }
    setText(shown);
}

void EditWidget::passFocus() {
    focusNextPrevChild(true);
}

namespace {
// A control the next typed key writes into: an edit field, a memo or a date, enabled, shown
// and taking the focus from the keyboard. Buttons, check boxes and lists are not: the key
// would press, tick or choose.
bool takesText(QWidget* w) {
    if (!w->isEnabled() || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
               !qobject_cast<QComboBox*>(w->parentWidget());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return !rich->isReadOnly();
    return false;
}
}  // namespace

void EditWidget::passFocusToText() {
    // The controls after this one in the dialog's tab order, up to its end (no wrapping round
    // to the first field).
    QWidget* top = window();
    for (QWidget* w = nextInFocusChain(); w && w != this && w != top; w = w->nextInFocusChain()) {
        if (!top->isAncestorOf(w) || !takesText(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    // Nowhere to go: the field is checked as if left all the same (its check, then what leaving
    // it does, which may enable and focus the control that follows), the focus staying here.
    if (left) left();
}

void EditWidget::focusInEvent(QFocusEvent* e) {
    firstKeyPending = clearFirst || numeric || decimalPicture();
    QLineEdit::focusInEvent(e);
    if (!tmpl.isEmpty() && e->reason() != Qt::MouseFocusReason) {
        int first = nextEditable(0);
        setCursorPosition(decimalPicture() ? int(text().size()) : first < 0 ? 0 : first);
    }
    if (entered) entered();
}

void EditWidget::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (tmpl.isEmpty() || numeric || decimalPicture() || hasSelectedText()) return;
    // A click past what was typed puts the caret right after it: typing then fills the picture
    // from there, not from wherever the click fell (the middle of a blank centred field, where
    // half a document would fill the field and the rest go on to the next control).
    const QString shown = text();
    int end = 0;
    for (int i = 0; i < tmpl.size() && i < shown.size(); ++i)
        if (editable(tmpl[i]) && shown[i] != u' ') end = i + 1;
    if (cursorPosition() > end) {
        const int next = nextEditable(end);
        setCursorPosition(next < 0 ? end : next);
    }
}

void EditWidget::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    // A number typed into a decimal picture shows as the value it was read as.
    settleNumber(false);
    if (left) left();
}

void EditWidget::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        e->accept();
        passFocus();
        return;
    }
    if (isReadOnly() || isModifierKey(key)) {
        // Shift held for a capital changes nothing: a number's first key still replaces it.
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed[0].isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        refuseCharactersNotHeld(this, typed)) {
        e->accept();
        return;
    }
    if (printable && refusesKey(typed)) {
        e->accept();
        return;
    }
    auto transform = [&](QChar c, QChar t) {
        if (upper || t == u'!') c = c.toUpper();
        if (lower) c = c.toLower();
        return c;
    };

    if (tmpl.isEmpty()) {
        if (!printable) {
            const QString before = text();
            QLineEdit::keyPressEvent(e);
            if (text() != before && edited) edited();
            return;
        }
        if (firstKeyPending) {
            firstKeyPending = false;
            setText(QString());
        }
        QString t;
        for (QChar c : typed) t += transform(c, QChar());
        const int limit = maxChars > 0 ? maxChars : 32767;
        if (!hasSelectedText() && text().size() >= limit) {
            gui::beep();
            return;
        }
        insert(t);
        if (edited) edited();
        if (maxChars > 0 && text().size() >= maxChars && cursorPosition() >= maxChars)
            passFocusToText();
        return;
    }

    if (decimalPicture() && (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        // A number typed as written, not into the picture's positions.
        if (printable) {
            typeNumber(typed);
        } else {
            firstKeyPending = false;
            const QString before = text();
            QLineEdit::keyPressEvent(e);
            if (text() != before && edited) edited();
        }
        e->accept();
        return;
    }

    // With a picture: overwrite the editable positions, skip the fixed ones.
    if (printable) {
        const bool pendingBefore = firstKeyPending;
        QString buf = text();
        if (buf.size() != tmpl.size()) buf = blankTemplate();
        int pos = cursorPosition();
        if (hasSelectedText() && !firstKeyPending) {
            // Typing over a selection replaces it, however it was made: a number whose every
            // digit is selected starts again, as with the first key; otherwise the selected
            // positions are cleared and the typing starts where the selection starts.
            const int from = selectionStart(), to = selectionEnd();
            bool allDigits = numeric || decimalPicture();
            for (int i = 0; i < buf.size() && allDigits; ++i)
                if (editable(tmpl[i]) && buf[i] != u' ' && (i < from || i >= to)) allDigits = false;
            if (allDigits) {
                firstKeyPending = true;
            } else {
                for (int i = from; i < to && i < buf.size(); ++i)
                    if (editable(tmpl[i])) buf[i] = u' ';
                pos = from;
            }
        }
        if (firstKeyPending) {
            firstKeyPending = false;
            buf = blankTemplate();
            pos = 0;
        }
        if (holdsNumber()) continueNumber(buf, pos);
        for (QChar c : typed) {
            pos = nextEditable(pos);
            if (pos < 0 && holdsNumber()) {
                // A full number that kept the focus: the key would start another one.
                firstKeyPending = pendingBefore;
                const int digits = numberRoom().wholeDigits;
                refuseKey(digits == 1 ? QStringLiteral("admite una sola cifra")
                                      : QStringLiteral("admite hasta %1 cifras").arg(digits));
                return;
            }
            if (pos < 0) break;
            if (!accepts(tmpl[pos], c)) {
                if (holdsNumber()) {
                    firstKeyPending = pendingBefore;
                    refuseKey(c == u'.' || c == u',' ? QStringLiteral("admite sólo números enteros")
                                                     : QStringLiteral("admite sólo cifras"));
                    return;
                }
                gui::beep();
                setText(buf);
                setCursorPosition(pos);
                return;
            }
            buf[pos] = transform(c, tmpl[pos]);
            ++pos;
        }
        setText(buf);
        const int next = pos < 0 ? -1 : nextEditable(pos);
        setCursorPosition(next < 0 ? tmpl.size() : next);
        if (edited) edited();
        if (next < 0) passFocusToText();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        QString buf = text();
        if (buf.size() != tmpl.size()) buf = blankTemplate();
        int pos = key == Qt::Key_Backspace ? prevEditable(cursorPosition() - 1)
                                           : nextEditable(cursorPosition());
        firstKeyPending = false;
        if (hasSelectedText()) {
            // The selection goes, whichever way it was made.
            const int from = selectionStart(), to = selectionEnd();
            for (int i = from; i < to && i < buf.size(); ++i)
                if (editable(tmpl[i])) buf[i] = u' ';
            setText(buf);
            setCursorPosition(from);
            if (edited) edited();
            e->accept();
            return;
        }
        if (pos >= 0) {
            buf[pos] = u' ';
            setText(buf);
            setCursorPosition(pos);
            if (edited) edited();
        }
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        e->accept();
        return;
    }
    // Going to either end of a number changes nothing of it: the first digit typed still
    // starts a new number (else "150" typed after Home over "0.00" would read as 1500).
    const bool toAnEnd = key == Qt::Key_Home || key == Qt::Key_End;
    if (!(toAnEnd && decimalPicture())) firstKeyPending = false;
    QLineEdit::keyPressEvent(e);
}

namespace {
// "El campo "Importe" ", or "Este campo " when the screen shows no label for it.
QString fieldNamed(QWidget* field) {
    const QString label = fieldLabel(field);
    return label.isEmpty() ? QStringLiteral("Este campo")
                           : QStringLiteral("El campo \"%1\"").arg(label);
}

// Why a typed number is not one the field holds, after the field's name.
QString whyNotANumber(const base::TypedNumber& n, const base::NumberRoom& room,
                      const QString& typed) {
    using S = base::TypedNumberStatus;
    switch (n.status) {
        case S::Negative:
            return QStringLiteral("no admite números negativos");
        case S::Grouping:
            return QStringLiteral(
                       "no puede leer \"%1\": la coma o el punto decimal va una sola vez, y "
                       "los puntos o comas de miles, cada tres cifras")
                .arg(typed.trimmed());
        case S::TooManyDigits:
            return room.wholeDigits == 1
                       ? QStringLiteral("admite una sola cifra antes de los decimales")
                       : QStringLiteral("admite hasta %1 cifras antes de los decimales")
                             .arg(room.wholeDigits);
        case S::TooManyDecimals: {
            if (room.decimals == 0) return QStringLiteral("admite sólo números enteros");
            QString why = room.decimals == 1
                              ? QStringLiteral("admite un solo decimal")
                              : QStringLiteral("admite hasta %1 decimales").arg(room.decimals);
            if (n.decimalsTyped == 3)
                why += QStringLiteral(" (los miles se escriben 1500, 1.500,00 o 1,500.00)");
            return why;
        }
        default:
            return QStringLiteral("admite sólo números: cifras, y la coma o el punto decimal");
    }
}
}  // namespace

void EditWidget::refuseKey(const QString& why) {
    msgStop(QStringLiteral("%1 %2.").arg(fieldNamed(this), why), gui::kAttentionTitle);
}

bool EditWidget::refusesKey(const QString& typed) {
    for (QChar c : typed) {
        if (!refusedChars.contains(c)) continue;
        msgStop(QStringLiteral("%1 no admite \"%2\": %3").arg(fieldNamed(this), c, refusedWhy),
                gui::kAttentionTitle);
        return true;
    }
    return false;
}

void EditWidget::typeNumber(const QString& typed) {
    // The key goes in at the caret, over the selection; the first key replaces the number.
    QString now = text();
    int from = cursorPosition(), to = from;
    if (firstKeyPending) {
        now.clear();
        from = to = 0;
    } else if (hasSelectedText()) {
        from = selectionStart();
        to = selectionEnd();
    }
    QString next = now.left(from) + typed + now.mid(to);
    const base::NumberRoom room = numberRoom();
    if (!base::canContinueNumber(next, room)) {
        refuseKey(whyNotANumber(base::readTypedNumber(next, room), room, next));
        return;
    }
    firstKeyPending = false;
    int caret = from + int(typed.size());
    while (next.startsWith(u' ')) {  // the blanks the picture put before the number
        next.remove(0, 1);
        --caret;
    }
    setText(next);
    setCursorPosition(std::max(0, caret));
    if (edited) edited();
}

void EditWidget::continueNumber(QString& buf, int& pos) const {
    // Typing at the end of a number (after a click past it, or End over a number shown
    // right-aligned) goes on after its digits.
    QString chars;
    int end = 0;
    for (int i = 0; i < tmpl.size() && i < buf.size(); ++i)
        if (editable(tmpl[i]) && buf[i] != u' ') {
            chars += buf[i];
            end = i + 1;
        }
    if (pos < end) return;
    buf = blankTemplate();
    pos = 0;
    for (QChar c : chars) {
        pos = nextEditable(pos);
        buf[pos++] = c;
    }
}

bool EditWidget::settleNumber(bool sayWhy) {
    if (!decimalPicture() || text().contains(u'*')) return true;  // marks: nothing typed
    const base::NumberRoom room = numberRoom();
    const base::TypedNumber n = base::readTypedNumber(text(), room);
    if (n.status == base::TypedNumberStatus::Number || n.status == base::TypedNumberStatus::Blank) {
        if (value() != text()) setText(value());
        return true;
    }
    if (sayWhy) refuseKey(whyNotANumber(n, room, text()));
    return false;
}

namespace {
// The text a key puts into a memo: its printable text, or a line break for Enter.
QString typedIntoMemo(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QString();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return QStringLiteral("\n");
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint() ? t : QString();
}

// A memo's length as its value holds it: each line break is "\r\n".
qsizetype memoValueLength(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(QChar(0x2029), u'\n');  // a selection's paragraph breaks
    return text.size() + text.count(u'\n');
}
}  // namespace

void MemoWidget::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !isReadOnly() &&
        refuseCharactersNotHeld(this, typed)) {
        e->accept();
        return;
    }
    if (!isReadOnly() && refuseBeyondLimit(typedIntoMemo(e), false)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);  // a paste comes through insertFromMimeData
}

void MemoWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (refuseCharactersNotHeld(this, e->commitString()) ||
        refuseBeyondLimit(e->commitString(), false)) {
        e->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void MemoWidget::insertFromMimeData(const QMimeData* source) {
    if (source &&
        (refuseCharactersNotHeld(this, source->text()) || refuseBeyondLimit(source->text(), true)))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

bool MemoWidget::refuseBeyondLimit(const QString& inserted, bool pasted) {
    if (maxChars <= 0 || inserted.isEmpty()) return false;
    const qsizetype after = memoValueLength(toPlainText()) -
                            memoValueLength(textCursor().selectedText()) +
                            memoValueLength(inserted);
    if (after <= maxChars) return false;
    if (!pasted) {
        gui::beep();
        return true;
    }
    const QString label = fieldLabel(this);
    const QString which = label.isEmpty() ? QStringLiteral("Este campo")
                                          : QStringLiteral("El campo \"%1\"").arg(label);
    msgStop(QStringLiteral("%1 admite %2 caracteres como máximo: el texto pegado no cabe.")
                .arg(which)
                .arg(maxChars),
            gui::kAttentionTitle);
    return true;
}

QString fieldLabel(QWidget* field) {
    QWidget* top = field->window();
    const QRect f(field->mapTo(top, QPoint(0, 0)), field->size());
    QLabel* best = nullptr;
    int bestScore = 0;
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (l->buddy() == field && !l->text().trimmed().isEmpty()) return cleanCaption(l->text());
    }
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(top) || l->text().trimmed().isEmpty() ||
            l->textFormat() == Qt::RichText)
            continue;
        const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
        int score = -1;
        // On its left (a label drawn a little wider than its text may reach under the field).
        if (r.left() < f.left() && r.right() <= f.left() + 12 && r.center().y() >= f.top() &&
            r.center().y() <= f.bottom())
            score = std::abs(f.left() - r.right()) + std::abs(r.top() - f.top());
        else if (r.bottom() <= f.top() + 4 && f.top() - r.bottom() <= 30 && r.left() < f.right() &&
                 r.right() > f.left())
            score = 1000 + (f.top() - r.bottom());  // just above it
        if (score >= 0 && (!best || score < bestScore)) {
            best = l;
            bestScore = score;
        }
    }
    return best ? cleanCaption(best->text()) : QString();
}

bool refuseCharactersNotHeld(QWidget* field, const QString& text) {
    const std::vector<char32_t> refused = sql::charactersNotHeld(text, u"latin1");
    if (refused.empty()) return false;
    QStringList named;
    for (char32_t c : refused)
        named << QStringLiteral("\"%1\" (U+%2)")
                     .arg(QString::fromUcs4(&c, 1),
                          QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0'));
    QString list = named.join(QStringLiteral(", "));
    if (named.size() > 1) {
        const QString last = named.takeLast();
        list = named.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
    }
    const QString which = fieldNamed(field);
    const bool one = refused.size() == 1;
    msgStop(QStringLiteral("%1 no admite %2 %3: %4 en la base de datos.")
                .arg(which, one ? QStringLiteral("el carácter") : QStringLiteral("los caracteres"),
                     list,
                     one ? QStringLiteral("no se puede guardar")
                         : QStringLiteral("no se pueden guardar")),
            gui::kAttentionTitle);
    return true;
}

}  // namespace gui::detail
