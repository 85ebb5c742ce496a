#pragma once

#include "platform/gui/messages.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// The test driver. While a Driver lives, the kit shows no message box or picker and the
// clock is manual: a dialog that opens runs the handler registered for its template name
// (inside its activate()), message boxes and pickers take their answers from queues, and
// everything shown is recorded in order.
//
//   gui::Driver drv;
//   drv.on("ACCESO", [](gui::Screen& s) { s.type(10, "12345678"); s.leave(10); s.press(30); });
//   drv.answerYes();
//   bool ok = accounts::ACCESO();
//   EXPECT_EQ(drv.messages().at(0).title, "Información");
namespace gui {

class Dialog;
class Host;

struct Message {
    MsgKind kind;
    QString title;
    QString text;
    QStringList buttons;  // Choice only
};

class BrowseProbe;

// The open dialog (or one page of its folder) as the handler drives it. Controls are found by
// number; driving a control that is missing, disabled or hidden is recorded as a problem.
class Screen {
  public:
    QString name() const;  // the template's name
    Dialog& dialog();
    Screen page(int folderId, int page);

    // Focuses the control and types: "\n" is Enter, "\t" is Tab, "\b" is Backspace. Keys go to
    // whatever control has the focus, so a field that passes the focus on passes the rest to the
    // next one.
    void type(int id, const QString& keys);
    void typeKeys(const QString& keys);  // to the control that has the focus
    // Pastes `text` from the clipboard into the control (Ctrl+V), line breaks and all (an edit
    // field, of one line, takes them as blanks).
    void paste(int id, const QString& text);
    // To the control that has the focus; with Shift, Shift is pressed alone first, as a
    // keyboard does (capitals typed by type() and typeKeys() come the same way).
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void leave(int id);  // Tab out of the control
    void press(int id);  // a button, as a mouse would
    void click(int id);  // a label's click
    // A mouse click on the control whatever its state: a user can click a disabled or greyed
    // control, which must then do nothing.
    void clickAnyway(int id);
    // A mouse click inside the control at `fraction` of its width from its left edge (0 to 1),
    // halfway down: a click past the text typed in a field.
    void clickAt(int id, double fraction);
    void choose(int id, int index);  // combo, 1-based
    void select(int radioButtonId);  // the radio button with that number
    void check(int id, bool on);
    void setDate(int id, const QDate& date);
    void rightClick();
    // A right-click on the control and the item of its own menu with that caption ("Pegar",
    // "Cortar", "Borrar", "Deshacer"); a missing or greyed item is recorded as a problem.
    void menu(int id, const QString& item);
    // What the clipboard holds from now on (for "Pegar" and Ctrl+V).
    void setClipboard(const QString& text);
    // A middle-click on the control with `text` selected elsewhere on the desktop.
    void pasteSelection(int id, const QString& text);
    // `text` dragged from another program and dropped on the middle of the control.
    void drop(int id, const QString& text);
    // Text the input method composes and hands to the control with the focus.
    void inputMethod(const QString& committed);
    // The mouse wheel turned over the control without a click: notches up (positive) or down.
    // Only the pointer is there: the focus stays where it is. Unless the control takes it, the
    // wheel goes on to the controls it lies in, as the desktop sends it.
    void wheel(int id, int notches);
    void close();  // Esc

    QString text(int id) const;  // what the control shows
    QColor textColor(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    bool focused(int id) const;
    int focusedId() const;  // number of the control with the focus, 0 when none
    bool isOpen() const;
    QString title() const;

    BrowseProbe browse(int id);
    void advance(double seconds);  // the clock (fires due timers)

    Screen(Dialog* dialog, Host* host);

  private:
    QWidget* need(int id, const char* what) const;
    QWidget* focusOn(int id, const char* what) const;
    Dialog* dialog_;
    Host* host_;
    QWidget* folder_ = nullptr;  // for a page: its folder, shown at the page when driven
    int page_ = 0;
};

class BrowseProbe {
  public:
    int rows() const;
    int columns() const;
    QString header(int column) const;
    QString cell(int row, int column) const;  // the text the row is painted with
    QColor color(int row, int column) const;  // the text colour it is painted with
    QColor background(int row, int column) const;
    bool columnHidden(int column) const;
    int current() const;
    void select(int row);
    void enter();  // Enter on the current row
    void doubleClick(int row);
    void doubleClick(int row, int column);  // on that cell
    void click(int row, int column);        // a single click on that cell
    void clickHeader(int column);
    QString picture(int row, int column) const;  // the bitmap's name, empty for none
    void escape();
    // Scrolls sideways so that `column` is the first scrolled column in view.
    void scrollToColumn(int column);
    // Where `column` is drawn, in pixels from the browse's left edge (as the user sees it).
    int columnX(int column) const;
    int frozenColumns() const;
    // The headers and cells of the shown columns that are not seen whole in the browse's font:
    // a header longer than its column, or a word of a cell's text longer than the column's
    // room for text. "column 3 header \"F.Aprob.\" needs 70 px, has 65"; empty when all are.
    QStringList cutTexts() const;
    // The cells of the shown columns whose text, wrapped into its column's room for text, needs
    // more lines than its row's height shows: "column 0 (\"C.Conocimiento\") row 0 needs 75 px
    // high, has 50"; empty when every cell is seen to its last line.
    QStringList cutLines() const;
    // Paints the browse and gives the colour of the pixel at (x, y) of its viewport.
    QColor pixel(int x, int y) const;
    // True when any pixel of the cell's painted rectangle has the given colour.
    bool cellHasColor(int row, int column, const QColor& c) const;
    // The browse as painted (its frozen columns included); `throughStyle` draws every cell
    // through the style, as the plain cells looked before they were drawn on their own.
    QImage image(bool throughStyle = false) const;
    // Where the row is painted in image(): the viewport's width, the row's height; empty when
    // the row is out of view.
    QRect rowArea(int row) const;
    QWidget* widget() const { return w_; }

    explicit BrowseProbe(QWidget* w) : w_(w) {}

  private:
    QWidget* w_;
};

class Driver {
  public:
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    static Driver* current();

    // The handler for every opening of a template; once() handlers are used first, in order.
    void on(const QString& templateName, std::function<void(Screen&)> handler);
    void once(const QString& templateName, std::function<void(Screen&)> handler);

    // Answers to message boxes asking something (Yes/No, choice), in order.
    void answerYes();
    void answerNo();
    void answer(int button);  // Choice: 1-based, 0 = closed
    // Answers to file and folder pickers, in order; an empty text cancels.
    void pick(const QString& path);
    // From now on no program opens what is handed to the desktop (it is still recorded), as on
    // a desktop without a program for the file.
    void noProgramOpens();

    // Called with every message box as it is shown, before its answer is taken: a test's look
    // at what stands while the box waits.
    void watchMessages(std::function<void(const Message&)> watcher);

    const QList<Message>& messages() const;
    QStringList dialogs() const;  // names of the dialogs opened, in order
    QStringList events() const;   // dialogs and messages in order: "dialog NAME",
                                  // "Alert|Atención|text", "help 4", "open PATH", "beep"
    QStringList opened() const;   // what was handed to the desktop to open
    QList<int> helpTopics() const;
    int beeps() const;
    QStringList problems() const;  // unanswered questions, dialogs left open, bad drives
    void clear();

    // Kit side (not for tests).
    struct Impl;
    Impl* impl() { return d_; }

  private:
    Impl* d_;
};

}  // namespace gui
