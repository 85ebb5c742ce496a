/*
 * Shows a recorded job in a window with a menu, a tool bar, thumbnails and one or two page
 * controls, and sends it to a printer, a PDF or the mail program. What is shown lives in state_:
 * commands, keys, wheel and scroll bars change it, then sync() copies it to the widgets, and the
 * page controls paint from it. The widgets and the printer are kept in Parts. RPREVIEW() opens the
 * window and, for a modal job, waits until it is destroyed, unless a PreviewRecorder is active,
 * which gets the window instead and has it closed.
 */
#include "platform/print/preview_window.h"

#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"
#include "platform/gui/messages.h"
#include "platform/print/output.h"
#include "platform/print/render.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <optional>

namespace print {

namespace {

// The preview's own texts, by role.
struct Texts {
    QString status = QStringLiteral("Vista previa de impresión");
    QString fileMenu = QStringLiteral("&Archivo");
    QString viewMenu = QStringLiteral("&Ver");
    QString pagePrefix = QStringLiteral("Página ");
    QString factorMenu = QStringLiteral("&Vista");
    QString factorMessage = QStringLiteral("Elegir el tamaño de la página ampliada");
};
const Texts kTexts;

// The bar's buttons and the menu's items: prompt (tooltip without "&"), status message, picture.
struct Command {
    QString prompt;
    QString message;
    QString picture;
};
// These values index kCommands as well as Parts::buttons and Parts::items, so the order must match
// the table below, and a new command also needs larger arrays in Parts.
enum CommandId { kTop, kPrev, kNext, kBottom, kZoom, kUnzoom, kTwoPages, kOnePage, kPrint, kExit };
const Command kCommands[] = {
    {QStringLiteral("&Primera página"), QStringLiteral("Ir a la primera página"),
     QStringLiteral("TOP")},
    {QStringLiteral("Página &anterior"), QStringLiteral("Ir a la página anterior"),
     QStringLiteral("PREVIOUS")},
    {QStringLiteral("Página &siguiente"), QStringLiteral("Ir a la página siguiente"),
     QStringLiteral("NEXT")},
    {QStringLiteral("Ú&ltima página"), QStringLiteral("Ir a la última página"),
     QStringLiteral("BOTTOM")},
    {QStringLiteral("&Zoom"), QStringLiteral("Ampliar la página"), QStringLiteral("ZOOM")},
    {QStringLiteral("&Reducir"), QStringLiteral("Ver la página entera"), QStringLiteral("UNZOOM")},
    {QStringLiteral("&Dos páginas"), QStringLiteral("Ver dos páginas"),
     QStringLiteral("TWO_PAGES")},
    {QStringLiteral("&Una página"), QStringLiteral("Ver una página"), QStringLiteral("ONE_PAGE")},
    {QStringLiteral("&Imprimir"), QStringLiteral("Imprimir el documento"),
     QStringLiteral("PRINTER")},
    {QStringLiteral("&Salir"), QStringLiteral("Cerrar la vista previa"), QStringLiteral("EXIT")},
};
const Command& command(CommandId id) {
    return kCommands[id];
}
// The "&" marks a menu's shortcut letter and would show up as text in a tooltip: "&Zoom" becomes
// "Zoom".
QString tooltipOf(const Command& c) {
    return QString(c.prompt).remove(u'&');
}

// The entry at index i stands for factor i + 1; addViewFields() and sync() both convert that way.
const QStringList kFactorTexts = {
    QStringLiteral("100 %"), QStringLiteral("110 %"), QStringLiteral("120 %"),
    QStringLiteral("130 %"), QStringLiteral("140 %"), QStringLiteral("150 %"),
    QStringLiteral("160 %"), QStringLiteral("170 %"), QStringLiteral("180 %"),
    QStringLiteral("190 %"), QStringLiteral("200 %")};

// The bar's and the menu's pictures, from the program's table of pictures.
QIcon pictureOf(const QString& name) {
    return QIcon(gui::detail::picture(name, 20));
}

void alertPrinting(const QString& text) {
    gui::msgAlert(text, QStringLiteral("Error de Impresión"));
}

// The magnifier cursor over the pages.
QCursor lupaCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(QPointF(16, 16), QPointF(28, 28));
    // The hot spot (10, 10) is the centre of the lens, whose circle spans 2 to 18 in both
    // directions.
    return QCursor(pm, 10, 10);
}

// Actions other than single and page steps, such as dragging, count as Thumb, for which the slider
// position passed along matters.
ScrollMove scrollMoveOf(int sliderAction) {
    switch (sliderAction) {
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollMove::LineBack;
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollMove::LineForward;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollMove::PageBack;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollMove::PageForward;
        default:
            return ScrollMove::Thumb;
    }
}

// Holds the open windows without owning them: the constructor adds a window and the destructor
// takes it out. The list is created on first use.
std::vector<TPreview*>& registry() {
    static std::vector<TPreview*> list;
    return list;
}

const QColor kAreaColour(192, 192, 192);

// Keys without a counterpart give nullopt, which lets PageControl pass them on to its parents.
std::optional<PreviewKey> keyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Home:
            return PreviewKey::Home;
        case Qt::Key_End:
            return PreviewKey::End;
        case Qt::Key_PageUp:
            return PreviewKey::PageUp;
        case Qt::Key_PageDown:
            return PreviewKey::PageDown;
        case Qt::Key_Up:
            return PreviewKey::Up;
        case Qt::Key_Down:
            return PreviewKey::Down;
        case Qt::Key_Left:
            return PreviewKey::Left;
        case Qt::Key_Right:
            return PreviewKey::Right;
        default:
            return std::nullopt;
    }
}

// One page control: draws its page (whole, or enlarged in the zoom view at the state's origin)
// and passes the mouse and the keys to the window.
class PageControl : public QWidget {
  public:
    // `owner` must outlive the control, which reads the job and the view state from it at each
    // paint. `number` is 1 for the left or single control and 2 for the right one.
    PageControl(TPreview* owner, int number, QWidget* parent)
        : QWidget(parent), owner_(owner), number_(number) {
        setCursor(lupaCursor());
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(false);
        // Moves must arrive with no button held too, because such a move is what closes the
        // magnifier.
        setMouseTracking(true);
    }
    int page = 0;  // 0: nothing to show

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (page < 1) return p.fillRect(rect(), kAreaColour);
        // Page numbers start at 1 and the vector at 0.
        const Page& pg = owner_->job().pages[size_t(page - 1)];
        const QSizeF size = pg.size();
        const PreviewState& st = owner_->state();
        if (st.zoom() && number_ == 1) {
            // The enlarged page is `factor` times as wide as the control. With factor 2 and a
            // control 800 wide, an A4 portrait page is drawn about 1600 by 2263.
            const double scale = st.factor() * width() / size.width();
            const QSizeF drawn = size * scale;
            // The origin counts tenths of the part that does not fit: 5 with 1600 drawn in 800
            // shifts the page by 400. The lower limit of 0 keeps a page that fits from being
            // shifted.
            const double x = st.origin().x() / 10.0 * std::max(0.0, drawn.width() - width());
            const double y = st.origin().y() / 10.0 * std::max(0.0, drawn.height() - height());
            p.fillRect(rect(), Qt::white);
            paintPageInto(p, pg, QRectF(QPointF(-x, -y), drawn));
            return;
        }
        // The whole page in its own proportions, on white, centred in the control.
        const double scale = std::min(width() / size.width(), height() / size.height());
        const QSizeF drawn = size * scale;
        const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2),
                            drawn);
        p.fillRect(rect(), kAreaColour);
        p.fillRect(target, Qt::white);
        paintPageInto(p, pg, target);
        p.setPen(Qt::black);
        // A one-pixel outline reaches one pixel past its rectangle on the right and at the bottom,
        // so the rectangle is shrunk to keep the frame on the page.
        p.drawRect(target.adjusted(0, 0, -1, -1));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_->SetOrg(number_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The right button opens the magnifier at this point; whichever button is pressed, the
        // control then takes the focus so that keys reach it.
        if (e->button() == Qt::RightButton) owner_->Lupa(number_, e->position().toPoint());
        setFocus();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!owner_->magnifier()) return;
        // With the right button held the magnifier follows the mouse. The first move without it
        // closes the magnifier, so the release itself need do nothing.
        if (e->buttons() & Qt::RightButton)
            owner_->Lupa(number_, e->position().toPoint());
        else
            owner_->closeLupa();
    }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent* e) override {
        // The first control alone reacts to the wheel, and a purely horizontal turn has no
        // vertical delta to act on.
        if (number_ != 1 || e->angleDelta().y() == 0) return;
        owner_->CheckMouseWheel(e->angleDelta().y() > 0, e->buttons() & Qt::MiddleButton);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const auto k = keyOf(e->key());
        // The second control leaves all keys to the base class, as the first does with keys that
        // keyOf() does not know. That is how Escape travels up to the window.
        if (number_ == 1 && k) {
            owner_->CheckKey(*k);
            return;
        }
        QWidget::keyPressEvent(e);
    }

  private:
    TPreview* owner_;
    int number_;
};

// The page area: the page controls and the scroll bars of the zoom view.
class PageArea : public QWidget {
  public:
    explicit PageArea(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kAreaColour);
        setPalette(pal);
        setMinimumWidth(80);
        // The bars belong to no layout: sync() shows, hides and places them.
        vbar = new QScrollBar(Qt::Vertical, this);
        hbar = new QScrollBar(Qt::Horizontal, this);
        vbar->hide();
        hbar->hide();
    }
    QScrollBar* vbar;
    QScrollBar* hbar;
    // Empty until buildPageArea() sets it, hence the test before the call.
    std::function<void()> resized;

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (resized) resized();
    }
};

}  // namespace

// The widgets belong to their Qt parents and the raw pointers merely refer to them; the printer is
// owned here.
struct TPreview::Parts {
    QToolButton* buttons[10] = {};
    QAction* items[10] = {};
    QList<QAction*> factorItems;
    QComboBox* factor = nullptr;
    QLabel* pageLabel = nullptr;
    QLineEdit* pageEntry = nullptr;
    QComboBox* printers = nullptr;
    QListWidget* thumbs = nullptr;
    PageArea* area = nullptr;
    PageControl* meta1 = nullptr;
    PageControl* meta2 = nullptr;
    QLabel* status = nullptr;
    // The magnifier label has no parent and deletes itself when closed, so a QPointer is needed to
    // notice that it is gone.
    QPointer<QLabel> lupa;
    // The whole page drawn once for the magnifier, which then shows cut-outs of it; lupaControl is
    // the control it was opened over, 0 for none.
    QImage lupaWork;
    int lupaControl = 0;
    std::unique_ptr<QPrinter> printer;
    QString chosenPrinter;
    // Set while sync() writes to the widgets, so that signals and resizes caused by that do not
    // act as user input or start a nested sync().
    bool syncing = false;
};

TPreview::TPreview(Job job, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      job_(std::move(job)),
      state_([&] {
          // Reads job_ and not the parameter, which has been moved from by now. job_ must
          // therefore be declared ahead of state_ in the class.
          std::vector<QSize> sizes;
          for (const Page& p : job_.pages) sizes.push_back(p.size());
          return sizes;
      }()),
      d_(std::make_unique<Parts>()) {
    registry().push_back(this);
    // The window deletes itself after closing, so a pointer kept elsewhere needs a guard such as
    // the QPointer in RPREVIEW().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(job_.document);
    setWindowIcon(QApplication::windowIcon());
    setFont(gui::detail::mapFont({QStringLiteral("Tahoma"), 11}));

    // The printers: the chosen one starts as the system's default, which is never changed.
    d_->chosenPrinter = QPrinterInfo::defaultPrinterName();
    d_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!d_->chosenPrinter.isEmpty()) d_->printer->setPrinterName(d_->chosenPrinter);

    buildMenu();
    auto* bar = addToolBar(QStringLiteral("bar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addCommandButtons(bar);
    addViewFields(bar);
    addPrinterFields(bar);
    d_->status = new QLabel(QStringLiteral("  ") + kTexts.status, this);
    statusBar()->addWidget(d_->status, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setHandleWidth(4);
    split->setChildrenCollapsible(false);
    split->addWidget(buildThumbnails(split));
    split->addWidget(buildPageArea(split));
    split->setStretchFactor(1, 1);
    // The list is as wide as a thumbnail and 50 pixels.
    const bool anyWide = std::any_of(job_.pages.begin(), job_.pages.end(),
                                     [](const Page& p) { return p.landscape(); });
    // One landscape page is enough to widen the list from 130 to 150 pixels.
    split->setSizes({(anyWide ? 100 : 80) + 50, 10000});
    connect(split, &QSplitter::splitterMoved, this, [this] { sync(); });
    setCentralWidget(split);
    resize(1000, 700);
    // Comes last because sync() uses the menu items, buttons, view fields, thumbnails and page
    // area without testing that they exist.
    sync();
}

void TPreview::buildMenu() {
    const auto makeItem = [&](CommandId id, const std::function<void()>& action) {
        const Command& c = command(id);
        auto* a = new QAction(pictureOf(c.picture), c.prompt, this);
        a->setStatusTip(c.message);
        // The action is captured by copy: the parameter is a reference that ends with makeItem(),
        // while the connection lives on.
        connect(a, &QAction::triggered, this, [action] { gui::runAction(action); });
        d_->items[id] = a;
        return a;
    };
    QMenu* file = menuBar()->addMenu(kTexts.fileMenu);
    file->addAction(makeItem(kPrint, [this] { PrintPage(); }));
    file->addSeparator();
    file->addAction(makeItem(kExit, [this] { close(); }));
    QMenu* view = menuBar()->addMenu(kTexts.viewMenu);
    view->addAction(makeItem(kTop, [this] { TopPage(); }));
    view->addAction(makeItem(kPrev, [this] { PrevPage(); }));
    view->addAction(makeItem(kNext, [this] { NextPage(); }));
    view->addAction(makeItem(kBottom, [this] { BottomPage(); }));
    view->addSeparator();
    // Both zoom items run the same toggle; sync() enables or disables each of them from the view
    // state. The two items for one and two pages work alike.
    view->addAction(makeItem(kZoom, [this] { Zoom(); }));
    view->addAction(makeItem(kUnzoom, [this] { Zoom(); }));
    QMenu* factors = view->addMenu(kTexts.factorMenu);
    factors->menuAction()->setStatusTip(kTexts.factorMessage);
    for (int n = 1; n <= PreviewState::kFactorItems; ++n) {
        auto* a = factors->addAction(QStringLiteral("&%1").arg(n));
        a->setCheckable(true);
        a->setStatusTip(QStringLiteral("Vista %1").arg(n));
        // `n` is captured by value, so each item keeps its own factor after the loop.
        connect(a, &QAction::triggered, this, [this, n] { SetFactor(n); });
        d_->factorItems << a;
    }
    view->addSeparator();
    view->addAction(makeItem(kTwoPages, [this] { TwoPages(); }));
    view->addAction(makeItem(kOnePage, [this] { TwoPages(); }));
}

void TPreview::addCommandButtons(QToolBar* bar) {
    const int side = QFontMetrics(QApplication::font()).height() > 16 ? 30 : 26;
    const auto addButton = [&](CommandId id, bool gap, const std::function<void()>& action) {
        if (gap) bar->addSeparator();
        const Command& c = command(id);
        auto* b = new QToolButton(bar);
        b->setIcon(pictureOf(c.picture));
        b->setToolTip(tooltipOf(c));
        b->setStatusTip(c.message);
        b->setFixedSize(side, side);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [action] { gui::runAction(action); });
        bar->addWidget(b);
        // kOnePage gets no button, so its slot stays null; code that walks this array must allow
        // for that.
        d_->buttons[id] = b;
    };
    addButton(kTop, false, [this] { TopPage(); });
    addButton(kPrev, false, [this] { PrevPage(); });
    addButton(kNext, false, [this] { NextPage(); });
    addButton(kBottom, false, [this] { BottomPage(); });
    addButton(kUnzoom, true, [this] { ZoomOut(); });
    addButton(kZoom, false, [this] { ZoomIn(); });
    addButton(kTwoPages, false, [this] { TwoPages(); });
    addButton(kPrint, true, [this] { PrintPage(); });
    addButton(kExit, true, [this] { close(); });
}

void TPreview::addViewFields(QToolBar* bar) {
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Vista: "), bar));
    d_->factor = new QComboBox(bar);
    d_->factor->addItems(kFactorTexts);
    d_->factor->setFixedWidth(75);
    // `activated` reports choices by the user alone, so the setCurrentIndex() in sync() does not
    // come back here as a new factor.
    connect(d_->factor, &QComboBox::activated, this, [this](int index) { SetFactor(index + 1); });
    bar->addWidget(d_->factor);
    d_->pageLabel = new QLabel(bar);
    d_->pageLabel->setMinimumWidth(110);
    d_->pageLabel->setContentsMargins(10, 0, 10, 0);
    bar->addWidget(d_->pageLabel);
    bar->addWidget(new QLabel(QStringLiteral("Ir a página: "), bar));
    d_->pageEntry = new QLineEdit(bar);
    d_->pageEntry->setFixedWidth(45);
    d_->pageEntry->setValidator(new QIntValidator(0, 999999, d_->pageEntry));
    // A digit count of 0 or less leaves the length unlimited.
    if (const int digits = state_.pageEntryDigits(); digits > 0)
        d_->pageEntry->setMaxLength(digits);
    connect(d_->pageEntry, &QLineEdit::editingFinished, this, [this] { pageEntered(); });
    bar->addWidget(d_->pageEntry);
}

// The page typed into "Ir a página": shown when it is one, else refused with the entry kept in
// focus.
void TPreview::pageEntered() {
    if (d_->syncing) return;
    const int wanted = d_->pageEntry->text().toInt();
    // editingFinished also comes when the field loses the focus, even with nothing typed. Without
    // this test, merely leaving the field would run GoPage() and pull the focus to the page.
    if (wanted == state_.page()) return;
    // On refusal GoPage() has already put the current page number back into the field. The focus
    // is set from the event loop, once the focus change in progress is over, and the QPointer
    // covers a window closed in between.
    if (!GoPage(wanted))
        QTimer::singleShot(0, d_->pageEntry, [e = QPointer<QLineEdit>(d_->pageEntry)] {
            if (e) e->setFocus();
        });
}

void TPreview::addPrinterFields(QToolBar* bar) {
    d_->printers = new QComboBox(bar);
    d_->printers->setMinimumWidth(175);
    // The number of entries also tells PrintPrv() whether a printer is installed.
    d_->printers->addItems(QPrinterInfo::availablePrinterNames());
    d_->printers->setCurrentText(d_->chosenPrinter);
    connect(d_->printers, &QComboBox::activated, this,
            [this](int index) { ChangePrinter(d_->printers->itemText(index)); });
    bar->addWidget(d_->printers);
    const auto addTextButton = [&](const QString& text, const std::function<void()>& action) {
        auto* b = new QPushButton(text, bar);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [action] { gui::runAction(action); });
        bar->addWidget(b);
    };
    addTextButton(QStringLiteral("&Propiedades"), [this] { PrinterProperties(); });
    addTextButton(QStringLiteral("&Enviar PDF"), [this] { SaveAs(); });
    addTextButton(QStringLiteral("&E-Mail"), [this] { SendEmail(); });
}

// Row i shows page i + 1, a relation that the click handler and sync() rely on. The pictures are
// made once here, for all pages, so a long job takes longer to open.
QWidget* TPreview::buildThumbnails(QWidget* parent) {
    d_->thumbs = new QListWidget(parent);
    d_->thumbs->setViewMode(QListView::IconMode);
    d_->thumbs->setFlow(QListView::TopToBottom);
    d_->thumbs->setWrapping(false);
    d_->thumbs->setMovement(QListView::Static);
    // Large enough for both shapes of thumbnail, 80 by 100 and 100 by 80.
    d_->thumbs->setIconSize(QSize(100, 100));
    d_->thumbs->setSpacing(6);
    d_->thumbs->setMinimumWidth(130);
    for (size_t i = 0; i < job_.pages.size(); ++i) {
        const Page& page = job_.pages[i];
        const bool portrait = page.size().width() <= page.size().height();
        const QPixmap pic =
            portrait ? CREATE_MINIPAGE(page, 80, 100) : CREATE_MINIPAGE(page, 100, 80);
        d_->thumbs->addItem(new QListWidgetItem(QIcon(pic), QString::number(i + 1)));
    }
    // itemClicked comes from the mouse and not from setCurrentRow(), so the selection made by
    // sync() does not trigger a page change.
    connect(d_->thumbs, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (d_->syncing) return;
        GoPage(d_->thumbs->row(item) + 1);
    });
    return d_->thumbs;
}

QWidget* TPreview::buildPageArea(QWidget* parent) {
    d_->area = new PageArea(parent);
    d_->meta1 = new PageControl(this, 1, d_->area);
    d_->meta2 = new PageControl(this, 2, d_->area);
    // Set after both page controls exist, since a resize runs sync(), which uses them.
    d_->area->resized = [this] { sync(); };
    connect(d_->area->vbar, &QScrollBar::actionTriggered, this, [this](int action) {
        if (d_->syncing) return;
        // At this signal Qt has moved sliderPosition but not yet the value, so the position is the
        // one to read.
        state_.scrollV(scrollMoveOf(action), d_->area->vbar->sliderPosition());
        // Qt sets the bar's value from the slider position after this signal. Running sync() later
        // lets the position held in the state win.
        QTimer::singleShot(0, this, [this] { sync(); });
    });
    connect(d_->area->hbar, &QScrollBar::actionTriggered, this, [this](int action) {
        if (d_->syncing) return;
        state_.scrollH(scrollMoveOf(action), d_->area->hbar->sliderPosition());
        QTimer::singleShot(0, this, [this] { sync(); });
    });
    return d_->area;
}

TPreview::~TPreview() {
    // The magnifier is a top-level label without a parent, so destroying the window would not take
    // it along.
    closeLupa();
    auto& list = registry();
    // Keeps openPreviews() from handing out a pointer to a destroyed window.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TPreview::refused() {
    gui::beep();
}

// Copies the state to the widgets and never the other way, so it may be called after any change
// and also after a refused one. Moving or showing widgets here can resize the page area, which
// calls back in; the flag ends that nested call at once.
void TPreview::sync() {
    if (d_->syncing) return;
    d_->syncing = true;
    const PreviewState& st = state_;
    d_->pageLabel->setText(st.pageLabel(kTexts.pagePrefix));
    d_->pageEntry->setText(QString::number(st.page()));
    // Pictures, prompts and enabled items, all from the view state.
    const Command& zoomCmd = command(st.zoom() ? kUnzoom : kZoom);
    d_->buttons[kZoom]->setIcon(pictureOf(st.zoomButtonPicture()));
    d_->buttons[kZoom]->setToolTip(tooltipOf(zoomCmd));
    d_->buttons[kZoom]->setStatusTip(zoomCmd.message);
    const Command& twoCmd = command(st.twoPages() ? kOnePage : kTwoPages);
    // One button serves both directions: its picture and prompt change with the view, while its
    // click always runs the same toggle.
    d_->buttons[kTwoPages]->setIcon(pictureOf(st.twoPagesButtonPicture()));
    d_->buttons[kTwoPages]->setToolTip(tooltipOf(twoCmd));
    d_->buttons[kTwoPages]->setStatusTip(twoCmd.message);
    d_->items[kZoom]->setEnabled(st.zoomItemEnabled());
    d_->items[kUnzoom]->setEnabled(st.unzoomItemEnabled());
    d_->items[kTwoPages]->setEnabled(st.twoPagesItemEnabled());
    d_->items[kOnePage]->setEnabled(st.onePageItemEnabled());
    // Clicking a checkable item flips its own mark, so all marks are set again from the state to
    // leave just the matching one checked.
    for (int n = 1; n <= d_->factorItems.size(); ++n)
        d_->factorItems[n - 1]->setChecked(st.checkedFactorItem() == n);
    d_->factor->setCurrentIndex(st.factor() - 1);
    if (d_->thumbs->currentRow() != st.page() - 1) d_->thumbs->setCurrentRow(st.page() - 1);

    // Scroll bars and page geometry.
    const auto setBar = [](QScrollBar* bar, const ScrollBar& s) {
        bar->setVisible(s.hasRange());
        // A hidden bar keeps its old range and value; they are set again when it returns.
        if (!s.hasRange()) return;
        // The range must come before the value, because setValue() clips to the range in force.
        // The page step is a tenth of the range but at least 1: a maximum of 5 would otherwise
        // give 0.
        bar->setRange(1, s.max);
        bar->setPageStep(std::max(1, s.max / 10));
        bar->setValue(s.pos);
    };
    setBar(d_->area->vbar, st.vbar());
    setBar(d_->area->hbar, st.hbar());
    // Taken from the size hint because a bar that has not been shown yet has no meaningful width.
    const int thick = d_->area->vbar->sizeHint().width();
    // A visible bar takes its thickness from the pages: an area 800 wide with a 16-pixel bar
    // leaves 784. The horizontal bar is then W wide, which leaves the corner between the bars
    // free.
    const int W = d_->area->width() - (st.vbar().hasRange() ? thick : 0);
    const int H = d_->area->height() - (st.hbar().hasRange() ? thick : 0);
    d_->area->vbar->setGeometry(W, 0, thick, H);
    d_->area->hbar->setGeometry(0, H, W, thick);
    // While the window is minimised or has no room, the controls keep their last page and
    // geometry; a later resize brings them up to date.
    if (!isMinimized() && W > 0 && H > 0) {
        const PreviewGeometry g = st.geometry(W, H);
        d_->meta1->setGeometry(g.page1);
        d_->meta1->page = st.page();
        d_->meta2->setVisible(st.twoPages());
        if (st.twoPages()) d_->meta2->setGeometry(g.page2);
        // A number below 1 makes the control paint just the background.
        d_->meta2->page = st.rightPage();
        d_->meta1->update();
        d_->meta2->update();
    }
    // Has to be reached on each pass that set the flag: an early return above would block all
    // later updates.
    d_->syncing = false;
}

void TPreview::TopPage() {
    // The state reports whether the move was possible. If not, there is a beep and nothing is
    // redrawn; the next three commands follow the same pattern.
    state_.topPage() ? sync() : refused();
}
void TPreview::PrevPage() {
    state_.prevPage() ? sync() : refused();
}
void TPreview::NextPage() {
    state_.nextPage() ? sync() : refused();
}
void TPreview::BottomPage() {
    state_.bottomPage() ? sync() : refused();
}
bool TPreview::GoPage(int page) {
    // Even a refused page needs sync(), since the typed number has to be replaced by the current
    // page's.
    if (!state_.goPage(page)) {
        refused();
        sync();
        return false;
    }
    sync();
    d_->meta1->setFocus();
    return true;
}
void TPreview::TwoPages() {
    if (!state_.toggleTwoPages()) return refused();
    sync();
    d_->meta1->setFocus();
}
void TPreview::Zoom() {
    // The magnifier goes before the view changes, as its picture and control belong to the view
    // being left.
    closeLupa();
    state_.toggleZoom();
    sync();
    d_->meta1->setFocus();
}
void TPreview::ZoomIn() {
    state_.zoomIn();
    sync();
    d_->meta1->setFocus();
}
void TPreview::ZoomOut() {
    state_.zoomOut();
    sync();
    d_->meta1->setFocus();
}
void TPreview::SetFactor(int factor) {
    state_.setFactor(factor);
    // Read back from the state after the change; choosing factor 1 does not close the magnifier
    // here.
    if (state_.factor() > 1) closeLupa();
    sync();
    d_->meta1->setFocus();
}
void TPreview::CheckKey(PreviewKey key) {
    // Keys and wheel turns update the widgets even when refused, unlike the page commands above.
    if (!state_.key(key)) refused();
    sync();
}
void TPreview::CheckMouseWheel(bool up, bool middleButton) {
    if (!state_.wheel(up, middleButton)) refused();
    sync();
}
void TPreview::SetOrg(int control) {
    if (state_.doubleClick(control)) sync();
    // The first control gets the focus whether or not the double click changed the view, since it
    // is the one that handles the navigation keys.
    d_->meta1->setFocus();
}

void TPreview::keyPressEvent(QKeyEvent* e) {
    // Reached when the focused widget leaves the key unhandled, as the page controls do.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TPreview::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    sync();
}

// ---------------------------------------------------------------- magnifier

bool TPreview::Lupa(int control, QPoint pos) {
    // Returns false without opening anything where the state does not allow magnifying. Otherwise
    // it opens the magnifier or moves the one already there.
    if (!state_.canMagnify(control)) return false;
    const int pageNo = control == 1 ? state_.page() : state_.rightPage();
    // The page is drawn once per opening; later moves over the same control only cut out another
    // piece. Moving to the other control means another page, so it starts afresh.
    if (!d_->lupa || d_->lupaControl != control) {
        closeLupa();
        const Page& page = job_.pages[size_t(pageNo - 1)];
        const bool portrait = page.size().width() < page.size().height();
        d_->lupaWork = QImage(portrait ? QSize(800, 1000) : QSize(1000, 800), QImage::Format_RGB32);
        d_->lupaWork.fill(Qt::white);
        QPainter p(&d_->lupaWork);
        p.setPen(Qt::black);
        p.drawRect(0, 0, d_->lupaWork.width() - 1, d_->lupaWork.height() - 1);
        paintPageInto(p, page, QRectF(QPointF(0, 0), QSizeF(d_->lupaWork.size())));
        // The painter must let go of the image before pieces of it are copied below.
        p.end();
        auto* w = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setFrameStyle(QFrame::Box | QFrame::Plain);
        w->setLineWidth(1);
        w->setGeometry(1, 1, 300, 330);
        w->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        d_->lupa = w;
        d_->lupaControl = control;
        w->show();
    }
    // Maps the mouse position in the control to the corner of the 300 by 300 piece to show from
    // the work image.
    const QPoint at = magnifierOrigin(pos, d_->meta1->size(), d_->lupaWork.size());
    d_->lupa->setPixmap(QPixmap::fromImage(d_->lupaWork.copy(QRect(at, QSize(300, 300)))));
    return true;
}

void TPreview::closeLupa() {
    if (d_->lupa) d_->lupa->close();
    // Closing deletes the label later, from the event loop. Clearing the pointer now makes
    // magnifier() report none at once. Calling this with no magnifier open changes nothing
    // visible.
    d_->lupa = nullptr;
    d_->lupaControl = 0;
    d_->lupaWork = QImage();
}

QWidget* TPreview::magnifier() const {
    return d_->lupa;
}

QWidget* TPreview::pageControl(int control) const {
    // Any number other than 1 gives the second control; the cast gives both branches a common
    // type.
    return control == 1 ? static_cast<QWidget*>(d_->meta1) : d_->meta2;
}
QString TPreview::pageLabelText() const {
    return d_->pageLabel->text();
}
QString TPreview::statusText() const {
    return d_->status->text();
}

// ---------------------------------------------------------------- output

void TPreview::PrintPage() {
    if (!gui::activity()) return;
    // A job of one page leaves nothing to choose, so the range dialog is skipped.
    if (state_.pages() == 1) return PrintPrv({1});
    const auto pages = askPrintRange(state_.page(), state_.pages());
    if (pages) PrintPrv(*pages);
}

void TPreview::PrintPrv(const std::vector<int>& pages) {
    QPrinter& prn = *d_->printer;
    // With no printer installed the printer object quietly writes a PDF instead; only an
    // output file set on purpose is printed to then.
    if (d_->printers->count() == 0 && prn.outputFileName().isEmpty()) {
        alertPrinting(QStringLiteral("No hay ninguna impresora instalada."));
        return;
    }
    bool ok = false;
    {
        const gui::WaitCursor wait;
        // The result is kept so that the wait cursor is gone before a failure message appears.
        ok = printPages(job_, prn, pages);
    }
    if (!ok) alertPrinting(QStringLiteral("No se pudo imprimir en ") + d_->chosenPrinter);
    d_->meta1->setFocus();
}

void TPreview::PrinterProperties() {
    if (!gui::activity()) return;
    if (d_->chosenPrinter.isEmpty()) {
        alertPrinting(QStringLiteral("No hay ninguna impresora instalada."));
        return;
    }
    // The dialog edits the very printer object that PrintPrv() uses, so its settings apply to the
    // next printing from this window.
    QPageSetupDialog dialog(d_->printer.get(), this);
    dialog.exec();
}

void TPreview::ChangePrinter(const QString& name) {
    if (name.isEmpty()) return;
    // The name is kept beside the printer object for messages and for the check in
    // PrinterProperties(). Just this window's printer changes.
    d_->chosenPrinter = name;
    d_->printer->setPrinterName(name);
}

QString TPreview::chosenPrinter() const {
    return d_->chosenPrinter;
}

QPrinter& TPreview::printer() {
    // Valid as long as the window lives. An output file name set through it lets PrintPrv() run
    // even with no printer listed.
    return *d_->printer;
}

QString TPreview::SaveAs() {
    if (!gui::activity()) return {};
    // The qualifier is needed: inside the class, plain SaveAs would name this method and not the
    // function that writes the file. SendEmail() below does the same.
    const QString file = print::SaveAs(job_);
    d_->meta1->setFocus();
    return file;
}

QString TPreview::SendEmail() {
    if (!gui::activity()) return {};
    const QString file = print::SendEmail(job_);
    d_->meta1->setFocus();
    return file;
}

// ---------------------------------------------------------------- RPREVIEW

namespace {
// The innermost active recorder, or null when previews run normally.
PreviewRecorder* g_recorder = nullptr;
}

PreviewRecorder::PreviewRecorder(std::function<void(TPreview&)> onOpen)
    : onOpen_(std::move(onOpen)), previous_(g_recorder) {
    g_recorder = this;
}

PreviewRecorder::~PreviewRecorder() {
    g_recorder = previous_;
}

void RPREVIEW(Job job) {
    // A job without pages opens no window and is not recorded either.
    if (job.pages.empty()) return;
    gui::detail::ensureApplication();
    // Read before the job is moved into the window; for the same reason the recorder takes its
    // copy first.
    const bool modal = job.modal;
    PreviewRecorder* recorder = g_recorder;
    if (recorder) recorder->jobs_.push_back(job);
    // A modal preview gets the current top window as parent and blocks it; a modeless one stands
    // alone.
    QWidget* opener = modal ? gui::detail::topWindow() : nullptr;
    QPointer<TPreview> preview = new TPreview(std::move(job), opener);
    if (modal && opener) preview->setWindowModality(Qt::WindowModal);
    preview->showMaximized();
    // A modeless window is left to itself and is deleted when closed. A recorder has its job by
    // now, but onOpen_ is not called for it.
    if (!modal) return;
    if (recorder) {
        if (recorder->onOpen_) recorder->onOpen_(*preview);
        // The callback may have closed and destroyed the window already, in which case the
        // QPointer is null.
        if (preview) preview->close();
        return;
    }
    QEventLoop loop;
    // Closing schedules the deletion, which this loop carries out; the destroyed signal then ends
    // the loop, so the caller resumes after the window is gone.
    QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (preview) loop.exec();
}

std::vector<TPreview*> openPreviews() {
    // Returns a copy of the list, so closing a window while walking it does not disturb the walk,
    // though the pointer to that window goes stale.
    return registry();
}

}  // namespace print
