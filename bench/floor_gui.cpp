// The floors of the benchmark's screen and printing actions: the least a Qt Widgets program
// does for the same result, measured the way the benchmark measures the program.
//
// usage: pradelix_floor_gui grid DUMP   the cell texts of a grid (written by pradelix_bench)
//                                       in a dialog of the same size, through a plain table
//                                       view whose delegate draws each distinct text once
//                                       laid out; prints "cpu_ms=" of building and painting
//        pradelix_floor_gui pdf DUMP    the same page items through QPdfWriter with one font
//                                       per style, and the page's 100x80 thumbnail; "cpu_ms="
//        pradelix_floor_gui rss-login   a main window and a login-sized dialog on screen;
//                                       prints "rss_kb="
//        pradelix_floor_gui rss-grid DUMP   a main window and the grid's dialog; "rss_kb="
// Each CPU figure is the median of three runs after three that warm the process up (the
// program's figures come from a process warmed up by its earlier actions).

#include "process_figures.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStaticText>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr int kWarmUps = 3;
constexpr int kRuns = 3;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QJsonObject readDump(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Runs the event loop until every widget of `painted` has been painted once, as the program's
// screens are measured up to their first paint (a window shown is exposed, and painted, only
// once the events that follow the showing are delivered). A floor that did not paint is no
// floor: the program stops.
void untilPainted(const std::vector<QWidget*>& painted) {
    std::vector<PaintCounter*> counters;
    for (QWidget* w : painted) counters.push_back(new PaintCounter(w));
    const auto allPainted = [&] {
        return std::all_of(counters.begin(), counters.end(),
                           [](const PaintCounter* c) { return c->count > 0; });
    };
    for (int i = 0; i < 100 && !allPainted(); ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (!allPainted()) {
        std::fprintf(stderr, "floor: a window was not painted\n");
        std::exit(1);
    }
    for (PaintCounter* c : counters) delete c;
}

// ---------------------------------------------------------------- the grid

struct Grid {
    QSize dialog;
    QRect view;
    QFont font;
    int rowHeight = 18;
    std::vector<int> widths;
    std::vector<Qt::Alignment> aligns;
    std::vector<std::vector<QString>> rows;
    QJsonArray widgets;  // [class, x, y, width, height, text] of the dialog's other widgets
};

Grid gridOf(const QJsonObject& o) {
    Grid g;
    g.dialog = QSize(o[u"dialogWidth"].toInt(), o[u"dialogHeight"].toInt());
    const QJsonArray v = o[u"view"].toArray();
    g.view = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
    g.font.fromString(o[u"font"].toString());
    g.rowHeight = o[u"rowHeight"].toInt();
    for (const QJsonValue c : o[u"columns"].toArray()) {
        g.widths.push_back(c[u"width"].toInt());
        g.aligns.push_back(Qt::Alignment(c[u"align"].toInt()));
    }
    g.widgets = o[u"widgets"].toArray();
    for (const QJsonValue r : o[u"rows"].toArray()) {
        std::vector<QString> cells;
        for (const QJsonValue c : r.toArray()) cells.push_back(c.toString());
        g.rows.push_back(std::move(cells));
    }
    return g;
}

class GridModel : public QAbstractTableModel {
  public:
    explicit GridModel(const Grid& g) : g_(g) {}
    int rowCount(const QModelIndex& = {}) const override { return int(g_.rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(g_.widths.size()); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role == Qt::DisplayRole) return g_.rows[size_t(i.row())][size_t(i.column())];
        if (role == Qt::TextAlignmentRole) return int(g_.aligns[size_t(i.column())]);
        return {};
    }

  private:
    const Grid& g_;
};

// Each distinct text laid out once; drawn at its alignment in the cell.
class StaticDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (text.isEmpty()) return;
        auto it = texts_.find(text);
        if (it == texts_.end()) {
            QStaticText s(text);
            s.setTextFormat(Qt::PlainText);
            s.prepare(QTransform(), option.font);
            it = texts_.emplace(text, s).first;
        }
        const Qt::Alignment a = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QRect r = option.rect.adjusted(3, 0, -3, 0);
        const QSizeF size = it->second.size();
        qreal x = r.left();
        if (a & Qt::AlignRight) x = r.right() + 1 - size.width();
        if (a & Qt::AlignHCenter) x = r.left() + (r.width() - size.width()) / 2;
        p->setFont(option.font);
        p->drawStaticText(QPointF(x, r.top() + (r.height() - size.height()) / 2), it->second);
    }

  private:
    mutable std::map<QString, QStaticText> texts_;
};

// A stock widget of the dialog, made directly.
QWidget* stockWidget(const QString& kind, const QString& text, QWidget* parent) {
    if (kind == u"QLabel") return new QLabel(text, parent);
    if (kind == u"QPushButton") return new QPushButton(text, parent);
    if (kind == u"QLineEdit") return new QLineEdit(text, parent);
    if (kind == u"QCheckBox") return new QCheckBox(text, parent);
    if (kind == u"QRadioButton") return new QRadioButton(text, parent);
    if (kind == u"QGroupBox") return new QGroupBox(text, parent);
    if (kind == u"QPlainTextEdit") return new QPlainTextEdit(text, parent);
    if (kind == u"QDateEdit") return new QDateEdit(parent);
    if (kind == u"QComboBox") {
        auto* c = new QComboBox(parent);
        c->addItem(text);
        return c;
    }
    return new QWidget(parent);
}

// A dialog of the grid's size with its widgets and the plain table view over its texts, shown
// and painted.
QDialog* showGrid(const Grid& g, const GridModel& model) {
    auto* d = new QDialog;
    d->resize(g.dialog);
    for (const QJsonValue v : g.widgets) {
        const QJsonArray w = v.toArray();
        stockWidget(w[0].toString(), w[5].toString(), d)
            ->setGeometry(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
    }
    auto* view = new QTableView(d);
    view->setGeometry(g.view);
    view->setFont(g.font);
    view->setModel(const_cast<GridModel*>(&model));
    view->setItemDelegate(new StaticDelegate(view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(g.rowHeight);
    for (size_t c = 0; c < g.widths.size(); ++c) view->setColumnWidth(int(c), g.widths[c]);
    d->show();
    untilPainted({view->viewport()});
    return d;
}

int gridFloor(const char* path) {
    const Grid g = gridOf(readDump(path));
    const GridModel model(g);
    std::vector<double> ms;
    for (int run = 0; run < kWarmUps + kRuns; ++run) {
        const double start = bench::cpuMs();
        QDialog* d = showGrid(g, model);
        if (run >= kWarmUps) ms.push_back(bench::cpuMs() - start);
        delete d;
    }
    std::printf("cpu_ms=%.3f\n", median(ms));
    return 0;
}

// ---------------------------------------------------------------- the printout

void paintItems(QPainter& p, const QJsonArray& items, std::map<QString, QFont>& fonts) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QString current;
    for (const QJsonValue v : items) {
        const QJsonArray a = v.toArray();
        const QString kind = a[0].toString();
        if (kind == u"t") {
            const QString style = a[4].toString();
            if (style != current) {
                auto it = fonts.find(style);
                if (it == fonts.end()) {
                    QFont f;
                    f.fromString(style);
                    f.setKerning(false);
                    f.setStyleStrategy(QFont::PreferNoShaping);
                    it = fonts.emplace(style, f).first;
                }
                p.setFont(it->second);
                current = style;
            }
            p.setPen(QColor(a[5].toString()));
            p.drawText(QPointF(a[1].toInt(), a[2].toInt()), a[3].toString());
        } else if (kind == u"l") {
            p.setPen(QPen(QColor(a[6].toString()), a[5].toInt()));
            p.drawLine(a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt());
        } else if (kind == u"b") {
            p.setPen(QPen(QColor(a[6].toString()), a[5].toInt()));
            p.setBrush(Qt::NoBrush);
            p.drawRect(a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt());
        }
    }
}

int pdfFloor(const char* path) {
    const QJsonObject o = readDump(path);
    const int dpi = o[u"dpi"].toInt();
    const QJsonArray pages = o[u"pages"].toArray();
    QTemporaryDir dir;
    std::vector<double> ms;
    for (int run = 0; run < kWarmUps + kRuns; ++run) {
        const double start = bench::cpuMs();
        std::map<QString, QFont> fonts;
        {
            QPdfWriter writer(dir.filePath(QStringLiteral("floor.pdf")));
            writer.setResolution(dpi);
            QPainter painter;
            for (qsizetype i = 0; i < pages.size(); ++i) {
                const QJsonObject page = pages[i].toObject();
                const QSizeF mm(page[u"widthMm"].toDouble(), page[u"heightMm"].toDouble());
                writer.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter),
                                                 QPageLayout::Portrait, QMarginsF()));
                if (i == 0)
                    painter.begin(&writer);
                else
                    writer.newPage();
                paintItems(painter, page[u"items"].toArray(), fonts);
            }
            painter.end();
        }
        // The preview's thumbnail of each page.
        for (const QJsonValue v : pages) {
            const QJsonObject page = v.toObject();
            QPixmap thumb(100, 80);
            thumb.fill(Qt::white);
            QPainter p(&thumb);
            p.scale(100.0 / page[u"width"].toInt(), 80.0 / page[u"height"].toInt());
            paintItems(p, page[u"items"].toArray(), fonts);
        }
        if (run >= kWarmUps) ms.push_back(bench::cpuMs() - start);
    }
    std::printf("cpu_ms=%.3f\n", median(ms));
    return 0;
}

// ---------------------------------------------------------------- memory

QMainWindow* mainWindow() {
    auto* w = new QMainWindow;
    w->menuBar()->addMenu(QStringLiteral("Archivo"))->addAction(QStringLiteral("Salir"));
    w->addToolBar(QStringLiteral("Herramientas"))->addAction(QStringLiteral("Salir"));
    w->statusBar()->showMessage(QStringLiteral("Listo"));
    w->resize(1024, 700);
    w->show();
    untilPainted({w});
    return w;
}

int rssLogin() {
    QMainWindow* w = mainWindow();
    auto* d = new QDialog(w);
    auto* form = new QFormLayout(d);
    form->addRow(QStringLiteral("Documento"), new QLineEdit(d));
    auto* password = new QLineEdit(d);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Clave"), password);
    form->addRow(new QPushButton(QStringLiteral("Aceptar"), d));
    form->addRow(new QLabel(QStringLiteral("Ingrese su documento y su clave"), d));
    d->show();
    untilPainted({d});
    std::printf("rss_kb=%ld\n", bench::rssKb());
    delete w;
    return 0;
}

int rssGrid(const char* path) {
    const Grid g = gridOf(readDump(path));
    const GridModel model(g);
    QMainWindow* w = mainWindow();
    QDialog* d = showGrid(g, model);
    std::printf("rss_kb=%ld\n", bench::rssKb());
    delete d;
    delete w;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "grid" && argc > 2) return gridFloor(argv[2]);
    if (mode == "pdf" && argc > 2) return pdfFloor(argv[2]);
    if (mode == "rss-login") return rssLogin();
    if (mode == "rss-grid" && argc > 2) return rssGrid(argv[2]);
    std::fprintf(stderr, "usage: pradelix_floor_gui grid|pdf|rss-grid DUMP | rss-login\n");
    return 2;
}
