// The webcam window, built in code.

#include "platform/camera/capture_window.h"

#include "platform/camera/camera.h"
#include "platform/gui/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace camera {

namespace {

// Shows live camera frames in a window and hands the current one to a caller's capture function.
// openCaptureWindow() obtains a Source, gives it to a new CaptureWindow, and starts it once the
// window is on screen. From then on a timer pulls frames into the view, while the menu, the button
// and the source's failure callback all go through connected_, which decides whether frames are
// read at all. A weak pointer to the window lets openCaptureWindow() and the probe functions find
// it without owning it.
const QString kTitle = QStringLiteral("Capturar Fotografía");
const QString kStart = QStringLiteral("Iniciar Dispositivo de Captura...");
const QString kStop = QStringLiteral("Parar Dispositivo de Captura...");
const QString kCaptureItem = QStringLiteral("Capturar Fotografía...");
const QString kLeave = QStringLiteral("Salir");

const QRect kView(30, 30, 480, 360);
// Under the view, centred on it.
const QRect kButton(125, 400, 250, 33);
// About 15 refreshes a second (1000 / 66).
constexpr int kRefreshMs = 66;

class CaptureWindow final : public QMainWindow {
  public:
    CaptureWindow(QWidget* owner, std::unique_ptr<Source> source, CaptureAction capture)
        : QMainWindow(owner, Qt::Window), source_(std::move(source)), capture_(std::move(capture)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(kTitle);
        QMenu* menu = menuBar()->addMenu(QStringLiteral("&Opciones"));
        start_ = menu->addAction(kStart, [this] { connectCamera(); });
        stop_ = menu->addAction(kStop, [this] { disconnectCamera(); });
        menu->addSeparator();
        captureItem_ = menu->addAction(kCaptureItem, [this] { captureFrame(); });
        menu->addSeparator();
        menu->addAction(kLeave, [this] { close(); });

        auto* area = new QWidget(this);
        // QRect::right() and bottom() name the last pixel inside, hence the + 1: the width is 509
        // + 1 + 30 = 540 and the height 432 + 1 + 15 = 448.
        area->setFixedSize(kView.right() + 1 + kView.left(), kButton.bottom() + 1 + 15);
        view_ = new QLabel(area);
        view_->setGeometry(kView);
        view_->setStyleSheet(QStringLiteral("background: black"));
        view_->setAlignment(Qt::AlignCenter);
        button_ = new QPushButton(kTitle, area);
        button_->setGeometry(kButton);
        QObject::connect(button_, &QPushButton::clicked, [this] { captureFrame(); });
        setCentralWidget(area);

        refresh_.setInterval(kRefreshMs);
        QObject::connect(&refresh_, &QTimer::timeout, [this] { refreshView(); });
        // The camera is stopped and the controls switched before the message, so the window
        // already shows the disconnected state when it appears.
        source_->failed = [this](const QString& reason) {
            source_->stop();
            setConnected(false);
            gui::msgAlert(failureText(reason), gui::kAttentionTitle);
        };
        setConnected(false);
    }

    // The callback captures this, so it is cleared before stop(): a failure reported while
    // stopping must not reach a window being destroyed.
    ~CaptureWindow() override {
        refresh_.stop();
        source_->failed = nullptr;
        source_->stop();
    }

    // Centres on the available area of the owner's screen, not on the owner itself. adjustSize()
    // comes first because the position is worked out from the final width and height.
    void centre() {
        adjustSize();
        const QWidget* over = parentWidget();
        const QRect area = over && over->screen() ? over->screen()->availableGeometry()
                           : screen()             ? screen()->availableGeometry()
                                                  : QRect(0, 0, 1024, 768);
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // A failed start leaves connected_ false and the start item enabled, so it can be tried again.
    void connectCamera() {
        if (connected_) return;
        QString reason;
        if (!source_->start(reason)) {
            gui::msgAlert(failureText(reason), gui::kAttentionTitle);
            return;
        }
        setConnected(true);
        // Draws at once instead of waiting for the first timer tick.
        refreshView();
    }

    void disconnectCamera() {
        if (!connected_) return;
        source_->stop();
        setConnected(false);
    }

    // Passes on the source's frame at its own size, not the scaled picture in the view.
    void captureFrame() {
        if (!connected_) return;
        const QImage frame = source_->frame();
        if (frame.isNull()) {
            gui::msgAlert(QStringLiteral("La cámara todavía no ha enviado ninguna imagen. "
                                         "Intente capturar nuevamente."),
                          gui::kAttentionTitle);
            return;
        }
        // With no capture function, or when it returns false, the window stays open for another
        // try.
        if (capture_ && capture_(frame)) close();
    }

    // Stretches the frame to exactly 480 x 360 without keeping its proportions: 1280 x 720 is
    // scaled by 0.375 across and 0.5 down. A null frame leaves the black background.
    void refreshView() {
        const QImage frame = connected_ ? source_->frame() : QImage();
        if (frame.isNull()) {
            view_->clear();
            return;
        }
        view_->setPixmap(QPixmap::fromImage(
            frame.scaled(kView.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }

    QMenu* menu() const { return menuBar()->actions().value(0)->menu(); }
    QLabel* view() const { return view_; }
    QPushButton* button() const { return button_; }

  protected:
    // Stops the camera on closing, since WA_DeleteOnClose destroys the window only later, from the
    // event loop.
    void closeEvent(QCloseEvent* e) override {
        disconnectCamera();
        QMainWindow::closeEvent(e);
    }

  private:
    static QString failureText(const QString& reason) {
        QString text = QStringLiteral("No se pudo conectar la cámara.");
        if (!reason.trimmed().isEmpty()) text += QStringLiteral("\r\n") + reason.trimmed();
        return text;
    }

    // Keeps the flag, menu items, button and timer in step; it does not touch the source, which
    // callers start or stop first.
    void setConnected(bool on) {
        connected_ = on;
        start_->setEnabled(!on);
        stop_->setEnabled(on);
        captureItem_->setEnabled(on);
        button_->setEnabled(on);
        if (on) {
            refresh_.start();
        } else {
            refresh_.stop();
            view_->clear();
        }
    }

    std::unique_ptr<Source> source_;
    CaptureAction capture_;
    bool connected_ = false;
    QAction* start_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* captureItem_ = nullptr;
    QLabel* view_ = nullptr;
    QPushButton* button_ = nullptr;
    QTimer refresh_;
};

// The QPointer turns null by itself when the window is destroyed, whether by closing or along with
// its owner.
QPointer<CaptureWindow>& openWindow() {
    static QPointer<CaptureWindow> w;
    return w;
}

// Finds a menu item by its exact caption, trailing dots included; null when there is no window or
// no match.
QAction* item(const QString& caption) {
    CaptureWindow* w = openWindow();
    if (!w) return nullptr;
    for (QAction* a : w->menu()->actions())
        if (!a->isSeparator() && a->text() == caption) return a;
    return nullptr;
}

}  // namespace

bool openCaptureWindow(QWidget* owner, CaptureAction capture) {
    // One capture window at a time: a second request brings the open one forward.
    if (CaptureWindow* open = openWindow(); open && open->isVisible()) {
        // The open window keeps the capture function it was created with; the one passed now is
        // dropped.
        open->raise();
        open->activateWindow();
        return true;
    }
    std::unique_ptr<Source> source = openCamera();
    if (!source) {
        gui::msgAlert(QStringLiteral("No se encontró ninguna cámara conectada al equipo."),
                      gui::kAttentionTitle);
        return false;
    }
    // Not leaked: the window deletes itself on close, or goes with its owner.
    auto* w = new CaptureWindow(owner, std::move(source), std::move(capture));
    openWindow() = w;
    w->centre();
    w->show();
    // The result is true even if this start fails, because the window is open by then.
    w->connectCamera();
    return true;
}

namespace probe {

// A closed window may still await deletion, so visibility is checked as well as the pointer.
bool isOpen() {
    CaptureWindow* w = openWindow();
    return w && w->isVisible();
}

QString title() {
    CaptureWindow* w = openWindow();
    return w ? w->windowTitle() : QString();
}

// Gives six entries, the third and fifth empty for the separators.
QStringList menuItems() {
    QStringList items;
    if (CaptureWindow* w = openWindow())
        for (QAction* a : w->menu()->actions()) items << (a->isSeparator() ? QString() : a->text());
    return items;
}

bool menuEnabled(const QString& caption) {
    QAction* a = item(caption);
    return a && a->isEnabled();
}

void choose(const QString& caption) {
    if (QAction* a = item(caption); a && a->isEnabled()) a->trigger();
}

bool buttonEnabled() {
    CaptureWindow* w = openWindow();
    return w && w->button()->isEnabled();
}

void pressButton() {
    if (CaptureWindow* w = openWindow(); w && w->button()->isEnabled()) w->button()->click();
}

void refresh() {
    if (CaptureWindow* w = openWindow()) w->refreshView();
}

// A null image when no window exists or the view has been cleared; otherwise the 480 x 360 scaled
// picture.
QImage view() {
    CaptureWindow* w = openWindow();
    return w ? w->view()->pixmap().toImage() : QImage();
}

// Relative to the window's central area, so the menu bar's height does not count.
QRect viewGeometry() {
    CaptureWindow* w = openWindow();
    return w ? w->view()->geometry() : QRect();
}

QRect buttonGeometry() {
    CaptureWindow* w = openWindow();
    return w ? w->button()->geometry() : QRect();
}

}  // namespace probe

}  // namespace camera
