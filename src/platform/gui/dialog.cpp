// Dialogs and hosts: loading a template, running it modal or not, and the kit's detail.

#include "platform/gui/common_dialogs.h"
#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QIcon>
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
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace gui {

using namespace detail;

namespace {

bool g_gradient = false;
QPointer<QWidget> g_mainWindow;

// A page of a folder holds controls of a host of its own: a search stops at it.
bool isPage(const QWidget* w) {
    return w->property("gui_page").toBool();
}

// Every named widget under root, depth first (the first of a name wins).
void collectNamed(QWidget* root, QHash<QString, QPointer<QWidget>>& named) {
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (!w->objectName().isEmpty() && !named.contains(w->objectName()))
            named.insert(w->objectName(), w);
        if (!isPage(w)) collectNamed(w, named);
    }
}

void applyGradient(QWidget* w) {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::StretchToDeviceMode);
    g.setColorAt(0, QColor(199, 216, 237));
    g.setColorAt(1, QColor(237, 242, 248));
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, QBrush(g));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// ---------------------------------------------------------------- detail

namespace detail {

ControlData* dataOfControl(Control& c) {
    return c.c_.get();
}

std::vector<Dialog*>& openDialogs() {
    static std::vector<Dialog*> v;
    return v;
}

DialogData* dataOf(Dialog& d) {
    return d.d_.get();
}

QWidget* topWindow() {
    auto& open = openDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        QWidget* w = (*it)->window();
        if (w && w->isVisible()) return w;
    }
    if (g_mainWindow) return g_mainWindow;
    return QApplication::activeWindow();
}

namespace {
// Keeps the wheel from a control that does not have the focus: the wheel then goes on to what
// the control lies in (a list scrolls), or does nothing. Nor does the wheel give it the focus:
// turning it over a form to scroll would change whatever passed under the pointer.
// The focus counts only when the user put it there (a click, Tab, a shortcut): the focus a
// dialog gives its first control when it opens, or the program gives back after a refusal, does
// not let the wheel change a value the pointer merely rests on.
class WheelGuard : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
            case QEvent::FocusIn: {
                const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
                w->setProperty(kUserFocus, r == Qt::MouseFocusReason || r == Qt::TabFocusReason ||
                                               r == Qt::BacktabFocusReason ||
                                               r == Qt::ShortcutFocusReason);
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
                w->setProperty(kUserFocus, true);  // the user is in it now
                return false;
            case QEvent::Wheel:
                if (w->hasFocus() && w->property(kUserFocus).toBool()) return false;
                e->ignore();
                return true;
            default:
                return false;
        }
    }

  private:
    static constexpr const char* kUserFocus = "pradelixUserFocus";
};

void wheelOnlyWithFocus(QWidget* w) {
    static auto* guard = new WheelGuard;  // one for every control, kept for the process
    if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    w->installEventFilter(guard);
}
}  // namespace

void prepareWidgets(QWidget* root) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // A template names the picture of a picture button; its caption is not shown.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        const QString name = b->property("picture").toString();
        if (!name.isEmpty()) showPicture(b, name);
    }
    // Tab moves on from a memo as from an edit field: the text never holds a tab.
    for (QPlainTextEdit* m : root->findChildren<QPlainTextEdit*>()) m->setTabChangesFocus(true);
    for (QTextEdit* m : root->findChildren<QTextEdit*>()) m->setTabChangesFocus(true);
    // A combo, a date or a number box changes by the wheel only while it has the focus.
    for (QComboBox* c : root->findChildren<QComboBox*>()) wheelOnlyWithFocus(c);
    for (QAbstractSpinBox* b : root->findChildren<QAbstractSpinBox*>()) wheelOnlyWithFocus(b);
    wrapButtonTexts(root);
}

namespace {
// A button's picture at the side it is shown, made once per picture and side for the process:
// the button's icon then draws it as it is, instead of every dialog loading it again and its
// icon scaling it again (the same smooth scaling the icon would do, done once). The pictures
// are never let go, so that none outlives the application.
QPixmap buttonPicture(const QString& name, int side) {
    static auto* kept = new QHash<QString, QPixmap>;
    const QString key = name + u'@' + QString::number(side);
    if (const auto it = kept->constFind(key); it != kept->cend()) return *it;
    QPixmap pm = detail::picture(name, side);
    if (pm.isNull()) return pm;
    if (pm.width() > side || pm.height() > side)
        pm = pm.scaled(pm.size().scaled(side, side, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    if (kept->size() < 1024) kept->insert(key, pm);
    return pm;
}
}  // namespace

bool showPicture(QAbstractButton* b, const QString& bitmapName) {
    const int side = std::max(16, std::min(b->width(), b->height()) - 8);
    QPixmap pm = buttonPicture(bitmapName, side);
    if (pm.isNull()) {
        // No picture: the button keeps the caption it has. Its tool tip is not a caption: cut
        // to the button's width it would read as a broken word.
        b->setIcon(QIcon());
        return false;
    }
    if (!b->property("gui_text").isValid()) b->setProperty("gui_text", b->text());
    b->setText(QString());
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(side, side));
    return true;
}

QString buttonText(const QAbstractButton* b) {
    const QVariant written = b->property("gui_text");
    return written.isValid() ? written.toString() : b->text();
}

namespace {
// The caption in lines that fit the button's text area, broken between words.
void wrapButtonText(QAbstractButton* b) {
    const QString text = buttonText(b);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    const QRect area = b->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    const int width = area.width() - 2;
    const QFontMetrics fm(b->font());
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    b->setText(lines.join(u'\n'));
}
}  // namespace

void setButtonText(QAbstractButton* b, const QString& caption) {
    if (b->property("wordWrap").toBool()) {
        b->setProperty("gui_text", caption);
        wrapButtonText(b);
        return;
    }
    if (b->property("gui_text").isValid()) b->setProperty("gui_text", caption);
    if (!b->icon().isNull() && b->property("gui_text").isValid()) return;  // a picture button
    b->setText(caption);
}

void wrapButtonTexts(QWidget* root) {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->property("wordWrap").toBool()) continue;
        if (!b->property("gui_text").isValid()) b->setProperty("gui_text", b->text());
        wrapButtonText(b);
    }
}

void focusQuietly(Dialog& d, QWidget* w, Qt::FocusReason reason) {
    if (!w) return;
    DialogData* dd = dataOf(d);
    const bool before = dd->refocusing;
    dd->refocusing = true;
    w->setFocus(reason);
    dd->refocusing = before;
}

void KitDialog::reject() {
    if (!owner) {
        QDialog::reject();
        return;
    }
    DialogData* d = dataOf(*owner);
    if (!d->open) return;
    if (d->canClose) {
        bool ok = true;
        runAction([&] { ok = d->canClose(); });
        if (!ok) return;
    }
    d->finish(0);
}

void KitDialog::closeEvent(QCloseEvent* e) {
    if (owner && dataOf(*owner)->open) {
        e->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(e);
}

void KitDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(f)) {
            b->click();
        } else if (f) {
            focusNextPrevChild(true);
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F1 && owner && dataOf(*owner)->help >= 0) {
        showHelp(dataOf(*owner)->help);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void KitDialog::contextMenuEvent(QContextMenuEvent* e) {
    if (owner && dataOf(*owner)->rightHelp >= 0) {
        showHelp(dataOf(*owner)->rightHelp);
        e->accept();
        return;
    }
    QDialog::contextMenuEvent(e);
}

void DialogData::start() {
    QWidget* opener = topWindow();
    if (opener == dlg) opener = nullptr;
    // A dialog that does not block stands on its own: it outlives the dialog that opened it
    // and stays usable beside a window-modal one (which blocks its own parents only).
    QWidget* parent = modeless ? nullptr : opener;
    if (parent != dlg->parentWidget()) dlg->setParent(parent, dlg->windowFlags() | Qt::Dialog);
    dlg->setWindowModality(modeless ? Qt::NonModal : Qt::WindowModal);
    // Centred over the window that opened it (or the screen).
    QRect area =
        opener ? opener->frameGeometry()
               : (dlg->screen() ? dlg->screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    QSize size = dlg->size().expandedTo(dlg->minimumSizeHint());
    dlg->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    open = true;
    result = 0;
    openDialogs().push_back(self);
    DriverHooks::dialog(self->templateName());
    dlg->show();
    for (auto& t : timers) t.timer->start(t.seconds, t.action, t.repeat);
    if (DriverHooks::active()) activateForDriver(dlg);
    if (onInit && open) runAction(onInit);
}

void DialogData::finish(int r) {
    if (!open) return;
    open = false;
    result = r;
    pendingLeave = nullptr;
    failed = nullptr;
    refusedDate = nullptr;
    for (auto& t : timers) t.timer->stop();
    auto& v = openDialogs();
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    if (dlg) dlg->done(r);
    if (loop) loop->quit();
    if (DriverHooks::active()) {
        if (QWidget* top = topWindow()) activateForDriver(top);
    }
    if (onFinished) {
        auto f = onFinished;
        onFinished = nullptr;
        f();
    }
}

bool DialogData::exemptTarget() const {
    QWidget* f = QApplication::focusWidget();
    return f && f->property("gui_exempt").toBool();
}

void DialogData::scheduleLeave(EditWidget* e) {
    if (pendingLeave && pendingLeave != e) flushLeave();
    pendingLeave = e;
    QMetaObject::invokeMethod(
        dlg, [this] { flushLeave(); }, Qt::QueuedConnection);
}

bool DialogData::flushLeave() {
    QPointer<EditWidget> e = pendingLeave;
    pendingLeave = nullptr;
    if (e && open) {
        auto it = edits.find(e.data());
        if (it != edits.end()) {
            ControlData* c = it->second;
            // A number that cannot be read keeps the focus, saying why, before the field's
            // own check; so does a typed date that cannot be read (only a blank date field
            // means "no date").
            const bool active = e->isEnabled() && e->isVisible();
            const bool readable = !active || e->settleNumber(true);
            bool ok = readable;
            if (ok && active) {
                if (!e->isReadOnly() && e->tmpl == kDatePicture && typedDateUnreadable(e->text())) {
                    refuseUnreadableDate(e);
                    ok = false;
                } else if (c->check) {
                    runAction([&] { ok = c->check(); });
                }
            }
            if (!ok) {
                failed = e;
                if (e) failedText = e->text();
                if (e && open) {
                    focusQuietly(*self, e, Qt::OtherFocusReason);
                    if (readable) {
                        e->selectAll();
                    } else {
                        // The number stays as typed, to be mended where it stands.
                        e->firstKeyPending = false;
                        e->end(false);
                    }
                }
                return false;
            }
            if (failed == e) failed = nullptr;
            if (c->lostFocus && open) runAction(c->lostFocus);
        }
    }
    if (failed && (!failed->isVisible() || !failed->isEnabled())) failed = nullptr;
    return failed == nullptr;
}

namespace {
// Shows the page of every folder the widget lies in.
void showPagesOf(QWidget* w) {
    for (QWidget* child = w; child && !child->isWindow(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        auto* stack = parent ? qobject_cast<QStackedWidget*>(parent) : nullptr;
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(child) >= 0) tabs->setCurrentWidget(child);
    }
}
}  // namespace

bool DialogData::refuseUnreadableDates() {
    if (refusedDate && refusedDate->isEnabled() && !refusedDate->isHidden()) {
        showPagesOf(refusedDate);
        focusQuietly(*self, refusedDate);
        return true;
    }
    for (const auto& [e, c] : edits) {
        if (e->tmpl != kDatePicture || e->isHidden() || !e->isEnabled() || e->isReadOnly() ||
            !typedDateUnreadable(e->text()))
            continue;
        showPagesOf(e);
        refuseUnreadableDate(e);
        if (!open) return true;
        failed = e;
        focusQuietly(*self, e);
        e->selectAll();
        return true;
    }
    return false;
}

}  // namespace detail

void setMainWindowForKit(QWidget* w) {
    g_mainWindow = w;
}

void DARKGRAD() {
    g_gradient = true;
}
void noGradient() {
    g_gradient = false;
}
bool gradientOn() {
    return g_gradient;
}

// ---------------------------------------------------------------- Host

Host::Host(Dialog* dialog, QWidget* root, const QString& templateName)
    : h_(std::make_unique<HostData>()) {
    h_->dialog = dialog;
    h_->root = root;
    h_->name = templateName;
}
Host::~Host() = default;

QString Host::templateName() const {
    return h_->name;
}
Dialog& Host::dialog() {
    return *h_->dialog;
}

QWidget* Host::findWidget(int id) const {
    if (!h_->root) return nullptr;
    const QString name = QStringLiteral("c%1").arg(id);
    const auto known = [&]() -> QWidget* {
        const auto it = h_->named.constFind(name);
        return it != h_->named.cend() && *it && (*it)->objectName() == name ? it->data() : nullptr;
    };
    if (QWidget* w = known()) return w;
    // The template is walked on the first look-up, and again for a widget made, renamed or
    // gone since the last walk.
    h_->named.clear();
    collectNamed(h_->root, h_->named);
    return known();
}

void Host::refreshAll() {
    for (auto& [id, c] : h_->controls) c->refresh();
    for (auto& [id, r] : h_->radios) r->refresh();
}

namespace {
[[noreturn]] void missing(const Host& h, int id, Kind kind, QWidget* found) {
    std::string what =
        "template " + h.templateName().toStdString() + ": control " + std::to_string(id);
    if (!found) throw TemplateError(what + " (" + kindName(kind) + ") does not exist");
    auto k = kindOf(found);
    throw TemplateError(what + " is a " + (k ? kindName(*k) : "widget of another kind") +
                        ", not a " + kindName(kind));
}
}  // namespace

#define GUI_CONTROL(Type, method, kindValue)                                    \
    Type& Host::method(int id) {                                                \
        auto it = h_->controls.find(id);                                        \
        if (it != h_->controls.end()) {                                         \
            if (auto* t = dynamic_cast<Type*>(it->second.get())) return *t;     \
            missing(*this, id, kindValue, findWidget(id));                      \
        }                                                                       \
        QWidget* w = findWidget(id);                                            \
        if (!w || !kindAccepts(kindValue, w)) missing(*this, id, kindValue, w); \
        auto* c = new Type(*this, id, w);                                       \
        h_->controls[id].reset(c);                                              \
        return *c;                                                              \
    }

GUI_CONTROL(Edit, edit, Kind::Edit)
GUI_CONTROL(Memo, memo, Kind::Memo)
GUI_CONTROL(Label, label, Kind::Label)
GUI_CONTROL(Button, button, Kind::Button)
GUI_CONTROL(Combo, combo, Kind::Combo)
GUI_CONTROL(CheckBox, check, Kind::Check)
GUI_CONTROL(Group, group, Kind::Group)
GUI_CONTROL(DateBox, date, Kind::Date)
GUI_CONTROL(Image, image, Kind::Image)
GUI_CONTROL(Folder, folder, Kind::Folder)
GUI_CONTROL(Browse, browse, Kind::Browse)
#undef GUI_CONTROL

Radio& Host::radio(std::initializer_list<int> ids) {
    if (ids.size() == 0) throw TemplateError("a radio group needs its buttons");
    auto it = h_->radios.find(*ids.begin());
    if (it != h_->radios.end()) return *it->second;
    std::vector<QWidget*> buttons;
    for (int id : ids) {
        QWidget* w = findWidget(id);
        if (!w || !kindAccepts(Kind::Radio, w)) missing(*this, id, Kind::Radio, w);
        buttons.push_back(w);
    }
    auto* r = new Radio(*this, std::vector<int>(ids), buttons);
    h_->radios[*ids.begin()].reset(r);
    return *r;
}

Radio& Host::radio(int firstId) {
    auto it = h_->radios.find(firstId);
    if (it == h_->radios.end())
        throw TemplateError("template " + h_->name.toStdString() + ": radio group " +
                            std::to_string(firstId) + " was not bound with its buttons");
    return *it->second;
}

// ---------------------------------------------------------------- Dialog

Dialog::Dialog(const QString& templateName)
    : Host(this, nullptr, templateName), d_(std::make_unique<DialogData>()) {
    ensureApplication();
    QWidget* root = loadTemplate(templateName, nullptr);
    auto* kd = dynamic_cast<KitDialog*>(root);
    if (!kd) {
        // A template whose root is a plain widget: put it in a dialog of its size.
        kd = new KitDialog();
        kd->setWindowTitle(root->windowTitle());
        root->setParent(kd);
        root->setWindowFlags(Qt::Widget);
        kd->resize(root->size());
    }
    kd->owner = this;
    kd->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The program's dialog font unless the screen gives another: the templates are drawn
    // for it, whatever the desktop's own font.
    kd->setFont(mapFont(Font{}));
    d_->self = this;
    d_->dlg = kd;
    h_->root = kd;
    prepareWidgets(kd);
    if (g_gradient) applyGradient(kd);
}

Dialog::~Dialog() {
    if (d_->open) d_->finish(0);
    h_->controls.clear();
    h_->radios.clear();
    d_->edits.clear();
    delete d_->dlg.data();
}

Dialog& Dialog::title(const QString& caption) {
    d_->dlg->setWindowTitle(caption);
    return *this;
}
QString Dialog::title() const {
    return d_->dlg->windowTitle();
}
Dialog& Dialog::font(const Font& f) {
    d_->dlg->setFont(mapFont(f));
    wrapButtonTexts(d_->dlg);
    return *this;
}
Dialog& Dialog::helpTopic(int topic) {
    d_->help = topic;
    return *this;
}
Dialog& Dialog::rightClickHelp(int topic) {
    d_->rightHelp = topic;
    return *this;
}
Dialog& Dialog::onInit(Action action) {
    d_->onInit = std::move(action);
    return *this;
}
Dialog& Dialog::canClose(Check check) {
    d_->canClose = std::move(check);
    return *this;
}
Timer& Dialog::timer(double seconds, Action action, bool repeat) {
    d_->timers.push_back(TimerSpec{std::make_unique<Timer>(), seconds, std::move(action), repeat});
    TimerSpec& t = d_->timers.back();
    if (d_->open) t.timer->start(t.seconds, t.action, t.repeat);
    return *t.timer;
}

namespace {
// A dialog waits for the user: the normal cursor shows over it even while the program's wait
// cursor is up, which comes back when the dialog ends.
class NormalCursorWhileWaiting {
  public:
    NormalCursorWhileWaiting() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursorWhileWaiting() {
        if (pushed_) QApplication::restoreOverrideCursor();
    }
    NormalCursorWhileWaiting(const NormalCursorWhileWaiting&) = delete;
    NormalCursorWhileWaiting& operator=(const NormalCursorWhileWaiting&) = delete;

  private:
    bool pushed_;
};
}  // namespace

bool Dialog::activate() {
    if (d_->open) return false;
    const NormalCursorWhileWaiting cursor;
    d_->modeless = false;
    d_->start();
    if (d_->open) {
        if (DriverHooks::active()) {
            DriverHooks::runHandler(*this);
            if (d_->open) {
                DriverHooks::problem(
                    QStringLiteral("dialog %1 was left open by its handler").arg(templateName()));
                d_->finish(0);
            }
        } else {
            QEventLoop loop;
            d_->loop = &loop;
            loop.exec(QEventLoop::DialogExec);
            d_->loop = nullptr;
        }
    }
    return d_->result != 0;
}

void Dialog::show() {
    if (d_->open) return;
    d_->modeless = true;
    d_->start();
    if (d_->open && DriverHooks::active()) DriverHooks::runHandler(*this);
}

void Dialog::end(int result) {
    d_->finish(result);
}
int Dialog::result() const {
    return d_->result;
}
bool Dialog::isOpen() const {
    return d_->open;
}
QWidget* Dialog::window() const {
    return d_->dlg;
}

void Dialog::endAll() {
    auto open = openDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) dataOf(**it)->finish(0);
}

int Dialog::openCount() {
    return int(openDialogs().size());
}

void openModeless(const QString& templateName, const std::function<void(Dialog&)>& setup) {
    auto* dlg = new Dialog(templateName);
    bool ok = true;
    runAction([&] {
        ok = false;
        setup(*dlg);
        ok = true;
    });
    if (!ok) {
        delete dlg;
        return;
    }
    dataOf(*dlg)->onFinished = [dlg] { QTimer::singleShot(0, [dlg] { delete dlg; }); };
    dlg->show();
}

}  // namespace gui
