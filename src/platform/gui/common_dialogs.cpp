/*
 * Builds the notice, the wait box and the about box. The notice and the about box fill the
 * numbered controls of a declared dialog, attach handlers that refer to locals, and then call
 * activate(). The wait box is a QDialog that paints itself; its caller's work runs inside
 * WAITERO(), so pending events are processed by hand around that work and at each change of
 * message.
 */
#include "platform/gui/common_dialogs.h"

#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace gui {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

// Numbers and kinds of the controls that MENSAJE() asks the dialog for; a control used there is
// listed here under the same number and kind.
const DeclareControls kMensaje(QStringLiteral("MENSAJE"), {{100, Kind::Image},
                                                           {101, Kind::Label},
                                                           {102, Kind::Button},
                                                           {104, Kind::Label}});
const DeclareControls kAcerca(QStringLiteral("ACERCA"), {{110, Kind::Image},
                                                         {17, Kind::Label},
                                                         {111, Kind::Button},
                                                         {112, Kind::Label}});

}  // namespace

void MENSAJE(const QString& title, const QString& text) {
    Dialog dlg(QStringLiteral("MENSAJE"));
    dlg.font({QStringLiteral("Monotype Corsiva"), 22});
    dlg.image(100).picture(QStringLiteral("AVISO"));
    dlg.label(104).setText(title).color(kRed).font(
        {QStringLiteral("Monotype Corsiva"), 18, false, false, true});
    dlg.label(101)
        .setText(text)
        .color(kNavy)
        .align(Align::Center)
        .font({QStringLiteral("Monotype Corsiva"), 22});
    dlg.button(102).onClick([&] { dlg.end(); });
    dlg.activate();
}

// ---------------------------------------------------------------- WAITERO

namespace {

class WaitDialog : public QDialog, public WaitBox {
  public:
    WaitDialog(QWidget* parent, const QString& message, const QString& bitmap, const QString& title)
        : QDialog(parent, title.isEmpty() ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog),
          message_(message) {
        // Set before anything is measured, because the width and height below come from this font.
        setFont(detail::mapFont({QStringLiteral("Tahoma"), 12}));
        if (!title.isEmpty()) setWindowTitle(title);
        picture_ = detail::picture(bitmap, 24);
        const QFontMetrics fm(font());
        // At least 1, because widthInColumns() divides by it.
        charWidth_ = std::max(1, fm.averageCharWidth());
        // One column more than the text: 20 characters at 7 pixels each give 21 * 7 = 147 pixels,
        // and widthInColumns() returns 21.
        const int columns = int(message.size()) + 1;
        setFixedSize(columns * charWidth_, 3 * fm.height());
        // Read once, so the box keeps its background even if the gradient is switched while it
        // shows.
        gradient_ = gradientOn();
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    }
    bool isVisible() const override { return QDialog::isVisible(); }
    QString message() const override { return message_; }
    void setMessage(const QString& message) override {
        message_ = message;
        // update() only queues a repaint, and the caller's action is keeping the event loop from
        // running, so the events are processed here for the new text to appear.
        update();
        detail::processEvents();
    }
    int widthInColumns() const override { return width() / charWidth_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (gradient_) {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(199, 216, 237));
            g.setColorAt(1, QColor(237, 242, 248));
            p.fillRect(rect(), g);
        } else {
            p.fillRect(rect(), palette().window());
        }
        p.setPen(QPen(QColor(90, 90, 90)));
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without
        // the -1 its right and bottom edges would fall outside the box.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!picture_.isNull()) p.drawPixmap(15, 8, picture_);
        p.setPen(Qt::black);
        const QFontMetrics fm(font());
        p.drawText(QRect(0, 18, width(), fm.height() + 4), Qt::AlignHCenter | Qt::AlignTop,
                   message_);
    }

  private:
    QString message_;
    QPixmap picture_;
    int charWidth_ = 7;
    bool gradient_ = false;
};

}  // namespace

void WAITERO(const QString& message, const std::function<void(WaitBox&)>& action,
             const QString& bitmap, const QString& title) {
    detail::ensureApplication();
    // Switched on before the box is built, since its constructor reads the flag. The inner block
    // destroys the box before noGradient() ends it.
    DARKGRAD();
    {
        QWidget* parent = detail::topWindow();
        WaitDialog box(parent, message, bitmap.isEmpty() ? QStringLiteral("ESPERE") : bitmap,
                       title);
        // Centred on the parent window, else on the free area of the screen, else on an assumed
        // area of 1024 by 768.
        QRect area =
            parent ? parent->frameGeometry()
                   : (box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 1024, 768));
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
        detail::DriverHooks::wait(title, message);
        box.show();
        box.raise();
        detail::processEvents();
        // An exception from the action is shown by runAction() and goes no further, so the box is
        // still hidden and the gradient still ended after a failure.
        runAction([&] { action(box); });
        box.hide();
        detail::processEvents();
    }
    noGradient();
}

// ---------------------------------------------------------------- ACERCA

void ACERCA(const AboutInfo& info) {
    Dialog dlg(QStringLiteral("ACERCA"));
    dlg.font({QStringLiteral("Tahoma"), 11}).helpTopic(12).rightClickHelp(12);
    dlg.image(110).picture(QStringLiteral("ACERCADE"));
    dlg.label(17).setText(QStringLiteral("Versión: ") + info.version +
                          QStringLiteral("  -  © Zorvex ") + QString::number(info.year));
    // The e-mail link only when there is an address to write to.
    dlg.label(112)
        .color(QColor(0, 0, 255))
        .handCursor()
        .onClick([&] { openMail(info.contactAddress.trimmed()); })
        .show(!info.contactAddress.trimmed().isEmpty());
    dlg.button(111).onClick([&] {
        if (activity()) dlg.end();
    });
    // The click handlers refer to `dlg` and `info`, so both must live until this returns.
    dlg.activate();
}

void ENVIARMAIL(const QString&, const QString&) {}

}  // namespace gui
