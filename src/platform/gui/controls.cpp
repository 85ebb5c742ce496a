// The controls bound by number: edits, memos, labels, buttons, combos, check boxes, radio
// groups, group boxes, date boxes and images.

#include "platform/gui/common_dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"
#include "platform/gui/messages.h"

#include "base/dates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace gui {

using namespace detail;

namespace {

// What the picker holds when there is no date. value() turns it back into an invalid QDate, so
// this one day cannot be stored as a real date.
const QDate kEmptyDateSentinel(1752, 9, 14);

// Raises the control's `updating` flag while the program itself changes the widget, so that the
// control's change handlers take the change for the program's and not the user's.
class Updating {
  public:
    explicit Updating(ControlData& c) : flag_(c.updating) { flag_ = true; }
    // Clears the flag instead of restoring its earlier value, so two guards on the same control
    // must not overlap: the inner one would lower the flag while the outer one still needs it.
    ~Updating() { flag_ = false; }
    Updating(const Updating&) = delete;
    Updating& operator=(const Updating&) = delete;

  private:
    bool& flag_;
};

// An invalid colour leaves its role as it was. The text colour is not applied to the disabled
// state, so a disabled control keeps the palette's own look for its text, while the background
// holds in all three states.
void setColors(QWidget* w, const QColor& text, const QColor& background, QPalette::ColorRole fg,
               QPalette::ColorRole bg) {
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        if (text.isValid()) p.setColor(group, fg, text);
        if (background.isValid()) p.setColor(group, bg, background);
    }
    if (background.isValid()) p.setColor(QPalette::Disabled, bg, background);
    w->setPalette(p);
    // A plain widget does not paint its Window colour by itself; without this the new background
    // would not show.
    if (background.isValid() && bg == QPalette::Window) w->setAutoFillBackground(true);
}

// Lets a function decide about a widget's events: true swallows the event, false lets the widget
// have it.
class EventHook : public QObject {
  public:
    EventHook(QObject* parent, std::function<bool(QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Qt hands a disabled widget's mouse events to its filters all the same: a disabled
        // control takes no input, whatever its handlers.
        if (e->isInputEvent()) {
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isEnabled()) return false;
        }
        return fn_(e);
    }

  private:
    std::function<bool(QEvent*)> fn_;
};

// The filter is a child of the widget and is deleted with it. What `fn` captures must stay valid
// for as long as the widget can receive events.
void hook(QWidget* w, std::function<bool(QEvent*)> fn) {
    w->installEventFilter(new EventHook(w, std::move(fn)));
}

}  // namespace

// ---------------------------------------------------------------- Control

Control::Control(Host& host, int id, Kind kind, QWidget* w)
    : host_(host), c_(std::make_unique<ControlData>()) {
    c_->id = id;
    c_->kind = kind;
    c_->w = w;
}
Control::~Control() = default;

// `more` holds the further widgets of a control made of several, such as the later buttons of a
// radio group, so the whole control switches together.
void Control::setEnabled(bool on) {
    if (c_->w) c_->w->setEnabled(on);
    for (auto& w : c_->more)
        if (w) w->setEnabled(on);
}
void Control::setVisible(bool on) {
    if (c_->w) c_->w->setVisible(on);
    for (auto& w : c_->more)
        if (w) w->setVisible(on);
}
bool Control::isEnabled() const {
    return c_->w && c_->w->isEnabled();
}
// Asks about the widget's own hidden state: a control on a tab page that is not in front still
// counts as visible, though it cannot be seen.
bool Control::isVisible() const {
    return c_->w && !c_->w->isHidden();
}
bool Control::hasFocus() const {
    return c_->w && c_->w->hasFocus();
}
void Control::focus() {
    if (!c_->w) return;
    focusQuietly(host_.dialog(), c_->w);
}
void Control::setToolTip(const QString& text) {
    if (c_->w) c_->w->setToolTip(text);
}
int Control::id() const {
    return c_->id;
}
Kind Control::kind() const {
    return c_->kind;
}
QWidget* Control::widget() const {
    return c_->w;
}

// ---------------------------------------------------------------- Edit

Edit::Edit(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Edit, w) {
    // Checked once here. The other methods use static_cast on the strength of this test.
    auto* ew = dynamic_cast<EditWidget*>(w);
    if (!ew)
        throw TemplateError("edit field " + std::to_string(id) + " was not created by the kit");
    DialogData* d = dataOf(host.dialog());
    // Lets the dialog get from a field's widget to its control data. The entry is removed when the
    // widget is destroyed, so `d` has to outlive the widget.
    d->edits[ew] = c_.get();
    QObject::connect(ew, &QObject::destroyed, [d, ew] { d->edits.erase(ew); });
    ew->edited = [this] {
        // The bound variable is written first, so the change handler already finds the new value
        // in it.
        writeBack();
        if (c_->change) runAction(c_->change);
    };
    ew->left = [this, ew] {
        DialogData* dd = dataOf(host_.dialog());
        // Shows the stored number in place of what was typed: in a field bound to an int, "007"
        // was stored as 7 and is shown as 7.
        if (ew->numeric) refresh();
        // Checked where it filled (its focus had nowhere to go, see passFocusToText): more keys
        // at its end do not check it again while its text stays the one that passed.
        const bool inPlace = ew->hasFocus();
        // If "12" passed in place and another key at the end leaves "12", nothing is checked
        // again. A different text is checked, and so is the same text when this field is the one
        // that failed.
        const bool again = inPlace && c_->checkedInPlace && *c_->checkedInPlace == ew->text() &&
                           dd->failed != ew;
        // Forgotten on each leave and set again only if the focus stayed, so a field that is
        // really left and entered again gets its check the next time.
        c_->checkedInPlace.reset();
        if (inPlace) c_->checkedInPlace = ew->text();
        // No check is scheduled on a closed dialog or when the focus is going to a control that
        // cancels, so a wrong value does not keep the user from getting out.
        if (again || !dd->open || dd->refocusing || dd->exemptTarget()) return;
        dd->scheduleLeave(ew);
    };
}

// For an unbound field this does nothing, and the text lives in the widget alone.
void Edit::writeBack() {
    if (c_->setText && c_->w) c_->setText(static_cast<EditWidget*>(c_->w.data())->value());
}

void Edit::refresh() {
    if (c_->getText && c_->w) static_cast<EditWidget*>(c_->w.data())->setFixedText(c_->getText());
}

Edit& Edit::bind(QString& text) {
    // Both functions refer to the caller's variable, which must therefore outlive the control. The
    // same holds for the other bind() calls that take a reference.
    c_->getText = [&text] { return text; };
    c_->setText = [&text](const QString& s) { text = s; };
    refresh();
    return *this;
}

Edit& Edit::bind(int& number) {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    ew->numeric = true;
    c_->getText = [&number] { return QString::number(number); };
    c_->setText = [&number](const QString& s) {
        // Spaces are taken out wherever they stand, so "1 2" is read as 12. An empty text, one
        // that is not a whole number or one too large for an int becomes 0.
        QString digits = s;
        digits.remove(QLatin1Char(' '));
        number = digits.toInt();
    };
    refresh();
    return *this;
}

Edit& Edit::bind(QDate& date) {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    // A template given earlier through picture() is kept; the date template is the default.
    if (ew->tmpl.isEmpty()) ew->setTemplate(QStringLiteral("99-99-9999"));
    c_->getText = [&date] { return typedDateText(date); };
    c_->setText = [&date](const QString& s) { date = parseTypedDate(s); };
    refresh();
    return *this;
}

// For numbers held in some other form: the caller supplies both conversions. Marking the field
// numeric makes it show get() again when it is left, so rounding or formatting done by the caller
// becomes visible then.
Edit& Edit::bindNumber(std::function<QString()> get, std::function<void(const QString&)> set) {
    static_cast<EditWidget*>(c_->w.data())->numeric = true;
    c_->getText = std::move(get);
    c_->setText = std::move(set);
    refresh();
    return *this;
}

Edit& Edit::picture(const QString& picture) {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    QString tmpl = picture;
    // "@K! 999" splits at the first space into the functions "K!" and the template "999". With no
    // space all of it is functions, and without "@" all of it is template. Functions other than
    // "!", "K" and "D" have no effect here.
    if (picture.startsWith(QLatin1Char('@'))) {
        const int space = picture.indexOf(QLatin1Char(' '));
        const QString functions = picture.mid(1, space < 0 ? -1 : space - 1).toUpper();
        tmpl = space < 0 ? QString() : picture.mid(space + 1);
        if (functions.contains(QLatin1Char('!'))) ew->upper = true;
        if (functions.contains(QLatin1Char('K'))) ew->clearFirst = true;
        if (functions.contains(QLatin1Char('D')) && tmpl.isEmpty())
            tmpl = QStringLiteral("99-99-9999");
    }
    // An empty template does not remove one that is already set, so "@!" adds upper case to a
    // field and leaves its mask alone.
    if (!tmpl.isEmpty()) ew->setTemplate(tmpl);
    refresh();
    return *this;
}

Edit& Edit::maxLength(int chars) {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    ew->maxChars = chars;
    // On a field with a template only `maxChars` is recorded; the line edit's own limit is set for
    // fields without one.
    if (ew->tmpl.isEmpty() && chars > 0) ew->setMaxLength(chars);
    refresh();
    return *this;
}

Edit& Edit::password() {
    static_cast<QLineEdit*>(c_->w.data())->setEchoMode(QLineEdit::Password);
    return *this;
}

Edit& Edit::lowerCase() {
    static_cast<EditWidget*>(c_->w.data())->lower = true;
    return *this;
}

Edit& Edit::refuseKeys(const QString& chars, const QString& why) {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    ew->refusedChars = chars;
    ew->refusedWhy = why;
    return *this;
}

Edit& Edit::align(Align a) {
    static_cast<QLineEdit*>(c_->w.data())->setAlignment(qtAlign(a));
    return *this;
}

Edit& Edit::readOnly(bool on) {
    static_cast<QLineEdit*>(c_->w.data())->setReadOnly(on);
    return *this;
}

Edit& Edit::font(const Font& f) {
    c_->w->setFont(mapFont(f));
    return *this;
}

Edit& Edit::color(const QColor& text, const QColor& background) {
    setColors(c_->w, text, background, QPalette::Text, QPalette::Base);
    return *this;
}

Edit& Edit::valid(Check check) {
    c_->check = std::move(check);
    return *this;
}
Edit& Edit::onLostFocus(Action action) {
    c_->lostFocus = std::move(action);
    return *this;
}
Edit& Edit::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
Edit& Edit::onFocus(Action action) {
    static_cast<EditWidget*>(c_->w.data())->entered = [this, action = std::move(action)] {
        runAction(action);
    };
    return *this;
}

QString Edit::text() const {
    return c_->w ? static_cast<QLineEdit*>(c_->w.data())->text() : QString();
}

bool Edit::isBlank() const {
    auto* ew = static_cast<EditWidget*>(c_->w.data());
    if (!ew) return true;
    const QString shown = ew->text();
    const bool date = ew->tmpl == u"99-99-9999";
    for (int i = 0; i < shown.size(); ++i) {
        // Only positions the user can fill are looked at, and text past the end of the template is
        // ignored. Without a template each character counts.
        const bool editable =
            ew->tmpl.isEmpty() || (i < ew->tmpl.size() && EditWidget::editable(ew->tmpl[i]));
        // In a date field zeros count as blank too, so a date filled with zeros is blank, while
        // "0" in a field without a template is not.
        if (editable && shown[i] != u' ' && !(date && shown[i] == u'0')) return false;
    }
    return true;
}

void Edit::setText(const QString& text) {
    if (!c_->w) return;
    static_cast<EditWidget*>(c_->w.data())->setFixedText(text);
    // The bound variable receives what the widget made of the text, which may differ from the
    // argument.
    writeBack();
}

// ---------------------------------------------------------------- Memo

namespace {
// A memo is one of two Qt classes that share no interface for their text, hence the pairs of casts
// here and below; at most one of the two succeeds.
QString memoText(QWidget* w) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    return QString();
}
void setMemoText(QWidget* w, const QString& s) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(s);
    if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(s);
}
}  // namespace

Memo::Memo(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Memo, w) {
    auto changed = [this] {
        // A change made by the program ends here: setText() writes the bound string itself and
        // refresh() must not write it at all.
        if (c_->updating) return;
        if (c_->boundText) *c_->boundText = text();
        if (c_->change) runAction(c_->change);
    };
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(p, &QPlainTextEdit::textChanged, p, changed);
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        // Pasted text loses its formatting on entry, since only plain text is read back from the
        // memo.
        t->setAcceptRichText(false);
        QObject::connect(t, &QTextEdit::textChanged, t, changed);
    }
}
Memo& Memo::bind(QString& text) {
    c_->boundText = &text;
    refresh();
    return *this;
}
Memo& Memo::readOnly(bool on) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(c_->w)) p->setReadOnly(on);
    if (auto* t = qobject_cast<QTextEdit*>(c_->w)) t->setReadOnly(on);
    return *this;
}
Memo& Memo::maxLength(int chars) {
    // The limit is kept by MemoWidget, so on another class of widget the call has no effect. A
    // negative limit becomes 0.
    if (auto* m = dynamic_cast<MemoWidget*>(c_->w.data())) m->maxChars = std::max(0, chars);
    return *this;
}
Memo& Memo::color(const QColor& text, const QColor& background) {
    setColors(c_->w, text, background, QPalette::Text, QPalette::Base);
    return *this;
}
Memo& Memo::font(const Font& f) {
    c_->w->setFont(mapFont(f));
    return *this;
}
Memo& Memo::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
QString Memo::text() const {
    // The widget works with LF line ends, while callers and the bound string get CRLF; each way in
    // and out of the memo converts.
    return lfToCrlf(memoText(c_->w));
}
void Memo::setText(const QString& text) {
    {
        const Updating updating(*c_);
        setMemoText(c_->w, crlfToLf(text));
    }
    // The handler was silenced above, so the string is stored here. It is read back from the
    // widget, which gives it the same line ends as text typed by the user.
    if (c_->boundText) *c_->boundText = this->text();
}
Memo& Memo::scrollToEnd() {
    if (auto* p = qobject_cast<QPlainTextEdit*>(c_->w)) p->moveCursor(QTextCursor::End);
    if (auto* t = qobject_cast<QTextEdit*>(c_->w)) t->moveCursor(QTextCursor::End);
    // Moving the cursor need not bring the bar to its end, and atEnd() looks at the bar.
    if (auto* a = qobject_cast<QAbstractScrollArea*>(c_->w))
        a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
    return *this;
}
bool Memo::atEnd() const {
    auto* a = qobject_cast<QAbstractScrollArea*>(c_->w);
    // A text short enough to need no scrolling counts as being at its end, since value and maximum
    // are then equal.
    return !a || a->verticalScrollBar()->value() == a->verticalScrollBar()->maximum();
}
void Memo::refresh() {
    if (!c_->boundText) return;
    const Updating updating(*c_);
    // Shows the string without storing it back, so its line ends stay as they were until the user
    // edits the memo.
    setMemoText(c_->w, crlfToLf(*c_->boundText));
}

// ---------------------------------------------------------------- Label

Label::Label(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Label, w) {
    // QLabel has no click signal, so the release of the left button is taken as the click. Without
    // a handler the event goes on to the label.
    hook(w, [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease && c_->click) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                runAction(c_->click);
                return true;
            }
        }
        return false;
    });
}
Label& Label::bind(const QString& text) {
    // Keeps a reference and not a copy, so each refresh() shows the variable's current text; the
    // variable must outlive the label.
    c_->labelText = [&text] { return text; };
    refresh();
    return *this;
}
Label& Label::bind(std::function<QString()> text) {
    c_->labelText = std::move(text);
    refresh();
    return *this;
}
Label& Label::setText(const QString& text) {
    // Shown as written: a "<" in a message from the database is not markup.
    static_cast<QLabel*>(c_->w.data())->setTextFormat(Qt::PlainText);
    static_cast<QLabel*>(c_->w.data())->setText(crlfToLf(text));
    return *this;
}
Label& Label::color(const QColor& text, const QColor& background) {
    setColors(c_->w, text, background, QPalette::WindowText, QPalette::Window);
    return *this;
}
Label& Label::font(const Font& f) {
    c_->w->setFont(mapFont(f));
    return *this;
}
Label& Label::align(Align a) {
    static_cast<QLabel*>(c_->w.data())->setAlignment(qtAlign(a));
    return *this;
}
Label& Label::handCursor() {
    c_->w->setCursor(Qt::PointingHandCursor);
    return *this;
}
Label& Label::onClick(Action action) {
    c_->click = std::move(action);
    return *this;
}
QString Label::text() const {
    return lfToCrlf(static_cast<QLabel*>(c_->w.data())->text());
}
void Label::refresh() {
    // A bound label takes its text anew here, so a text given through setText() lasts only until
    // the next refresh. An unbound label is left alone.
    if (c_->labelText) setText(c_->labelText());
}

// ---------------------------------------------------------------- Button

Button::Button(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Button, w) {
    auto* b = static_cast<QAbstractButton*>(w);
    if (auto* pb = qobject_cast<QPushButton*>(b)) {
        // Qt makes push buttons in a dialog answer the Enter key unless this is switched off.
        pb->setAutoDefault(false);
        pb->setDefault(false);
    }
    QObject::connect(b, &QAbstractButton::clicked, b, [this] {
        DialogData* d = dataOf(host_.dialog());
        if (!d->open) return;
        if (c_->exempt) {
            // A button that cancels drops the check still waiting for the field just left, so the
            // dialog can be left with a wrong value in that field.
            d->pendingLeave = nullptr;
        } else {
            // A click that leaves the focus in a field (the button's keyboard shortcut) runs
            // the field's checks first, as leaving the field would.
            if (!d->pendingLeave) {
                auto* e = dynamic_cast<EditWidget*>(QApplication::focusWidget());
                // A field refused as it stands (the press that moved the focus has just been
                // told why) is not told again.
                if (e && e == d->failed && e->text() == d->failedText) return;
                // Only fields registered with this dialog count; an edit that has the focus but is
                // not in `edits` is not checked here.
                if (e && d->edits.count(e)) d->pendingLeave = e;
            }
            // The waiting field check comes first, then the dates that were refused. If either
            // objects, the click ends here and the button's action does not run.
            if (!d->flushLeave() || d->refuseUnreadableDates()) return;
        }
        if (c_->click) runAction(c_->click);
    });
}
Button& Button::onClick(Action action) {
    c_->click = std::move(action);
    return *this;
}
Button& Button::cancel() {
    // The click handler tests `exempt`; the property puts the same mark on the widget itself.
    c_->exempt = true;
    c_->w->setProperty("gui_exempt", true);
    return *this;
}
Button& Button::picture(const QString& bitmapName) {
    showPicture(static_cast<QAbstractButton*>(c_->w.data()), bitmapName);
    return *this;
}
Button& Button::setText(const QString& caption) {
    setButtonText(static_cast<QAbstractButton*>(c_->w.data()), caption);
    return *this;
}
QString Button::text() const {
    return buttonText(static_cast<QAbstractButton*>(c_->w.data()));
}

// ---------------------------------------------------------------- Combo

Combo::Combo(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Combo, w) {
    auto* cb = static_cast<QComboBox*>(w);
    QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int index) {
        if (c_->updating) return;
        // Items are numbered from 1 for the caller and from 0 in Qt. The third item has index 2
        // and is stored as 3; no choice is index -1 and is stored as 0.
        if (c_->boundInt) *c_->boundInt = index + 1;
        if (c_->change) runAction(c_->change);
    });
    hook(w, [this](QEvent* e) {
        if (e->type() == QEvent::FocusOut && c_->lostFocus) {
            // Opening the combo's own list or switching to another window also takes the focus
            // away, but the user has not left the field, so the action does not run.
            auto r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
                dataOf(host_.dialog())->open)
                runAction(c_->lostFocus);
        }
        return false;
    });
}
Combo& Combo::items(const QStringList& items) {
    auto* cb = static_cast<QComboBox*>(c_->w.data());
    {
        // Qt selects the first item by itself when an empty combo is filled. Under the flag
        // neither that nor the clearing reaches the bound number, from which refresh() then
        // restores the choice.
        const Updating updating(*c_);
        cb->clear();
        cb->addItems(items);
        // Without a binding the combo is left with nothing chosen instead of the first item.
        cb->setCurrentIndex(-1);
    }
    refresh();
    return *this;
}
Combo& Combo::bind(int& index) {
    c_->boundInt = &index;
    refresh();
    return *this;
}
Combo& Combo::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
Combo& Combo::onLostFocus(Action action) {
    c_->lostFocus = std::move(action);
    return *this;
}
Combo& Combo::color(const QColor& text, const QColor& background) {
    // Whether a combo is drawn with the text colours or the button colours depends on the Qt style
    // and on its being editable, so both pairs are set.
    setColors(c_->w, text, background, QPalette::Text, QPalette::Base);
    setColors(c_->w, text, background, QPalette::ButtonText, QPalette::Button);
    return *this;
}
Combo& Combo::font(const Font& f) {
    c_->w->setFont(mapFont(f));
    return *this;
}
int Combo::value() const {
    return static_cast<QComboBox*>(c_->w.data())->currentIndex() + 1;
}
void Combo::setValue(int index) {
    auto* cb = static_cast<QComboBox*>(c_->w.data());
    {
        const Updating updating(*c_);
        // With 3 items, 3 selects index 2, while 0 and 4 select nothing; the line below then
        // stores 0 in the bound number. The change action does not run.
        cb->setCurrentIndex(index >= 1 && index <= cb->count() ? index - 1 : -1);
    }
    if (c_->boundInt) *c_->boundInt = value();
}
QString Combo::text() const {
    auto* cb = static_cast<QComboBox*>(c_->w.data());
    return cb->currentIndex() < 0 ? QString() : cb->currentText();
}
QStringList Combo::itemTexts() const {
    auto* cb = static_cast<QComboBox*>(c_->w.data());
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
}
void Combo::refresh() {
    if (!c_->boundInt) return;
    auto* cb = static_cast<QComboBox*>(c_->w.data());
    const int i = *c_->boundInt;
    const Updating updating(*c_);
    // A number out of range shows no choice but, unlike in setValue(), stays in the variable. A 5
    // bound before the list is filled is thus still there when items() brings five entries.
    cb->setCurrentIndex(i >= 1 && i <= cb->count() ? i - 1 : -1);
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Check, w) {
    auto* cb = static_cast<QCheckBox*>(w);
    QObject::connect(cb, &QCheckBox::toggled, cb, [this](bool on) {
        // setValue() and refresh() come through this signal as well; they are not the user's
        // change, so the action is not run for them.
        if (c_->updating) return;
        if (c_->boundBool) *c_->boundBool = on;
        if (c_->change) runAction(c_->change);
    });
}
CheckBox& CheckBox::bind(bool& value) {
    c_->boundBool = &value;
    refresh();
    return *this;
}
CheckBox& CheckBox::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
CheckBox& CheckBox::setText(const QString& caption) {
    setButtonText(static_cast<QCheckBox*>(c_->w.data()), caption);
    return *this;
}
CheckBox& CheckBox::color(const QColor& text) {
    setColors(c_->w, text, QColor(), QPalette::WindowText, QPalette::Window);
    setColors(c_->w, text, QColor(), QPalette::ButtonText, QPalette::Button);
    return *this;
}
bool CheckBox::value() const {
    return static_cast<QCheckBox*>(c_->w.data())->isChecked();
}
void CheckBox::setValue(bool on) {
    {
        const Updating updating(*c_);
        static_cast<QCheckBox*>(c_->w.data())->setChecked(on);
    }
    // Stored here because the toggled handler returned early under the flag.
    if (c_->boundBool) *c_->boundBool = on;
}
void CheckBox::refresh() {
    if (!c_->boundBool) return;
    const Updating updating(*c_);
    static_cast<QCheckBox*>(c_->w.data())->setChecked(*c_->boundBool);
}

// ---------------------------------------------------------------- Radio

Radio::Radio(Host& host, const std::vector<int>& ids, std::vector<QWidget*> buttons)
    : ControlT(host, ids.front(), Kind::Radio, buttons.front()), buttons_(std::move(buttons)) {
    // The first button serves as the control's main widget, so the list must not be empty, and the
    // loop starts at 1 to keep that button from being listed twice.
    for (size_t i = 1; i < buttons_.size(); ++i) c_->more.push_back(buttons_[i]);
    // Only the buttons in this group exclude one another, even if other radio buttons have the
    // same parent widget. The group is deleted with the first button.
    auto* group = new QButtonGroup(buttons_.front());
    group->setExclusive(true);
    // Ids run from 1, so the id the signal delivers is already the item number to store.
    for (size_t i = 0; i < buttons_.size(); ++i)
        group->addButton(static_cast<QAbstractButton*>(buttons_[i]), int(i) + 1);
    QObject::connect(group, &QButtonGroup::idToggled, buttons_.front(), [this](int item, bool on) {
        // Going from item 1 to item 3 gives two signals, 1 off and 3 on. Only the second is used,
        // so the variable is written and the action run once.
        if (!on || c_->updating) return;
        if (c_->boundInt) *c_->boundInt = item;
        if (c_->change) runAction(c_->change);
    });
}
Radio& Radio::bind(int& item) {
    c_->boundInt = &item;
    refresh();
    return *this;
}
Radio& Radio::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
Radio& Radio::setItemText(int item, const QString& text) {
    if (item >= 1 && item <= count())
        setButtonText(static_cast<QAbstractButton*>(buttons_[item - 1]), text);
    return *this;
}
// Gives 0 when no button is checked, the same number that setValue() takes to clear the group.
int Radio::value() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (static_cast<QAbstractButton*>(buttons_[i])->isChecked()) return int(i) + 1;
    return 0;
}
void Radio::setValue(int item) {
    {
        const Updating updating(*c_);
        auto* first = static_cast<QAbstractButton*>(buttons_.front());
        QButtonGroup* group = first->group();
        if (item < 1 || item > count()) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted while the buttons are cleared and then put back.
            if (group) group->setExclusive(false);
            for (QWidget* b : buttons_) static_cast<QAbstractButton*>(b)->setChecked(false);
            if (group) group->setExclusive(true);
        } else {
            static_cast<QAbstractButton*>(buttons_[item - 1])->setChecked(true);
        }
    }
    // Stores what is really checked: with 3 buttons, setValue(5) clears them and stores 0.
    if (c_->boundInt) *c_->boundInt = value();
}
int Radio::count() const {
    return int(buttons_.size());
}
void Radio::refresh() {
    if (!c_->boundInt) return;
    const int bound = *c_->boundInt;
    int* keep = c_->boundInt;
    // setValue() would write its result back. With the pointer taken away for the moment, a bound
    // number out of range shows as no choice and is itself left unchanged.
    c_->boundInt = nullptr;
    setValue(bound);
    c_->boundInt = keep;
}

// ---------------------------------------------------------------- Group, DateBox, Image

Group::Group(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Group, w) {}
Group& Group::setText(const QString& caption) {
    static_cast<QGroupBox*>(c_->w.data())->setTitle(caption);
    return *this;
}
QString Group::text() const {
    return static_cast<QGroupBox*>(c_->w.data())->title();
}

namespace {

// A date typed into the picker, read by the rule of the masked date field: digits typed from
// the start fill day, month and year of "99-99-9999"; once the last position is typed or the
// picker is left, a whole date is taken and a blank field is the empty date. A typed date that
// cannot be read is refused there, as in the masked field: one message naming the field, the
// typed text stays shown and the focus stays; the picker keeps the date it held, and the
// dialog's buttons (but those that cancel) wait until the date is corrected or emptied. The
// picker's own section editing never sees the keys, so it cannot turn a typed day into another.
class DateTyping {
  public:
    DateTyping(QDateEdit* de, Dialog& dialog) : de_(de), dialog_(dialog) {}

    // Returns true when the key has been dealt with here, false when it should go on to the picker
    // or the dialog.
    bool key(QKeyEvent* k) {
        if (isModifierKey(k->key())) return false;
        const QString typed = k->text();
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Tested ahead of the character keys, because a paste is read as a whole and not key by
        // key.
        if (k->matches(QKeySequence::Paste)) {
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        if (plain && typed.size() == 1 && typed[0].isDigit()) {
            // After a refusal the first digit starts the date again, as over the masked
            // field's selected text.
            if (!active_) start(kBlank, 0);
            type(typed[0]);
            return true;
        }
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
            // From the end of what is shown, one digit a key, as in the masked field.
            if (!active_) start(refused() ? text_ : typedDateText(shownDate()), int(kBlank.size()));
            // After a full date the position is 10, so the first key clears position 9 and the
            // next one position 8. From position 6 the hyphen at 5 is passed over and position 4
            // is cleared.
            const int p = prevDigit(pos_ - 1);
            if (p >= 0) {
                text_[p] = u' ';
                pos_ = p;
            }
            show();
            return true;
        }
        if (k->key() == Qt::Key_Escape && (active_ || refused())) {
            // The typing is dropped; Esc goes on to the dialog, which closes.
            drop();
            return false;
        }
        if (plain && typed.size() == 1 && typed[0].isPrint()) {
            gui::beep();  // only digits fill a date
            return true;
        }
        // Enter, Tab, the arrows: what was typed is read first, and a refused date keeps the
        // focus here.
        if (!active_ && refused()) {
            refuseUnreadableDate(de_);
            return true;
        }
        // commit() also returns true when nothing was being typed, so the arrows and Tab then work
        // as usual. After a refusal the key is swallowed.
        return !commit();
    }

    // Reads what was typed; false when it was refused (with its message).
    bool commit() {
        if (!active_) return true;
        // Ended before the text is judged: a message or a change of date can lead back into this
        // object, and the same text must not be read twice.
        active_ = false;
        if (typedDateUnreadable(text_)) {
            refuse();
            refuseUnreadableDate(de_);
            return false;
        }
        settle(parseTypedDate(text_));
        return true;
    }

    // The picker is left: for a control that cancels, what was typed is dropped; otherwise it
    // is read, and a refused date takes the focus back once the message is shown.
    void leaving() {
        // Nothing was typed and no refusal stands, so leaving needs no action.
        if (!active_ && !refused()) return;
        if (dataOf(dialog_)->exemptTarget()) {
            drop();
            return;
        }
        if (active_) {
            // Follows commit() except for the message, which has to wait: the focus is just
            // moving, and a message shown now would interfere with that.
            active_ = false;
            if (!typedDateUnreadable(text_)) {
                settle(parseTypedDate(text_));
                return;
            }
            refuse();
        }
        QPointer<QDateEdit> de = de_;
        // Runs from the event loop once the focus has settled, with the picker as context, so the
        // call is dropped if the picker is destroyed first. The checks are made again after the
        // message, because the dialog may close while it is up.
        QMetaObject::invokeMethod(
            de_,
            [this, de] {
                if (!de || !dataOf(dialog_)->open) return;
                refuseUnreadableDate(de);
                if (de && dataOf(dialog_)->open) focusQuietly(dialog_, de);
            },
            Qt::QueuedConnection);
    }

    // The picker's date was set otherwise (its calendar, the program): no refusal stands.
    void dateSet() {
        // While typing goes on, the typed text and not the picker's date is what counts, so a
        // change of date then settles nothing.
        if (active_ || !refused()) return;
        dataOf(dialog_)->refusedDate = nullptr;
    }

  private:
    // The refusal is recorded in the dialog, where its buttons can ask about it, and it names one
    // picker at a time.
    bool refused() const { return dataOf(dialog_)->refusedDate == de_; }

    void refuse() {
        dataOf(dialog_)->refusedDate = de_;
        // Past the last digit, so the cursor stands at the end and Backspace removes from there.
        pos_ = int(kBlank.size());
        show();
    }

    void drop() {
        active_ = false;
        if (refused()) dataOf(dialog_)->refusedDate = nullptr;
        // The picker's date never changed during the typing, so showing it again is enough to undo
        // what was typed.
        redisplay(de_->date());
    }

    // The picker takes `d` (the empty date for a blank field).
    void settle(const QDate& d) {
        if (refused()) dataOf(dialog_)->refusedDate = nullptr;
        const QDate target = d.isValid() ? d : kEmptyDateSentinel;
        // Setting a date the picker already holds does nothing in Qt, and the typed text would
        // stay in the field; redisplay() brings back the proper form. A new date goes through
        // dateChanged and so reaches the bound variable.
        if (de_->date() != target)
            de_->setDate(target);
        else
            redisplay(target);
    }

    // First digit position at or after `from`: for "99-99-9999", 2 gives 3, past the hyphen, and
    // 10 gives -1, meaning the field is full.
    static int nextDigit(int from) {
        for (int i = std::max(0, from); i < kMask.size(); ++i)
            if (kMask[i] == u'9') return i;
        return -1;
    }
    // Last digit position at or before `from`, or -1 at the start; a hyphen is passed over, so 5
    // gives 4.
    static int prevDigit(int from) {
        for (int i = std::min(from, int(kMask.size()) - 1); i >= 0; --i)
            if (kMask[i] == u'9') return i;
        return -1;
    }

    QDate shownDate() const {
        const QDate d = de_->date();
        return d == kEmptyDateSentinel ? QDate() : d;
    }

    void start(const QString& text, int pos) {
        active_ = true;
        text_ = text;
        pos_ = pos;
    }

    void type(QChar digit) {
        // Typing 05032024 puts 05 at 0 and 1, 03 at 3 and 4 and 2024 at 6 to 9. The eighth digit
        // leaves no position free, and the date is read at once without Enter.
        const int p = nextDigit(pos_);
        if (p < 0) return;
        text_[p] = digit;
        pos_ = p + 1;
        show();
        if (nextDigit(pos_) < 0) commit();
    }

    void paste(const QString& pasted) {
        const QString t = pasted.trimmed();
        if (t.contains(u'-') || t.contains(u'/')) {
            // A date with its separators is read whole.
            const QDate d = base::textToDate(t);
            // A text that gives no date and is not blank goes through commit(), to be judged like
            // a typed one. Otherwise the result is taken directly, and a blank text empties the
            // picker.
            if (!d.isValid() && !typedDateBlank(QString(t).remove(u'/'))) {
                start(t, 0);
                commit();
                return;
            }
            active_ = false;
            settle(d);
            return;
        }
        start(kBlank, 0);
        for (QChar c : t) {
            // type() ends the typing on the eighth digit, and the rest is ignored: "05032024
            // 10:30" is read as 05-03-2024. Characters other than digits are skipped.
            if (!active_) break;
            if (c.isDigit()) type(c);
        }
        // Reads a paste of fewer than eight digits as it stands; if the loop already completed the
        // date, this does nothing.
        commit();
    }

    // The typed text in the picker's field, past the picker's own reading of it.
    void show() {
        QLineEdit* edit = de_->findChild<QLineEdit*>();
        if (!edit) return;
        // With the inner field's signals blocked the picker does not notice the text, so it cannot
        // correct a date that is only half typed.
        const QSignalBlocker block(edit);
        edit->setText(text_);
        // The cursor is shown where the next digit will go: after two digits it stands at 3,
        // beyond the hyphen.
        const int next = nextDigit(pos_);
        edit->setCursorPosition(next < 0 ? int(text_.size()) : next);
    }

    // Shows `date` again after typing that did not change it.
    void redisplay(const QDate& date) {
        const QSignalBlocker block(de_);
        // Goes to a different date and back, because setting the same one would not redraw the
        // text. Signals are blocked, so neither the bound variable nor the change action sees the
        // detour.
        de_->setDate(date == kEmptyDateSentinel ? date.addDays(1) : kEmptyDateSentinel);
        de_->setDate(date);
    }

    static inline const QString kMask = kDatePicture.toString();
    static inline const QString kBlank = kBlankDate.toString();
    QDateEdit* de_;
    Dialog& dialog_;
    QString text_;
    int pos_ = 0;
    bool active_ = false;
};

}  // namespace

DateBox::DateBox(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Date, w) {
    auto* de = static_cast<QDateEdit*>(w);
    de->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // Qt shows the special text in place of the minimum date, which is how the empty date comes to
    // look like an unfilled mask. The minimum must therefore stay equal to the sentinel.
    de->setMinimumDate(kEmptyDateSentinel);
    de->setSpecialValueText(QStringLiteral("  -  -    "));
    de->setCalendarPopup(true);
    // Shared by the signal handler and the event hook below, and freed when both are gone.
    auto typing = std::make_shared<DateTyping>(de, host.dialog());
    QObject::connect(de, &QDateEdit::dateChanged, de, [this, typing](const QDate&) {
        // Comes before the `updating` test, because a date set by the program ends a refusal just
        // as one picked in the calendar does.
        typing->dateSet();
        if (c_->updating) return;
        if (c_->boundDate) *c_->boundDate = value();
        if (c_->change) runAction(c_->change);
    });
    hook(de, [typing](QEvent* e) {
        if (e->type() == QEvent::KeyPress) return typing->key(static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Opening the calendar or switching to another window does not count as leaving, so
            // half-typed text is kept meanwhile.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                typing->leaving();
        }
        // A click on the picker reads what was typed first; a refused date keeps the
        // calendar shut.
        if (e->type() == QEvent::MouseButtonPress) return !typing->commit();
        return false;
    });
}
DateBox& DateBox::bind(QDate& date) {
    c_->boundDate = &date;
    refresh();
    return *this;
}
DateBox& DateBox::onChange(Action action) {
    c_->change = std::move(action);
    return *this;
}
QDate DateBox::value() const {
    QDate d = static_cast<QDateEdit*>(c_->w.data())->date();
    return d == kEmptyDateSentinel ? QDate() : d;
}
void DateBox::setValue(const QDate& date) {
    {
        const Updating updating(*c_);
        // An invalid date is held as the sentinel, so the picker empties instead of ignoring the
        // call; the bound variable then gets an invalid date back from value().
        static_cast<QDateEdit*>(c_->w.data())->setDate(date.isValid() ? date : kEmptyDateSentinel);
    }
    if (c_->boundDate) *c_->boundDate = value();
}
void DateBox::refresh() {
    if (!c_->boundDate) return;
    QDate* keep = c_->boundDate;
    // As in Radio::refresh(), the variable is detached so that showing its value does not write to
    // it.
    c_->boundDate = nullptr;
    setValue(*keep);
    c_->boundDate = keep;
}

namespace {
// Drops an animation the label was playing (QLabel forgets it, but it would keep running).
void dropMovie(QLabel* label) {
    if (QMovie* movie = label->movie()) {
        movie->stop();
        label->setMovie(nullptr);
        // Deleted by the event loop later on, after the label has let go of it.
        movie->deleteLater();
    }
}
void showPixmap(QLabel* label, const QPixmap& pm, bool stretch) {
    dropMovie(label);
    label->setScaledContents(stretch);
    if (pm.isNull()) {
        label->clear();
        return;
    }
    label->setAlignment(Qt::AlignCenter);
    if (stretch) {
        label->setPixmap(pm);  // scaled by the label to its whole size
        return;
    }
    // A label that has no size yet takes the picture at its own size.
    const QSize box = label->size().isEmpty() ? pm.size() : label->size();
    // Pictures are shrunk but not enlarged: 400 by 200 in a box of 100 by 100 becomes 100 by 50,
    // while 50 by 50 stays as it is and is centred.
    label->setPixmap(pm.size().width() > box.width() || pm.size().height() > box.height()
                         ? pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : pm);
}
}  // namespace

Image::Image(Host& host, int id, QWidget* w) : ControlT(host, id, Kind::Image, w) {}
bool Image::loadFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The count is 0 when the format cannot tell it, so that case is tried as an animation too. If
    // the movie does not start, the file is read as a still picture below.
    if (reader.supportsAnimation() && reader.imageCount() != 1) {
        // An animated picture (the birthday card) plays in the control.
        auto* label = static_cast<QLabel*>(c_->w.data());
        auto* movie = new QMovie(path, QByteArray(), label);
        if (movie->isValid() && movie->jumpToFrame(0)) {
            // The old picture or animation is dropped only once the new one is known to play.
            clear();
            // The first frame is kept so that isEmpty() answers false while the animation runs.
            c_->pixmap = movie->currentPixmap();
            label->setAlignment(Qt::AlignCenter);
            label->setScaledContents(c_->stretch);
            label->setMovie(movie);
            movie->start();
            return true;
        }
        delete movie;
    }
    QImage img = reader.read();
    if (img.isNull()) {
        // A file that cannot be read empties the control, so the previous picture is not mistaken
        // for the new one.
        clear();
        return false;
    }
    c_->pixmap = QPixmap::fromImage(img);
    showPixmap(static_cast<QLabel*>(c_->w.data()), c_->pixmap, c_->stretch);
    return true;
}
// Reads one still image, even if the bytes hold an animation; on failure it empties the control as
// loadFile() does.
bool Image::loadBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage img = reader.read();
    if (img.isNull()) {
        clear();
        return false;
    }
    c_->pixmap = QPixmap::fromImage(img);
    showPixmap(static_cast<QLabel*>(c_->w.data()), c_->pixmap, c_->stretch);
    return true;
}
Image& Image::picture(const QString& bitmapName) {
    auto* label = static_cast<QLabel*>(c_->w.data());
    // The size asked for is the label's shorter side, 32 for a label of 48 by 32.
    c_->pixmap = detail::picture(bitmapName, std::min(label->width(), label->height()));
    showPixmap(label, c_->pixmap, c_->stretch);
    return *this;
}
// Works from the unscaled picture kept in `pixmap`, so switching back and forth loses no detail.
// For an animation the label does the scaling, and its flag is enough.
Image& Image::stretch(bool on) {
    c_->stretch = on;
    auto* label = static_cast<QLabel*>(c_->w.data());
    if (label->movie())
        label->setScaledContents(on);
    else if (!c_->pixmap.isNull())
        showPixmap(label, c_->pixmap, on);
    return *this;
}
void Image::clear() {
    c_->pixmap = QPixmap();
    auto* label = static_cast<QLabel*>(c_->w.data());
    dropMovie(label);
    label->clear();
}
bool Image::isAnimated() const {
    const QMovie* movie = static_cast<QLabel*>(c_->w.data())->movie();
    // A frame count of 0 means the format does not tell, and that still counts as animated.
    return movie && movie->frameCount() != 1;
}
bool Image::isEmpty() const {
    return c_->pixmap.isNull();
}

}  // namespace gui
