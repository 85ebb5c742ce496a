/*
 * Stands in for the user of the GUI: it answers message boxes, pickers and menus from queues, runs
 * a registered handler for each dialog, and records what happened. Tests fill the queues and
 * handler maps of a Driver, whose Impl is the state shared by both sides. The kit reaches that
 * state through the DriverHooks functions and the global driver pointer. A handler receives a
 * Screen, which finds controls by number, checks that they can be used, and sends them synthetic
 * Qt events, running the event loop after each step so that reactions settle. Actions that cannot
 * be done are added to the problems list instead of stopping the run, so a test has to read that
 * list.
 */
#include "platform/gui/driver.h"

#include "platform/gui/clock.h"
#include "platform/gui/internal.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QWheelEvent>
#include <deque>
#include <map>
#include <optional>

namespace gui {

// State behind a Driver, written both by its own methods and by the hooks. The queues are consumed
// from the front, while the lists below them only grow until clear() empties them.
struct Driver::Impl {
    std::map<QString, std::function<void(Screen&)>> handlers;
    // One-shot handlers by template name. A queue that has run dry stays in the map, so its
    // presence alone does not mean that a handler is left.
    std::map<QString, std::deque<std::function<void(Screen&)>>> once;
    // 1 for yes, 0 for no, or the button number of a choice. All asking boxes share this queue, so
    // the order of the answers must match the order of the questions.
    std::deque<int> answers;
    std::deque<QString> picks;
    std::deque<QString> menuItems;  // the item each menu opened is to choose
    // Optional, so that an empty selected text can be told from no selection having been set.
    std::optional<QString> selection;
    std::function<void(const Message&)> watcher;
    QList<Message> messages;
    // The events list interleaves everything in order of occurrence; dialogs and opened repeat
    // their part of it without the prefix.
    QStringList dialogs, events, opened, problems;
    QList<int> help;
    int beeps = 0;
    // The clock mode found at construction, put back by the destructor.
    bool wasManual = false;
    bool noProgram = false;
};

namespace {
Driver* g_driver = nullptr;
}

// The old clock mode has to be read before the manual mode is set, or the destructor would restore
// the wrong one. The hooks see this object once the last line has run.
Driver::Driver() : d_(new Impl) {
    detail::ensureApplication();
    d_->wasManual = Clock::isManual();
    Clock::setManual(true);
    g_driver = this;
}

Driver::~Driver() {
    // A Driver created later has taken the pointer over, and destroying the older one must not
    // disconnect it.
    if (g_driver == this) g_driver = nullptr;
    Clock::setManual(d_->wasManual);
    delete d_;
}

Driver* Driver::current() {
    return g_driver;
}

// A second call for the same name replaces the handler. Registering an empty function counts as
// having none when the dialog opens.
void Driver::on(const QString& name, std::function<void(Screen&)> handler) {
    d_->handlers[name] = std::move(handler);
}
// Appends, so two calls for one name serve its first and second opening; after that the handler
// given to on() applies again.
void Driver::once(const QString& name, std::function<void(Screen&)> handler) {
    d_->once[name].push_back(std::move(handler));
}
void Driver::answerYes() {
    d_->answers.push_back(1);
}
void Driver::answerNo() {
    d_->answers.push_back(0);
}
void Driver::answer(int button) {
    d_->answers.push_back(button);
}
void Driver::pick(const QString& path) {
    d_->picks.push_back(path);
}
void Driver::noProgramOpens() {
    d_->noProgram = true;
}
void Driver::watchMessages(std::function<void(const Message&)> watcher) {
    d_->watcher = std::move(watcher);
}

// Returns the live list rather than a copy as the other getters do: it keeps growing with later
// messages, and must not be used after the Driver is gone.
const QList<Message>& Driver::messages() const {
    return d_->messages;
}
QStringList Driver::dialogs() const {
    return d_->dialogs;
}
QStringList Driver::events() const {
    return d_->events;
}
QStringList Driver::opened() const {
    return d_->opened;
}
QList<int> Driver::helpTopics() const {
    return d_->help;
}
int Driver::beeps() const {
    return d_->beeps;
}
QStringList Driver::problems() const {
    return d_->problems;
}
// Empties only the records. Handlers, queued answers, picks and menu items, the watcher and the
// noProgramOpens() setting stay in force.
void Driver::clear() {
    d_->messages.clear();
    d_->dialogs.clear();
    d_->events.clear();
    d_->opened.clear();
    d_->problems.clear();
    d_->help.clear();
    d_->beeps = 0;
}

// ---------------------------------------------------------------- hooks

namespace detail {

// The hooks that use g_driver without testing it need a live Driver, which this tells. wait(),
// dialog() and problem() test the pointer themselves and do nothing without one.
bool DriverHooks::active() {
    return g_driver != nullptr;
}

// Records the box, lets the watcher look, then returns the button. Only YesNo and Choice take an
// answer from the queue: with one answerYes() queued, a plain alert followed by a YesNo returns 1
// for the alert without touching the queue, then 1 from the queue.
int DriverHooks::message(MsgKind kind, const QString& title, const QString& text,
                         const QStringList& buttons) {
    auto* d = g_driver->impl();
    d->messages.push_back(Message{kind, title, text, buttons});
    if (d->watcher) {
        // A message shown from inside the watcher appends to the list and may reallocate it, so a
        // reference to its last element could dangle.
        const Message shown = d->messages.back();  // the watcher may show another
        d->watcher(shown);
    }
    // Added after the watcher has run, so a box raised by the watcher comes earlier in events,
    // though later in messages.
    d->events << QStringLiteral("%1|%2|%3").arg(QLatin1String(kindName(kind)), title, text);
    if (kind != MsgKind::YesNo && kind != MsgKind::Choice) return 1;
    if (d->answers.empty()) {
        d->problems << QStringLiteral("no answer queued for \"%1\"").arg(text);
        // The same value as answerNo() or a closed choice, so the program goes on along the
        // refusing path and the test finds the problem entry.
        return 0;
    }
    int a = d->answers.front();
    d->answers.pop_front();
    return a;
}

// Takes the next queued path. With none queued it records a problem and returns an empty text,
// which is also how a test cancels a picker.
QString DriverHooks::pick(const QString& what) {
    auto* d = g_driver->impl();
    d->events << QStringLiteral("pick %1").arg(what);
    if (d->picks.empty()) {
        d->problems << QStringLiteral("no answer queued for the picker \"%1\"").arg(what);
        return QString();
    }
    QString p = d->picks.front();
    d->picks.pop_front();
    return p;
}

// Records the request in both lists whatever the outcome; the result is false once
// noProgramOpens() has been called.
bool DriverHooks::opened(const QString& what) {
    g_driver->impl()->opened << what;
    g_driver->impl()->events << QStringLiteral("open %1").arg(what);
    return !g_driver->impl()->noProgram;
}

void DriverHooks::help(int topic) {
    g_driver->impl()->help << topic;
    g_driver->impl()->events << QStringLiteral("help %1").arg(topic);
}

void DriverHooks::beep() {
    g_driver->impl()->beeps++;
    g_driver->impl()->events << QStringLiteral("beep");
}

void DriverHooks::wait(const QString& title, const QString& message) {
    if (!g_driver) return;
    g_driver->impl()->dialogs << QStringLiteral("WAITERO");
    g_driver->impl()->events << QStringLiteral("wait|%1|%2").arg(title, message);
}

void DriverHooks::dialog(const QString& name) {
    if (!g_driver) return;
    g_driver->impl()->dialogs << name;
    g_driver->impl()->events << QStringLiteral("dialog %1").arg(name);
}

void DriverHooks::problem(const QString& text) {
    if (g_driver) g_driver->impl()->problems << text;
}

// Chooses the item that Screen::menu() queued before it sent the right-click. The item is taken
// off the queue before the search, so even a missing or greyed one is used up and the caller can
// tell that a menu did open.
void DriverHooks::menu(QMenu* menu) {
    auto* d = g_driver->impl();
    if (d->menuItems.empty()) {
        d->problems << QStringLiteral("a menu opened with no item to choose");
        return;
    }
    const QString wanted = d->menuItems.front();
    d->menuItems.pop_front();
    QStringList offered;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The caption as read: without its shortcut mark and the shortcut shown after a tab.
        const QString caption = a->text().section(u'\t', 0, 0).remove(u'&');
        // Collected so that the problem text can list what the menu had when no caption matches.
        offered << caption;
        // The comparison is exact and case-sensitive, on the stripped caption: an action text of
        // "&Pegar", a tab and "Ctrl+V" is compared as "Pegar".
        if (caption != wanted) continue;
        if (!a->isEnabled()) {
            d->problems << QStringLiteral("menu item \"%1\" is greyed").arg(wanted);
            return;
        }
        a->trigger();
        processEvents();
        return;
    }
    d->problems << QStringLiteral("no menu item \"%1\" among %2")
                       .arg(wanted, offered.join(QStringLiteral(", ")));
}

// Hands over the text kept by pasteSelection() on desktops without a selection clipboard. When
// none is kept it returns false and leaves *text untouched.
bool DriverHooks::selection(QString* text) {
    const auto& kept = g_driver->impl()->selection;
    if (kept) *text = *kept;
    return kept.has_value();
}

// Runs the test's handler for a dialog, a waiting once() handler going before the one from on().
// Without a handler, a modal dialog is recorded as a problem and finished with 0 so that the
// program is not left waiting, while a modeless one simply stays open.
void DriverHooks::runHandler(Dialog& dlg) {
    auto* d = g_driver->impl();
    const QString name = dlg.templateName();
    std::function<void(Screen&)> handler;
    auto q = d->once.find(name);
    if (q != d->once.end() && !q->second.empty()) {
        // Taken out of the queue before it runs: if the handler opens the same template again, the
        // nested dialog gets the next entry, and changes to the queue cannot destroy the function
        // being executed.
        handler = std::move(q->second.front());
        q->second.pop_front();
    } else if (auto h = d->handlers.find(name); h != d->handlers.end()) {
        // Copied, since the handler may itself call on() for this name and replace the stored one
        // while it runs.
        handler = h->second;
    }
    DialogData* data = dataOf(dlg);
    if (!handler) {
        if (!data->modeless) {
            d->problems << QStringLiteral("no handler for dialog %1").arg(name);
            data->finish(0);
        }
        return;
    }
    // The dialog serves both as the window being driven and as the host in which controls are
    // looked up; for a folder page the two differ.
    Screen screen(&dlg, &dlg);
    try {
        handler(screen);
    } catch (const std::exception& e) {
        // A standard exception becomes a problem entry, so it does not unwind through the dialog
        // code that called the hook.
        d->problems
            << QStringLiteral("handler of %1 threw: %2").arg(name, QString::fromUtf8(e.what()));
    }
    processEvents();
}

}  // namespace detail

// ---------------------------------------------------------------- Screen

Screen::Screen(Dialog* dialog, Host* host) : dialog_(dialog), host_(host) {}

// For a Screen made by page() this is the page's template name, since the host is the page.
QString Screen::name() const {
    return host_->templateName();
}
Dialog& Screen::dialog() {
    return *dialog_;
}
bool Screen::isOpen() const {
    return dialog_->isOpen();
}
QString Screen::title() const {
    return dialog_->title();
}

// The result looks controls up in the page but still asks the whole dialog whether it is open. It
// remembers the folder so that need() can bring the page to the front; making the Screen does not
// switch tabs by itself.
Screen Screen::page(int folderId, int page) {
    auto& folder = host_->folder(folderId);
    Screen s(dialog_, &folder.page(page));
    s.folder_ = folder.widget();
    s.page_ = page;
    return s;
}

// Gate for the driving methods: returns the control only if it exists, its dialog is open, and it
// is enabled and visible. Otherwise it records a problem, worded with `what`, and returns null.
QWidget* Screen::need(int id, const char* what) const {
    // Must come before the visibility check, because controls on a page that is not in front are
    // not visible. Pages count from 1 and tabs from 0, so page 2 is tab index 1. A Screen for a
    // whole dialog has no folder and skips this.
    if (auto* tabs = qobject_cast<QTabWidget*>(folder_);
        tabs && tabs->currentIndex() != page_ - 1) {
        tabs->setCurrentIndex(page_ - 1);  // as the user clicks the page's tab
        detail::processEvents();
    }
    QWidget* w = host_->findWidget(id);
    if (!w) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: no control %2 to %3").arg(name()).arg(id).arg(QLatin1String(what)));
        return nullptr;
    }
    if (!dialog_->isOpen()) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: closed, cannot %2 %3").arg(name(), QLatin1String(what)).arg(id));
        return nullptr;
    }
    // isVisible() also needs every parent to be shown. A control both disabled and hidden is
    // reported as disabled.
    if (!w->isEnabled() || !w->isVisible()) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: control %2 is %3, cannot %4")
                .arg(name())
                .arg(id)
                .arg(w->isEnabled() ? QStringLiteral("hidden") : QStringLiteral("disabled"),
                     QLatin1String(what)));
        return nullptr;
    }
    return w;
}

namespace {

// Sends press and release straight to the target, synchronously, then runs the event loop so that
// posted work is done before the next key.
void sendKey(QWidget* target, int key, const QString& text,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
    detail::processEvents();
}

// A key typed with Shift held, as a keyboard sends it: Shift pressed alone first, then the key
// with the Shift modifier, then Shift released.
void sendShifted(QWidget* target, int key, const QString& text) {
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(target, &shiftDown);
    detail::processEvents();
    // The Shift press may have moved the focus elsewhere: the key goes where the focus is.
    QWidget* now = QApplication::focusWidget();
    sendKey(now ? now : target, key, text, Qt::ShiftModifier);
    now = QApplication::focusWidget();
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // The typed key may have moved the focus as well, so the release goes to whichever widget
    // holds it by then.
    QApplication::sendEvent(now ? now : target, &shiftUp);
    detail::processEvents();
}

// Gives the Qt key code for a character; 'a' and 'A' both give Key_A and '7' gives Key_0 + 7.
// Characters outside the list, such as 'ñ', give Key_unknown, and the event's text still carries
// the character itself.
int keyFor(QChar c) {
    if (c >= u'0' && c <= u'9') return Qt::Key_0 + (c.unicode() - '0');
    const QChar u = c.toUpper();
    if (u >= u'A' && u <= u'Z') return Qt::Key_A + (u.unicode() - 'A');
    if (c == u' ') return Qt::Key_Space;
    if (c == u'-') return Qt::Key_Minus;
    if (c == u'.') return Qt::Key_Period;
    if (c == u',') return Qt::Key_Comma;
    if (c == u'@') return Qt::Key_At;
    return Qt::Key_unknown;
}

// Falls back to the dialog's window when no widget has the focus, so that keys such as Esc still
// reach the dialog.
QWidget* focusTarget(Dialog& d) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : d.window();
}

}  // namespace

void Screen::typeKeys(const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Checked before each character because a key can close the dialog; the rest of the text
        // is then dropped without a problem.
        if (!dialog_->isOpen()) return;
        const QChar c = keys[i];
        if (c.isHighSurrogate() && i + 1 < keys.size()) {
            // A character outside the basic plane (an emoji) comes as one key.
            sendKey(focusTarget(*dialog_), Qt::Key_unknown, keys.mid(i, 2));
            ++i;
            continue;
        }
        // Asked again for each character, since the key before may have moved the focus.
        QWidget* target = focusTarget(*dialog_);
        if (c == u'\n')
            sendKey(target, Qt::Key_Return, QStringLiteral("\r"));
        else if (c == u'\b')
            sendKey(target, Qt::Key_Backspace, QString());
        else if (c == u'\t')
            sendKey(target, Qt::Key_Tab, QStringLiteral("\t"));
        else if (c != c.toLower())
            sendShifted(target, keyFor(c), QString(c));  // a capital, with Shift held down
        else
            sendKey(target, keyFor(c), QString(c));
    }
}

// The control `id` with the keyboard focus, as a click gives it; null (a problem recorded) when
// it cannot take it.
QWidget* Screen::focusOn(int id, const char* what) const {
    QWidget* w = need(id, what);
    if (!w) return nullptr;
    // A control that already has the focus is left alone, so repeated typing into it causes no new
    // focus events.
    if (!w->hasFocus()) {
        w->setFocus(Qt::MouseFocusReason);
        detail::processEvents();
    }
    // Checked after the event loop has run: the control may have refused the focus, or the field
    // being left may have taken it back.
    if (!w->hasFocus()) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: control %2 did not take the focus").arg(name()).arg(id));
        return nullptr;
    }
    return w;
}

void Screen::type(int id, const QString& keys) {
    // The widget is only tested for null: the characters follow the focus, so a tab in `keys`
    // carries the rest into the next control.
    if (focusOn(id, "type into")) typeKeys(keys);
}

void Screen::paste(int id, const QString& text) {
    QWidget* w = focusOn(id, "paste into");
    if (!w) return;
    QGuiApplication::clipboard()->setText(text);
    // The text is empty so that the key acts as a shortcut and not as a typed "v". The pasted text
    // stays on the clipboard afterwards.
    sendKey(w, Qt::Key_V, QString(), Qt::ControlModifier);
}

// Only Return, Enter and Esc get a text; other keys are sent by code alone, so characters belong
// in typeKeys(). Shift together with another modifier is sent as a plain key event with both.
void Screen::key(int qtKey, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) text = QStringLiteral("\r");
    if (qtKey == Qt::Key_Escape) text = QString(QChar(27));
    if (modifiers == Qt::ShiftModifier)
        sendShifted(focusTarget(*dialog_), qtKey, text);
    else
        sendKey(focusTarget(*dialog_), qtKey, text, modifiers);
}

void Screen::leave(int id) {
    QWidget* w = need(id, "leave");
    if (!w) return;
    // The Tab only counts as leaving if the control was entered, so the focus is given first.
    if (!w->hasFocus()) {
        w->setFocus(Qt::MouseFocusReason);
        detail::processEvents();
    }
    sendKey(w, Qt::Key_Tab, QStringLiteral("\t"));
}

void Screen::press(int id) {
    QWidget* w = need(id, "press");
    auto* b = qobject_cast<QAbstractButton*>(w);
    // A null `w` has already been recorded by need(); only a control of another kind is reported
    // here.
    if (!b) {
        if (w)
            detail::DriverHooks::problem(
                QStringLiteral("%1: control %2 is not a button").arg(name()).arg(id));
        return;
    }
    // As a mouse: the focus moves to the button first (the field left runs its checks).
    if (b->focusPolicy() != Qt::NoFocus) b->setFocus(Qt::MouseFocusReason);
    detail::processEvents();
    // The checks of the field just left may have closed the dialog, in which case the button must
    // not be clicked any more.
    if (!dialog_->isOpen()) return;
    b->click();
    detail::processEvents();
}

namespace {
// Clicks at `fraction` of the width and half the height: in a control 200 wide, 0.9 gives x = 180.
// The release names no held buttons, because by then none is down.
void mouseClick(QWidget* w, Qt::MouseButton button = Qt::LeftButton, double fraction = 0.5) {
    const QPointF local(w->width() * fraction, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    detail::processEvents();
}
}  // namespace

void Screen::click(int id) {
    if (QWidget* w = need(id, "click")) mouseClick(w);
}

void Screen::clickAt(int id, double fraction) {
    if (QWidget* w = need(id, "click")) mouseClick(w, Qt::LeftButton, fraction);
}

// Skips need() on purpose, so disabled controls get the events too. It therefore does not bring a
// folder page to the front either.
void Screen::clickAnyway(int id) {
    QWidget* w = host_->findWidget(id);
    if (!w || !dialog_->isOpen()) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: no open control %2 to click").arg(name()).arg(id));
        return;
    }
    mouseClick(w);
}

void Screen::choose(int id, int index) {
    auto* cb = qobject_cast<QComboBox*>(need(id, "choose in"));
    if (!cb) return;
    cb->setFocus(Qt::MouseFocusReason);
    detail::processEvents();
    // The caller counts from 1: item 3 is index 2, and 0 gives -1, which clears the choice.
    cb->setCurrentIndex(index - 1);
    detail::processEvents();
}

void Screen::select(int radioButtonId) {
    auto* b = qobject_cast<QAbstractButton*>(need(radioButtonId, "select"));
    if (!b) return;
    b->setFocus(Qt::MouseFocusReason);
    detail::processEvents();
    // A button already chosen is not clicked again, so its click reaction does not run a second
    // time.
    if (!b->isChecked()) b->click();
    detail::processEvents();
}

void Screen::check(int id, bool on) {
    auto* b = qobject_cast<QAbstractButton*>(need(id, "check"));
    if (!b) return;
    b->setFocus(Qt::MouseFocusReason);
    detail::processEvents();
    // A click toggles, so it is sent only when the state differs: check(id, true) twice clicks
    // once.
    if (b->isChecked() != on) b->click();
    detail::processEvents();
}

void Screen::setDate(int id, const QDate& date) {
    auto* de = qobject_cast<QDateEdit*>(need(id, "set the date of"));
    if (!de) return;
    de->setFocus(Qt::MouseFocusReason);
    detail::processEvents();
    // An invalid date stands for an empty field, represented by the control's minimum date; text()
    // shows that same date as blanks.
    de->setDate(date.isValid() ? date : de->minimumDate());
    detail::processEvents();
}

void Screen::rightClick() {
    QWidget* w = dialog_->window();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
    detail::processEvents();
}

namespace {
// Where the mouse meets the control: a memo's or a list's inside, not its frame.
QWidget* underThePointer(QWidget* w) {
    // A scroll area handles mouse, wheel and drop events on its viewport, so events sent to the
    // frame widget would miss them.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
}
}  // namespace

void Screen::menu(int id, const QString& item) {
    QWidget* w = focusOn(id, "open the menu of");
    if (!w) return;
    w = underThePointer(w);
    auto& items = Driver::current()->impl()->menuItems;
    // Queued before the event is sent, because the menu opens, and DriverHooks::menu() takes the
    // item, while the event is being delivered.
    items.push_back(item);
    const QPoint at(w->width() / 2, w->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    detail::processEvents();
    // The item still waiting at the back means that no menu opened. It is removed so that a later
    // menu does not pick it up.
    if (!items.empty() && items.back() == item) {
        items.pop_back();
        detail::DriverHooks::problem(
            QStringLiteral("%1: control %2 showed no menu").arg(name()).arg(id));
    }
}

void Screen::setClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void Screen::pasteSelection(int id, const QString& text) {
    QWidget* w = focusOn(id, "paste the selection into");
    if (!w) return;
    w = underThePointer(w);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the desktop has a selection clipboard the real one is used; elsewhere the text is kept
    // in the Driver, for DriverHooks::selection() to hand out.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    else
        Driver::current()->impl()->selection = text;
    mouseClick(w, Qt::MiddleButton);
}

void Screen::drop(int id, const QString& text) {
    QWidget* w = need(id, "drop on");
    if (!w) return;
    w = underThePointer(w);
    // Lives on the stack, which is enough because the drag events pointing at it are delivered
    // synchronously.
    QMimeData data;
    data.setText(text);
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // Accepting either the enter or the move is enough; if both are refused, no drop is sent, as
    // with a real drag.
    if (!enter.isAccepted() && !move.isAccepted()) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: control %2 takes no drop").arg(name()).arg(id));
        return;
    }
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    detail::processEvents();
}

void Screen::inputMethod(const QString& committed) {
    QWidget* target = focusTarget(*dialog_);
    // First the text as still being composed, then a second event that ends the composition and
    // commits it, so the control goes through both stages.
    QInputMethodEvent composing(committed, {});
    QApplication::sendEvent(target, &composing);
    QInputMethodEvent done;
    done.setCommitString(committed);
    QApplication::sendEvent(target, &done);
    detail::processEvents();
}

void Screen::wheel(int id, int notches) {
    QWidget* w = need(id, "turn the wheel over");
    if (!w) return;
    // A control that takes the focus from the wheel takes it first, as the desktop gives it.
    for (QWidget* t = w; t; t = t->parentWidget()) {
        // WheelFocus contains the bits of the tab and click policies, so the masked value is
        // compared whole; testing for non-zero would also match a control that only takes clicks.
        if (t->isEnabled() && (t->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            t->setFocus(Qt::MouseFocusReason);
            detail::processEvents();
            break;
        }
        if (t->isWindow()) break;
    }
    w = underThePointer(w);
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    // One event per notch with the loop run in between, so each step sees the result of the one
    // before. The sign of `notches` only sets the direction; 120 is Qt's angle unit for one notch.
    for (int i = 0; i < std::abs(notches); ++i) {
        // To the control under the pointer and on to the ones it lies in while none takes it,
        // as the desktop's wheel events go.
        QPointF at = local;
        for (QWidget* t = w; t; t = t->parentWidget()) {
            QWheelEvent e(at, t->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Qt creates events as accepted; clearing the flag lets isAccepted() show whether this
            // widget took the wheel.
            e.ignore();
            QApplication::sendEvent(t, &e);
            if (e.isAccepted() || t->isWindow()) break;
            // Converts the point to the parent's coordinates: (50, 10) in a child placed at (20,
            // 30) becomes (70, 40).
            at += t->pos();
        }
        detail::processEvents();
    }
}

// Sends Esc and leaves the outcome to the dialog, so isOpen() may still be true afterwards. On a
// closed dialog it does nothing.
void Screen::close() {
    if (!dialog_->isOpen()) return;
    sendKey(focusTarget(*dialog_), Qt::Key_Escape, QString(QChar(27)));
}

// Reading does not go through need(): disabled or hidden controls can be read, and no tab is
// switched. A missing control is recorded as a problem, while a kind not listed below gives an
// empty text.
QString Screen::text(int id) const {
    QWidget* w = host_->findWidget(id);
    if (!w) {
        detail::DriverHooks::problem(
            QStringLiteral("%1: no control %2 to read").arg(name()).arg(id));
        return QString();
    }
    if (auto* e = qobject_cast<QDateEdit*>(w))
        return e->date() == e->minimumDate() ? QStringLiteral("  -  -    ") : e->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return detail::lfToCrlf(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return detail::buttonText(b);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 ? QString() : c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return detail::lfToCrlf(p->toPlainText());
    if (auto* t = qobject_cast<QTextEdit*>(w)) return detail::lfToCrlf(t->toPlainText());
    return QString();
}

// Editing fields paint with the Text role and the others with WindowText. The Active group is
// named so that the result does not depend on whether the window has the focus. A missing control
// gives an invalid colour.
QColor Screen::textColor(int id) const {
    QWidget* w = host_->findWidget(id);
    if (!w) return QColor();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w))
        return w->palette().color(QPalette::Active, QPalette::Text);
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}

bool Screen::enabled(int id) const {
    QWidget* w = host_->findWidget(id);
    return w && w->isEnabled();
}
bool Screen::visible(int id) const {
    QWidget* w = host_->findWidget(id);
    // Tests only whether the control itself was hidden, so one on a folder page that is not in
    // front still counts as visible, unlike in need().
    return w && !w->isHidden();
}
bool Screen::focused(int id) const {
    QWidget* w = host_->findWidget(id);
    return w && w->hasFocus();
}
// Climbs from the focused widget to the first one named 'c' plus a number, since the focus may sit
// in an inner part of a control: "c10" gives 10, while "combo" fails to convert and the search
// goes on upwards until the window.
int Screen::focusedId() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        const QString n = w->objectName();
        bool ok = false;
        if (n.startsWith(QLatin1Char('c'))) {
            int id = n.mid(1).toInt(&ok);
            if (ok) return id;
        }
        if (w->isWindow()) break;
    }
    return 0;
}

// A missing control is recorded as a problem, and the probe returned then holds a null widget.
BrowseProbe Screen::browse(int id) {
    QWidget* w = host_->findWidget(id);
    if (!w) detail::DriverHooks::problem(QStringLiteral("%1: no browse %2").arg(name()).arg(id));
    return BrowseProbe(w);
}

// Moves the manual clock on, then runs the event loop so that what the timers set off is finished
// on return.
void Screen::advance(double seconds) {
    Clock::advance(seconds);
    detail::processEvents();
}

}  // namespace gui
