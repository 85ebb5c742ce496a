#pragma once

#include "platform/gui/clock.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class QWidget;

namespace gui {

using Action = std::function<void()>;
using Check = std::function<bool()>;

inline QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

enum class Align { Left, Right, Center };

// A font named by its Windows face; the kit maps it to a free face of the same metrics
// (Tahoma, Courier New -> Liberation Mono, Calibri -> Carlito, Monotype Corsiva -> an italic
// serif). The height is in pixels, as the templates give it.
struct Font {
    QString face = QStringLiteral("Tahoma");
    int pixels = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The kinds of control a template holds (see templateControls()).
enum class Kind {
    Edit,
    Memo,
    Label,
    Button,
    Combo,
    Check,
    Radio,
    Group,
    Date,
    Image,
    Folder,
    Browse
};
const char* kindName(Kind kind);

// A control the code binds is missing from its template or is of another kind.
class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Dialog;
class Host;
class Browse;
class Control;
namespace detail {
struct ControlData;
struct HostData;
struct DialogData;
ControlData* dataOfControl(Control& c);
DialogData* dataOf(Dialog& d);
}  // namespace detail

// What every control can do. Setters return the control itself so they chain.
class Control {
  public:
    virtual ~Control();
    void setEnabled(bool on);
    void setVisible(bool on);
    bool isEnabled() const;
    bool isVisible() const;
    bool hasFocus() const;
    void focus();
    void setToolTip(const QString& text);
    // Shows the bound value again (after the code changed the variable).
    virtual void refresh() {}
    int id() const;
    Kind kind() const;
    QWidget* widget() const;  // for the kit and the few Qt-level windows only

  protected:
    Control(Host& host, int id, Kind kind, QWidget* w);
    Host& host_;
    std::unique_ptr<detail::ControlData> c_;
    friend class Host;
    friend detail::ControlData* detail::dataOfControl(Control& c);
};

template <class Self>
class ControlT : public Control {
  public:
    Self& enable(bool on = true) {
        setEnabled(on);
        return self();
    }
    Self& disable() {
        setEnabled(false);
        return self();
    }
    Self& show(bool on = true) {
        setVisible(on);
        return self();
    }
    Self& hide() {
        setVisible(false);
        return self();
    }
    Self& tooltip(const QString& text) {
        setToolTip(text);
        return self();
    }
    Self& redraw() {
        refresh();
        return self();
    }

  protected:
    using Control::Control;
    Self& self() { return static_cast<Self&>(*this); }
};

// An edit field bound to a variable. Pictures: "99999999" (digits), "99-99-9999" (a date),
// "99.99", "9.9"; "@!" turns letters to upper case, "@K" lets the first key replace the
// content; they combine as "@K 99". Typing the last position, or Enter, passes the focus to
// the next control. A decimal picture takes the comma as the decimal mark as it takes the
// point, and thousands marks ("1.500,50"), and keeps the focus however much is typed (more
// decimals may follow). In a number field (a decimal picture, or digits bound to a number or
// with "@K") a key it cannot take (a digit or a decimal too many, a letter) leaves it as it
// was, with a message naming the field. On leaving, a number that cannot be read keeps the
// focus with its message, then the check runs (a failing check keeps the focus here; buttons
// marked cancel() are exempt), then the leave handler.
class Edit : public ControlT<Edit> {
  public:
    Edit& bind(QString& text);
    Edit& bind(int& number);
    Edit& bind(QDate& date);  // "99-99-9999" unless a picture is given; empty date = blanks
    // A number of the caller's own, shown right-aligned (the first key typed replaces it):
    // `get` gives the text to show, `set` takes what was typed.
    Edit& bindNumber(std::function<QString()> get, std::function<void(const QString&)> set);
    Edit& picture(const QString& picture);
    Edit& maxLength(int chars);
    Edit& password();   // typed characters hidden
    Edit& lowerCase();  // typed letters turned to lower case
    // Typed characters the field refuses, each with a message naming the field and `why`.
    Edit& refuseKeys(const QString& chars, const QString& why);
    Edit& align(Align a);
    Edit& readOnly(bool on = true);
    Edit& font(const Font& f);
    Edit& color(const QColor& text, const QColor& background = QColor());
    Edit& valid(Check check);
    Edit& onLostFocus(Action action);
    Edit& onChange(Action action);  // after every change of the text by the user
    Edit& onFocus(Action action);   // each time the field gets the focus

    QString text() const;  // as shown, with the picture's fixed characters
    void setText(const QString& text);
    // Nothing typed in it: no character but blanks in its editable positions (a date field
    // typed all zeros, "00-00-0000", is the empty date too).
    bool isBlank() const;
    void refresh() override;
    class Widget;

  private:
    friend class Host;
    Edit(Host& host, int id, QWidget* w);
    void writeBack();
};

// A multi-line memo. Its value holds line breaks as "\r\n".
class Memo : public ControlT<Memo> {
  public:
    Memo& bind(QString& text);
    Memo& readOnly(bool on = true);
    // The characters the value may hold, a line break counting as its two ("\r\n"): a key
    // past it is refused with a beep, a paste past it with a message naming the field.
    Memo& maxLength(int chars);
    Memo& color(const QColor& text, const QColor& background = QColor());
    Memo& font(const Font& f);
    Memo& onChange(Action action);
    // Shows the end of the text (the last lines of a conversation).
    Memo& scrollToEnd();
    bool atEnd() const;
    QString text() const;  // "\r\n" line breaks
    void setText(const QString& text);
    void refresh() override;

  private:
    friend class Host;
    Memo(Host& host, int id, QWidget* w);
};

// A fixed text. bind() makes refresh() show the variable's (or the function's) current text.
class Label : public ControlT<Label> {
  public:
    Label& bind(const QString& text);
    Label& bind(QString&&) = delete;  // a temporary would not outlive the label
    Label& bind(std::function<QString()> text);
    Label& setText(const QString& text);
    Label& color(const QColor& text, const QColor& background = QColor());
    Label& font(const Font& f);
    Label& align(Align a);
    Label& handCursor();
    Label& onClick(Action action);
    QString text() const;
    void refresh() override;

  private:
    friend class Host;
    Label(Host& host, int id, QWidget* w);
};

// A push button or a bitmap button. picture() names a bitmap of the program's resources (or
// an icon of the desktop's theme); when neither exists the button shows its text instead.
class Button : public ControlT<Button> {
  public:
    Button& onClick(Action action);
    // Exempt from the checks of edit fields: the check of the field being left does not run
    // when the focus moves to this button (a cancel or exit button).
    Button& cancel();
    Button& picture(const QString& bitmapName);
    Button& setText(const QString& caption);
    QString text() const;

  private:
    friend class Host;
    Button(Host& host, int id, QWidget* w);
};

// A drop-down list bound to a 1-based index; 0 means no choice.
class Combo : public ControlT<Combo> {
  public:
    Combo& items(const QStringList& items);
    Combo& bind(int& index);
    Combo& onChange(Action action);
    Combo& onLostFocus(Action action);
    Combo& font(const Font& f);
    Combo& color(const QColor& text, const QColor& background = QColor());
    int value() const;
    void setValue(int index);
    QString text() const;  // the text of the current item, empty for no choice
    QStringList itemTexts() const;
    void refresh() override;

  private:
    friend class Host;
    Combo(Host& host, int id, QWidget* w);
};

class CheckBox : public ControlT<CheckBox> {
  public:
    CheckBox& bind(bool& value);
    CheckBox& onChange(Action action);
    CheckBox& setText(const QString& caption);
    CheckBox& color(const QColor& text);
    bool value() const;
    void setValue(bool on);
    void refresh() override;

  private:
    friend class Host;
    CheckBox(Host& host, int id, QWidget* w);
};

// A group of radio buttons, addressed by its first button's number; bound to a 1-based
// item number, 0 when none is selected.
class Radio : public ControlT<Radio> {
  public:
    Radio& bind(int& item);
    Radio& onChange(Action action);
    Radio& setItemText(int item, const QString& text);
    int value() const;
    void setValue(int item);  // 0 clears the selection
    int count() const;
    void refresh() override;

  private:
    friend class Host;
    Radio(Host& host, const std::vector<int>& ids, std::vector<QWidget*> buttons);
    std::vector<QWidget*> buttons_;
};

class Group : public ControlT<Group> {
  public:
    Group& setText(const QString& caption);
    QString text() const;

  private:
    friend class Host;
    Group(Host& host, int id, QWidget* w);
};

// A date picker that can hold the empty date.
class DateBox : public ControlT<DateBox> {
  public:
    DateBox& bind(QDate& date);
    DateBox& onChange(Action action);
    QDate value() const;
    void setValue(const QDate& date);
    void refresh() override;

  private:
    friend class Host;
    DateBox(Host& host, int id, QWidget* w);
};

// A picture: a JPEG or BMP file, bytes of one, or a bitmap of the program's resources.
class Image : public ControlT<Image> {
  public:
    bool loadFile(const QString& path);
    bool loadBytes(const QByteArray& bytes);
    Image& picture(const QString& bitmapName);
    // Fills the control exactly, whatever the picture's proportions; without it the picture
    // keeps its aspect ratio and is only ever scaled down.
    Image& stretch(bool on = true);
    void clear();
    bool isEmpty() const;
    bool isAnimated() const;  // an animated GIF playing

  private:
    friend class Host;
    Image(Host& host, int id, QWidget* w);
};

// The controls of a template, addressed by number. A dialog is a host; so is every page of
// a tabbed folder, since numbers repeat across pages. Asking twice for the same number gives
// the same control. A number missing from the template, or of another kind, throws
// TemplateError.
class Host {
  public:
    virtual ~Host();
    Edit& edit(int id);
    Memo& memo(int id);
    Label& label(int id);
    Button& button(int id);
    Combo& combo(int id);
    CheckBox& check(int id);
    Radio& radio(std::initializer_list<int> ids);  // all the group's buttons, in order
    Radio& radio(int firstId);                     // a group bound before
    Group& group(int id);
    DateBox& date(int id);
    Image& image(int id);
    class Folder& folder(int id);
    Browse& browse(int id);

    // The template's name (a page's own template name for pages).
    QString templateName() const;
    Dialog& dialog();
    void refreshAll();
    QWidget* findWidget(int id) const;  // any control of the template by number, or null

  protected:
    Host(Dialog* dialog, QWidget* root, const QString& templateName);
    std::unique_ptr<detail::HostData> h_;
    friend class Control;
    friend class Dialog;
    friend class Folder;
    friend struct detail::DialogData;
};

// A page of a tabbed folder: a template of its own inside the dialog.
class Page : public Host {
  public:
    int number() const { return number_; }

  private:
    friend class Folder;
    Page(Dialog* dialog, QWidget* root, const QString& templateName, int number)
        : Host(dialog, root, templateName), number_(number) {}
    int number_;
};

// A tabbed folder; each page is loaded from its own template.
class Folder : public ControlT<Folder> {
  public:
    struct PageSpec {
        QString caption;
        QString templateName;
    };
    Folder& pages(const std::vector<PageSpec>& pages);
    Page& page(int number);  // 1-based
    int pageCount() const;
    int current() const;  // 1-based
    void setCurrent(int number);
    Folder& onChange(Action action);

  private:
    friend class Host;
    Folder(Host& host, int id, QWidget* w);
    std::vector<std::unique_ptr<Page>> pages_;
};

// A modal (window-modal) dialog loaded from resources/dialogs/<name>.ui.
class Dialog : public Host {
  public:
    explicit Dialog(const QString& templateName);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    Dialog& title(const QString& caption);
    QString title() const;
    Dialog& font(const Font& f);
    Dialog& helpTopic(int topic);       // F1
    Dialog& rightClickHelp(int topic);  // a right-click on the dialog
    Dialog& onInit(Action action);      // runs once the dialog is visible
    // Asked before Esc or the close box close the dialog; false keeps it open.
    Dialog& canClose(Check check);
    // A timer that lives while the dialog is open.
    Timer& timer(double seconds, Action action, bool repeat = false);

    // Shows the dialog and waits until it ends. True when ended by end() with a result other
    // than 0; false when cancelled (Esc, the close box, cancel(), endAll()).
    bool activate();
    // Shows the dialog without blocking; the Dialog object must outlive it (see openModeless).
    void show();
    void end(int result = 1);
    void cancel() { end(0); }
    int result() const;
    bool isOpen() const;

    // Ends every open dialog at once (a program-wide close): each activate() returns false.
    static void endAll();
    // How many of the kit's dialogs are open now.
    static int openCount();

    QWidget* window() const;  // for the kit and the few Qt-level windows only

  private:
    std::unique_ptr<detail::DialogData> d_;
    friend struct detail::DialogData;
    friend detail::DialogData* detail::dataOf(Dialog& d);
    friend class Host;
    friend class Control;
};

// A dialog that does not block its opener: `setup` binds it; it stays alive until closed.
void openModeless(const QString& templateName, const std::function<void(Dialog&)>& setup);

// Templates compiled into the program.
QStringList templateNames();
// The numbered controls of a template and their kinds (numbers of radio buttons included).
std::map<int, Kind> templateControls(const QString& templateName);

// The controls a screen binds, declared beside the screen so that a test can check every
// template against its code: static const gui::DeclareControls k("ACCESO", {{10, Kind::Edit}}).
struct DeclaredControl {
    int id;
    Kind kind;
};
// Declared controls by template.
using DeclaredTemplates = std::map<QString, std::vector<DeclaredControl>>;
class DeclareControls {
  public:
    DeclareControls(const QString& templateName, std::initializer_list<DeclaredControl> controls);
    // Declarations built from tables that must not be built during static initialisation (they
    // use other files' constants): `source` is called once, when the declarations are first
    // asked for, and its templates are added to the others.
    explicit DeclareControls(std::function<DeclaredTemplates()> source);
};
DeclaredTemplates declaredControls();
// Checks every declared template: one line per missing or mismatched control.
QStringList checkDeclaredControls();

}  // namespace gui
