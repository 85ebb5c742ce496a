/*
 * Builds a Qt main window through chained setters and runs it in an event loop of its own until it
 * closes. The setters fill one Impl holding the widgets and the actions; run() shows the frame,
 * queues the init action and blocks. When the frame closes it ends the open dialogs, marks itself
 * closed and calls back to stop the clock timer and quit the loop, and run() then performs the
 * close action. That closed flag is shared by run(), close() and isOpen(), and run() works once
 * per object.
 */
#include "platform/gui/main_window.h"

#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/qt_bridge.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace gui {
namespace {

// A toolbar picture: the program's bitmap when there is one, else a badge of our own with
// the caption's first letters.
QIcon toolIcon(const QString& bitmap, const QString& caption, int size) {
    QPixmap pm = detail::picture(bitmap, size);
    if (!pm.isNull())
        return QIcon(pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap badge(size, size);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the bitmap's name, so a button keeps the same badge colour for as long as
    // the program runs.
    const uint hue = qHash(bitmap) % 360;
    p.setBrush(QColor::fromHsv(int(hue), 120, 200));
    p.setPen(QPen(QColor::fromHsv(int(hue), 160, 120), 1.5));
    // The 1.5 inset on each side keeps the pen's stroke inside the pixmap. At size 32 the square
    // is 29 wide with a corner radius of 6.4.
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 5.0, size / 5.0);
    QString letters;
    // The caption is split at spaces, slashes and dots, and the first two words that begin with a
    // letter give the badge text: "Alta/Baja" gives "AB", "Comenzar ..." gives "C". Skipping empty
    // parts is what makes at(0) valid.
    for (const QString& word :
         caption.split(QRegularExpression(QStringLiteral("[\\s/.]+")), Qt::SkipEmptyParts))
        if (letters.size() < 2 && word.at(0).isLetter()) letters += word.at(0).toUpper();
    QFont f;
    f.setBold(true);
    f.setPixelSize(size * 2 / 5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(badge.rect(), Qt::AlignCenter, letters);
    return QIcon(badge);
}

// Fills itself with the background colour on each repaint, then draws the picture over it at its
// own size. A null picture, as when the file could not be loaded, leaves the plain colour.
class Canvas : public QWidget {
  public:
    QColor background = QColor(6, 63, 96);
    QPixmap picture;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background);
        if (!picture.isNull())
            p.drawPixmap(MainWindow::backgroundPosition(size(), picture.size()), picture);
    }
};

class Frame : public QMainWindow {
  public:
    Action onEscape;
    Action onClosed;
    bool closed = false;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Esc is consumed only when an action is set; otherwise it goes on to Qt's own handling
        // like other keys.
        if (e->key() == Qt::Key_Escape && onEscape) {
            runAction(onEscape);
            return;
        }
        QMainWindow::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The dialogs are told to end before the frame counts as closed. The flag is set before
        // onClosed, so whatever runs once the loop quits already sees the window as closed.
        Dialog::endAll();
        e->accept();
        closed = true;
        if (onClosed) onClosed();
    }
};

}  // namespace

// The raw widget, action and timer pointers belong to the frame through Qt's parent links and die
// with it. The loop pointer refers to a local of run() and is null outside its wait.
struct MainWindow::Impl {
    QPointer<Frame> frame;
    Canvas* canvas = nullptr;
    QToolBar* tools = nullptr;
    QLabel* statusDefault = nullptr;
    QLabel* clock = nullptr;
    QLabel* date = nullptr;
    LockKeysReader lockKeys;          // empty: the platform cannot read them
    std::vector<QLabel*> indicators;  // caps, num, scroll
    QTimer* ticker = nullptr;
    std::vector<QAction*> buttons;
    std::vector<QAction*> menuActions;
    Action init;
    Action closeAction;
    QEventLoop* loop = nullptr;
    bool started = false;
};

MainWindow::MainWindow() : d_(std::make_unique<Impl>()) {
    // Qt needs an application object before the first widget is created, so this comes first.
    detail::ensureApplication();
    d_->frame = new Frame;
    // The frame must outlive its own closing: run() and isOpen() still read its closed flag, and
    // the destructor is what deletes it.
    d_->frame->setAttribute(Qt::WA_DeleteOnClose, false);
    d_->canvas = new Canvas;
    d_->frame->setCentralWidget(d_->canvas);
    setMainWindowForKit(d_->frame);
    d_->frame->onClosed = [this] {
        if (d_->ticker) d_->ticker->stop();
        if (d_->loop) d_->loop->quit();
    };
}

MainWindow::~MainWindow() {
    // Deleting the frame also deletes the timer parented to it, so no tick can reach this object
    // afterwards. The QPointer gives null if the frame is already gone, which delete accepts.
    delete d_->frame.data();
}

MainWindow& MainWindow::title(const QString& caption) {
    d_->frame->setWindowTitle(caption);
    return *this;
}

MainWindow& MainWindow::icon(const QString& bitmapName) {
    const QPixmap pm = detail::picture(bitmapName, 32);
    // When the picture is not found, the window keeps the icon it had.
    if (!pm.isNull()) d_->frame->setWindowIcon(QIcon(pm));
    return *this;
}

MainWindow& MainWindow::font(const Font& f) {
    d_->frame->setFont(detail::mapFont(f));
    return *this;
}

MainWindow& MainWindow::colors(const QColor& text, const QColor& background) {
    d_->canvas->background = background;
    QPalette pal = d_->canvas->palette();
    pal.setColor(QPalette::WindowText, text);
    d_->canvas->setPalette(pal);
    return *this;
}

MainWindow& MainWindow::background(const QString& imagePath) {
    d_->canvas->picture = QPixmap(imagePath);
    d_->canvas->update();
    return *this;
}

// The bar is made on the first call; later calls append to it, and button numbers run on across
// calls.
MainWindow& MainWindow::toolbar(const std::vector<ToolButton>& buttons) {
    if (!d_->tools) {
        d_->tools = d_->frame->addToolBar(QString());
        d_->tools->setMovable(false);
        d_->tools->setFloatable(false);
        d_->tools->setIconSize(QSize(32, 32));
        d_->tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        d_->tools->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    for (const ToolButton& b : buttons) {
        QAction* a = d_->tools->addAction(toolIcon(b.bitmap, b.caption, 32), b.caption);
        a->setIconText(b.caption);  // as written: the button would drop a trailing "..."
        a->setToolTip(b.tooltip);
        a->setStatusTip(b.tooltip);
        // The slot keeps its own copy of the action, because the caller's vector may be gone by
        // the time the button is clicked.
        const Action action = b.action;
        QObject::connect(a, &QAction::triggered, [action] {
            if (action) runAction(action);
        });
        // Separators are not recorded here, so they do not count in the 1-based button numbers.
        d_->buttons.push_back(a);
        if (b.separatorAfter) d_->tools->addSeparator();
    }
    return *this;
}

MainWindow& MainWindow::menus(const std::vector<Menu>& menus) {
    for (const Menu& m : menus) {
        QMenu* menu = d_->frame->menuBar()->addMenu(m.caption);
        for (const MenuItem& item : m.items) {
            if (item.caption.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(toolIcon(item.bitmap, item.caption, 16), item.caption);
            a->setStatusTip(item.prompt);
            const Action action = item.action;
            QObject::connect(a, &QAction::triggered, [action] {
                if (action) runAction(action);
            });
            d_->menuActions.push_back(a);
        }
    }
    return *this;
}

MainWindow& MainWindow::statusBar(const QString& defaultText) {
    QStatusBar* bar = d_->frame->statusBar();
    bar->setSizeGripEnabled(false);
    d_->statusDefault = new QLabel(defaultText);
    d_->statusDefault->setAlignment(Qt::AlignCenter);
    // An ordinary item is covered while a status tip shows, so tool and menu prompts replace the
    // default text for a moment. The permanent widgets added below stay visible at the right.
    bar->addWidget(d_->statusDefault, 1);
    // The keyboard-state indicators, where the platform can read the lock keys: each shows its
    // text, greyed while its key is off.
    d_->lockKeys = lockKeysReader();
    if (d_->lockKeys) {
        const std::pair<const char*, const char*> indicators[] = {
            {"capsLock", "MAYÚS"}, {"numLock", "NÚM"}, {"scrollLock", "DESPL"}};
        for (const auto& [name, text] : indicators) {
            auto* label = new QLabel(QString::fromUtf8(text));
            label->setObjectName(QLatin1String(name));
            label->setEnabled(false);
            bar->addPermanentWidget(label);
            d_->indicators.push_back(label);
        }
    }
    d_->clock = new QLabel;
    d_->date = new QLabel;
    bar->addPermanentWidget(d_->clock);
    bar->addPermanentWidget(d_->date);
    d_->ticker = new QTimer(d_->frame);
    auto tick = [this] {
        d_->clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        d_->date->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
        refreshLockKeys();
    };
    // The first tick is made by hand, after the labels exist, so the clock and date are not blank
    // during the first second.
    tick();
    QObject::connect(d_->ticker, &QTimer::timeout, tick);
    d_->ticker->start(1000);
    return *this;
}

namespace {
class LinkLabel : public QLabel {
  public:
    Action click;

  protected:
    // The action runs on the press itself, not on the release.
    void mousePressEvent(QMouseEvent* e) override {
        if (click) runAction(click);
        QLabel::mousePressEvent(e);
    }
};
}  // namespace

void MainWindow::refreshLockKeys() {
    // Does nothing when the status bar was not set up or the platform has no reader. If a reading
    // fails, keys is empty and the three indicators go grey.
    if (!d_->lockKeys || d_->indicators.size() != 3) return;
    const std::optional<LockKeys> keys = d_->lockKeys();
    const bool on[] = {keys && keys->capsLock, keys && keys->numLock, keys && keys->scrollLock};
    for (size_t i = 0; i < 3; ++i) d_->indicators[i]->setEnabled(on[i]);
}

// Answers from the labels, not the keyboard, so the result is as old as the last refresh.
std::optional<LockKeys> MainWindow::lockIndicators() const {
    if (d_->indicators.size() != 3) return std::nullopt;
    return LockKeys{d_->indicators[0]->isEnabled(), d_->indicators[1]->isEnabled(),
                    d_->indicators[2]->isEnabled()};
}

MainWindow& MainWindow::statusLink(const QString& text, int widthPixels, const QColor& color,
                                   const QString& tooltip, Action click) {
    auto* link = new LinkLabel;
    link->setText(text);
    link->setFixedWidth(widthPixels);
    link->setToolTip(tooltip);
    link->setCursor(Qt::PointingHandCursor);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, color);
    link->setPalette(pal);
    link->click = std::move(click);
    // Permanent items line up in the order they are added, so a link added after statusBar()
    // stands to the right of the date.
    d_->frame->statusBar()->addPermanentWidget(link);
    return *this;
}

MainWindow& MainWindow::onInit(Action action) {
    d_->init = std::move(action);
    return *this;
}

MainWindow& MainWindow::onEscape(Action action) {
    d_->frame->onEscape = std::move(action);
    return *this;
}

MainWindow& MainWindow::onClose(Action action) {
    d_->closeAction = std::move(action);
    return *this;
}

void MainWindow::run() {
    if (d_->started) return;
    d_->started = true;
    QEventLoop loop;
    d_->loop = &loop;
    // Without a window manager "maximised" means nothing: take the screen's free area first.
    if (QScreen* screen = d_->frame->screen()) d_->frame->setGeometry(screen->availableGeometry());
    d_->frame->showMaximized();
    if (d_->init) {
        // A zero timer delays the init action until the loop below is running, so it starts with
        // the window shown and may open dialogs or call close(). The flag is tested again in case
        // the window closed first.
        QTimer::singleShot(0, d_->frame, [this] {
            if (!d_->frame->closed) runAction(d_->init);
        });
    }
    if (!d_->frame->closed) loop.exec();
    // The loop object is about to go out of scope, and the close action must not find a pointer to
    // it.
    d_->loop = nullptr;
    if (d_->closeAction) runAction(d_->closeAction);
}

void MainWindow::close() {
    Dialog::endAll();
    if (d_->frame && !d_->frame->closed) {
        // Close once the dialogs that are ending have unwound.
        QTimer::singleShot(0, d_->frame, [f = d_->frame] {
            if (f && !f->closed) f->close();
        });
        // Before run() there is no loop to quit; the flag makes a later run() skip both the init
        // action and the wait.
        if (!d_->started) d_->frame->closed = true;
    }
}

bool MainWindow::isOpen() const {
    return d_->frame && d_->started && !d_->frame->closed;
}

void MainWindow::raise() {
    if (!d_->frame) return;
    // Raising alone would leave a minimised window minimised, so it is first shown again at full
    // size.
    if (d_->frame->isMinimized()) d_->frame->showMaximized();
    d_->frame->raise();
    d_->frame->activateWindow();
}

QPoint MainWindow::backgroundPosition(QSize window, QSize picture) {
    // Apart from rounding this is 20 pixels above the centre. A window of 1920 by 1000 and a
    // picture of 800 by 600 give row 530 - 300 - 50 = 180 and column 960 - 400 = 560. A picture
    // larger than the window gives negative values, and its edges are cut off.
    const int row = ((window.height() + 60) / 2 - picture.height() / 2) - 50;
    const int column = window.width() / 2 - picture.width() / 2;
    return {column, row};
}

QString MainWindow::statusText() const {
    return d_->statusDefault ? d_->statusDefault->text() : QString();
}

QStringList MainWindow::toolbarCaptions() const {
    QStringList out;
    for (QAction* a : d_->buttons) out << a->text();
    return out;
}

QString MainWindow::toolTip(int button) const {
    if (button < 1 || button > int(d_->buttons.size())) return {};
    return d_->buttons[button - 1]->toolTip();
}

void MainWindow::pressToolButton(int button) {
    if (button >= 1 && button <= int(d_->buttons.size())) d_->buttons[button - 1]->trigger();
}

bool MainWindow::chooseMenuItem(const QString& caption) {
    for (QAction* a : d_->menuActions) {
        // The caption must match exactly, with its "&" and dots, as in "&Salir...". True means the
        // item was found, even if it has no action.
        if (a->text() == caption) {
            a->trigger();
            return true;
        }
    }
    return false;
}

void MainWindow::pressEscape() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Delivered straight to the frame and handled before this returns, so the event can live on
    // the stack.
    QApplication::sendEvent(d_->frame, &e);
}

QWidget* MainWindow::window() const {
    return d_->frame;
}

}  // namespace gui
