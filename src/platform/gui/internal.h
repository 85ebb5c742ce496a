#pragma once

// Kit internals: shared by the kit's sources, never included by screens.

#include "base/typed_number.h"
#include "platform/gui/browse.h"
#include "platform/gui/desktop.h"
#include "platform/gui/dialog.h"
#include "platform/gui/driver.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <deque>
#include <map>
#include <optional>

class QAbstractButton;
class QEventLoop;
class QMenu;

namespace gui::detail {

void ensureApplication();
QFont mapFont(const Font& f);
Qt::Alignment qtAlign(Align a);
std::optional<Kind> kindOf(const QWidget* w);
bool kindAccepts(Kind wanted, const QWidget* w);
QPixmap picture(const QString& name, int size = 0);  // empty when there is none
QWidget* topWindow();  // the window new dialogs and boxes are modal to
QString crlfToLf(QString s);
QString lfToCrlf(QString s);
void activateForDriver(QWidget* w);
void prepareWidgets(QWidget* root);
// A button's picture: the picture alone, without the caption; false when there is none.
bool showPicture(QAbstractButton* b, const QString& bitmapName);
// The caption of a button as written (a wrapped check box shows it in lines).
QString buttonText(const QAbstractButton* b);
void setButtonText(QAbstractButton* b, const QString& caption);
// Check boxes and radio buttons marked wordWrap in their template show their caption in as
// many lines as their width needs (after a change of font, again).
void wrapButtonTexts(QWidget* root);
void focusQuietly(Dialog& d, QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason);
void processEvents();

// A key that only changes what the next key means (Shift, Ctrl, Alt, the lock keys): pressed
// alone it types nothing and moves nothing.
inline bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
            return true;
        default:
            return false;
    }
}

// The shared database keeps text in latin1 (Windows-1252) columns: text typed, pasted or dropped
// into a field with characters outside it is refused there, with a message naming each of them
// and the field by the label the screen shows beside it. True when `text` was refused.
bool refuseCharactersNotHeld(QWidget* field, const QString& text);
// The desktop's selection, which the middle button pastes; false when there is none to paste.
bool desktopSelection(QString* text);
// A field's own menu, at the pointer (the test driver chooses its item instead).
void showFieldMenu(QMenu* menu, const QPoint& globalPos);
// The caption of the label the screen shows for `field`: its buddy, else the nearest label on
// its left in the same line, else the nearest one just above it; empty when there is none.
QString fieldLabel(QWidget* field);

// Typed dates ("99-99-9999"). A date is whole only with a four-digit year, or a two-digit one
// read in the hundred years from 1980; a year of one or three digits, a blank between digits or
// a day the calendar does not have gives the invalid date.
inline constexpr QStringView kDatePicture = u"99-99-9999";
inline constexpr QStringView kBlankDate = u"  -  -    ";
QDate parseTypedDate(const QString& text);
QString typedDateText(const QDate& d);  // the blank date for the empty one
// Nothing typed: blanks (or zeros) only. The only text that means "no date".
bool typedDateBlank(const QString& text);
// Something was typed and it cannot be read as a date.
bool typedDateUnreadable(const QString& text);
// The one message for a typed date that cannot be read, naming the field by its label.
void refuseUnreadableDate(QWidget* field);

// The browse widget. Its cells' colours (text, background, selection, alternate rows) are the
// cells' own and stay off the widget's palette: a palette set on the view would be copied into
// its scroll bars and header, which would then no longer share the style's drawn pictures with
// every other window and would be drawn afresh each time.
class TableWidget : public QTableView {
  public:
    explicit TableWidget(QWidget* parent = nullptr) : QTableView(parent) {}
    // The palette the cells are drawn with; the view's background takes it too.
    void setCellPalette(const QPalette& p);
    const QPalette& cellPalette() const;

  protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;

  private:
    std::optional<QPalette> cells_;
};

// The memo widget: the characters of the shared database only.
class MemoWidget : public QPlainTextEdit {
  public:
    explicit MemoWidget(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    // The characters the memo's value may hold (a line break counts as its two, "\r\n");
    // 0 for no limit.
    int maxChars = 0;
    // True (with a beep, or for a paste a message naming the field) when putting `inserted` in
    // place of the selection would pass the limit.
    bool refuseBeyondLimit(const QString& inserted, bool pasted);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// The edit field widget: pictures, first-key replace, focus passing, leave checks.
class EditWidget : public QLineEdit {
  public:
    explicit EditWidget(QWidget* parent = nullptr);
    QString tmpl;  // editable positions: 9 # A N X ! ; others are fixed
    bool upper = false;
    bool lower = false;
    bool clearFirst = false;
    bool numeric = false;  // bound to a number: the first key clears, shown right-aligned
    int maxChars = 0;
    bool firstKeyPending = false;
    std::function<void()> edited;     // after every change by the user
    std::function<void()> left;       // the focus left for another control of the dialog
    std::function<void()> entered;    // the field got the focus
    std::function<bool()> leavingTo;  // true when the leave must be checked

    void setTemplate(const QString& t);
    void setFixedText(const QString& value);  // fills the template (or the free text)
    QString blankTemplate() const;
    // A picture of digits with one decimal point ("99999.99", "#####.##"): typed as a number.
    bool decimalPicture() const;
    // The text as the value it holds: for a decimal picture the number read from what was
    // typed, right-aligned before the point; otherwise the text itself.
    QString value() const;
    QString decimalText(const QString& integerDigits, const QString& decimalDigits,
                        bool negative) const;
    static bool editable(QChar t);
    static bool accepts(QChar t, QChar c);
    int nextEditable(int from) const;
    int prevEditable(int from) const;
    void passFocus();
    // The last position typed: on to the next control that takes text, or stay, the field's
    // leave checks run as if it had been left.
    void passFocusToText();
    // Text that comes other than from the keys (pasted, dropped, from the input method) is typed
    // as one key holding it: the same checks, picture and write-back as typing.
    void typeText(const QString& text);
    void deleteSelection();  // as Delete over the selection

    // A field that holds a number: a decimal picture, or a picture of digits bound to a number
    // or whose first key replaces it. A key it cannot take leaves it as it was and says why. A
    // decimal picture is typed freely ("1.500,50"), keeps the focus however much is typed (more
    // decimals may follow) and shows the number in the picture once left.
    bool holdsNumber() const;
    base::NumberRoom numberRoom() const;
    // A decimal picture's typed text shown as the number it reads as. False when it cannot be
    // read; with `sayWhy`, a message naming the field tells why.
    bool settleNumber(bool sayWhy);
    // Characters the field refuses with the reason (a mark scale without decimals).
    QString refusedChars;
    QString refusedWhy;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QMenu* fieldMenu();
    void caretForDrop(const QPoint& at);  // where text dropped or middle-clicked at `at` goes
    int keyDepth = 0;                     // inside a key's handling, which reports its own changes
    void typeNumber(const QString& typed);
    void continueNumber(QString& buf, int& pos) const;
    bool refusesKey(const QString& typed);
    void refuseKey(const QString& why);
    QString numberShown(base::Decimal n) const;
    QString marks() const;  // a value the picture cannot show
};

class KitDialog : public QDialog {
  public:
    explicit KitDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    Dialog* owner = nullptr;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// Loads a template: a dialog (root QDialog, created as KitDialog) or a page (root QWidget).
QWidget* loadTemplate(const QString& name, QWidget* parent);

struct ControlData {
    int id = 0;
    Kind kind = Kind::Label;
    QPointer<QWidget> w;
    std::vector<QPointer<QWidget>> more;  // the other buttons of a radio group
    // Edit
    std::function<QString()> getText;
    std::function<void(const QString&)> setText;
    Check check;
    Action lostFocus, change;
    std::optional<QString> checkedInPlace;  // the text the leave checks ran on, focus kept
    // Label
    std::function<QString()> labelText;
    Action click;
    // Button
    bool exempt = false;
    // Combo / check / radio / date
    int* boundInt = nullptr;
    bool* boundBool = nullptr;
    QDate* boundDate = nullptr;
    QString* boundText = nullptr;
    bool updating = false;
    // Image
    QPixmap pixmap;
    bool stretch = false;
};

struct HostData {
    Dialog* dialog = nullptr;
    QPointer<QWidget> root;
    QString name;
    std::map<int, std::unique_ptr<Control>> controls;
    std::map<int, std::unique_ptr<Radio>> radios;
    // The template's named widgets, found in one walk the first time a control is asked for.
    QHash<QString, QPointer<QWidget>> named;
};

struct TimerSpec {
    std::unique_ptr<Timer> timer;
    double seconds;
    Action action;
    bool repeat;
};

struct DialogData {
    Dialog* self = nullptr;
    QPointer<KitDialog> dlg;
    bool open = false;
    bool modeless = false;
    int result = 0;
    Action onInit;
    Check canClose;
    int help = -1;
    int rightHelp = -1;
    std::vector<TimerSpec> timers;
    QEventLoop* loop = nullptr;
    QPointer<EditWidget> pendingLeave;
    QPointer<EditWidget> failed;
    QString failedText;             // what the failed field held when its check failed
    QPointer<QWidget> refusedDate;  // a picker holding a typed date it refused
    std::map<EditWidget*, ControlData*> edits;
    bool refocusing = false;
    std::function<void()> onFinished;

    void start();        // shows, starts timers, runs onInit
    void finish(int r);  // ends the dialog
    void scheduleLeave(EditWidget* e);
    bool flushLeave();          // runs a pending leave; false when a check failed
    bool exemptTarget() const;  // the focus moved to a cancel button
    // Before a button acts: a date field of the dialog (on any page) holding a typed date it
    // cannot read is shown, refused with its message and given the focus; true when one was.
    bool refuseUnreadableDates();
};

std::vector<Dialog*>& openDialogs();
DialogData* dataOf(Dialog& d);

// Driver side.
struct DriverHooks {
    static bool active();
    static int message(MsgKind kind, const QString& title, const QString& text,
                       const QStringList& buttons);
    static QString pick(const QString& what);
    static bool opened(const QString& what);  // false: no program opens it
    static void help(int topic);
    static void beep();
    static void wait(const QString& title, const QString& message);
    static void dialog(const QString& name);
    static void runHandler(Dialog& d);
    static void problem(const QString& text);
    static void menu(QMenu* menu);         // chooses the item the test asked for
    static bool selection(QString* text);  // the desktop's selection the test set
};

}  // namespace gui::detail
