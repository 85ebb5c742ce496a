// Browses over arrays and query results.

#include "platform/gui/browse.h"
#include "platform/gui/browse_internal.h"

#include "platform/gui/desktop.h"
#include "platform/gui/internal.h"
#include "platform/gui/messages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextOption>

#include <deque>

namespace gui {

using namespace detail;

namespace detail {
int cellMargin(const QTableView* view) {
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
}
bool plainCellDrawing = true;
}  // namespace detail

namespace {

constexpr int kCellPictureSide = 16;

// A cell as the plain drawing takes it: an invalid colour is the view's own.
struct PlainCell {
    QString text;
    Qt::Alignment align;
    QColor color;
    QColor background;
};

class Model : public QAbstractTableModel {
  public:
    explicit Model(Browse::Impl* b, QObject* parent) : QAbstractTableModel(parent), b_(b) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // What the plain drawing of a cell needs, read once; false for a column of pictures.
    bool plainCell(const QModelIndex& index, PlainCell& cell) const;
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void insertColumns(int at, std::vector<Browse::Column> added);
    void rowChanged(int row) {
        if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void headersChanged() {
        if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

  private:
    Browse::Impl* b_;
};

// What the kit keeps per font for the whole process: the same few texts fill every browse (the
// marks, the names of a course), so a browse opened again finds them laid out and measured. A few
// fonts are kept; each font's texts start afresh when there are too many of them. The caches are
// never destroyed, so that no laid-out text outlives the application's fonts.
template <typename T>
class PerFont {
  public:
    static PerFont& instance() {
        static auto* kept = new PerFont;
        return *kept;
    }
    QHash<QString, T>& of(const QFont& font) {
        for (Entry& e : entries_)
            if (e.font == font) {
                if (e.values.size() > kMaxTexts) e.values.clear();
                return e.values;
            }
        if (entries_.size() >= kFonts) entries_.pop_front();
        entries_.push_back({font, {}});
        return entries_.back().values;
    }

  private:
    static constexpr size_t kFonts = 3;
    static constexpr qsizetype kMaxTexts = 1024;  // a few grids' worth; under 1 MB of laid-out texts
    struct Entry {
        QFont font;
        QHash<QString, T> values;
    };
    std::deque<Entry> entries_;
};

// Draws a browse's scroll bars as the application's style draws them, each look once: every
// dialog draws its lists' scroll bars afresh, and the style's drawing of their gradients goes
// through the raster engine's thread pool, which costs more than the drawing itself. A look is
// kept in Qt's picture cache under everything the style draws it from.
class ScrollBarStyle : public QProxyStyle {
  public:
    static ScrollBarStyle* instance() {
        static auto* kept = new ScrollBarStyle;
        return kept;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || option->rect.isEmpty() ||
            painter->deviceTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QString key =
            QStringLiteral("pradelix-scrollbar-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                .arg(option->rect.width())
                .arg(option->rect.height())
                .arg(int(bar->orientation))
                .arg(bar->minimum)
                .arg(bar->maximum)
                .arg(bar->sliderPosition)
                .arg(bar->pageStep)
                .arg(int(option->state))
                .arg(int(bar->subControls)) +
            QStringLiteral("-%1-%2-%3-%4-%5-%6-%7")
                .arg(int(bar->activeSubControls))
                .arg(option->palette.cacheKey())
                .arg(int(option->direction))
                .arg(int(bar->upsideDown))
                .arg(bar->singleStep)
                .arg(bar->sliderValue)
                .arg(ratio);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QStyleOptionSlider at = *bar;
            at.rect.moveTo(0, 0);
            QPainter p(&drawn);
            p.setRenderHints(painter->renderHints());
            QProxyStyle::drawComplexControl(control, &at, &p, widget);
            p.end();
            QPixmapCache::insert(key, drawn);
        }
        painter->drawPixmap(option->rect.topLeft(), drawn);
    }

  private:
    ScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
};

// A header that measures each section's text once per text and font for the process: a header
// measures its sections again whenever its columns change, and the same headers come back in
// every grid. A section with a sort indicator, or over another model, is measured as usual.
class Header : public QHeaderView {
  public:
    explicit Header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);  // as the view's own header
    }

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const auto* m = dynamic_cast<const Model*>(model());
        if (!m || isSortIndicatorShown()) return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QString text = m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        QHash<QString, QSize>& sizes = PerFont<QSize>::instance().of(font());
        if (const auto it = sizes.constFind(text); it != sizes.cend()) return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        sizes.insert(text, size);
        return size;
    }
};

// Draws a cell's picture centred in the cell when the cell has no text. A one-line text that
// fits its cell, on a cell neither selected nor focused, is drawn straight from a laid-out text
// kept per distinct text (the grid repaints the same few texts over and over), with what the
// browse's columns say of the cell read straight from them; everything else (wrapped or wider
// texts, pictures, the current row) goes through the style.
class CellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (plainCellDrawing && paintPlain(painter, option, index)) return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!opt.text.isEmpty() || !(opt.features & QStyleOptionViewItem::HasDecoration)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QPixmap pm = opt.icon.pixmap(opt.decorationSize);
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->drawPixmap(QStyle::alignedRect(opt.direction, Qt::AlignCenter,
                                                pm.deviceIndependentSize().toSize(), opt.rect),
                            pm);
    }

  private:
    // The cell drawn without the style; false when it is not a plain cell.
    bool paintPlain(QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const {
        if ((option.state & QStyle::State_HasFocus) || option.direction != Qt::LeftToRight) return false;
        const auto* model = dynamic_cast<const Model*>(index.model());
        PlainCell cell;
        if (!model || !model->plainCell(index, cell) || cell.text.contains(u'\n')) return false;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const LaidOut* text = nullptr;
        if (!cell.text.isEmpty()) {
            text = &laidOut(cell.text, option.font);
            if (text->text.size().width() > textRect.width()) return false;
        }
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled)
                                               ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        } else {
            if (option.features & QStyleOptionViewItem::Alternate)
                painter->fillRect(option.rect, option.palette.brush(group, QPalette::AlternateBase));
            if (cell.background.isValid()) painter->fillRect(option.rect, cell.background);
        }
        if (!text) return true;
        const QSizeF size = text->text.size();
        qreal x = textRect.left();
        if (cell.align & Qt::AlignRight)
            x = textRect.left() + textRect.width() - text->advance;
        else if (cell.align & Qt::AlignHCenter)
            x = textRect.left() + (textRect.width() - text->advance) / 2;
        qreal y = textRect.top();
        if (cell.align & Qt::AlignBottom)
            y = textRect.top() + textRect.height() - size.height();
        else if (cell.align & Qt::AlignVCenter)
            y = textRect.top() + (textRect.height() - size.height()) / 2;
        const QPen pen = painter->pen();
        const QFont font = painter->font();
        painter->setPen(selected              ? option.palette.color(group, QPalette::HighlightedText)
                        : cell.color.isValid() ? cell.color
                                               : option.palette.color(group, QPalette::Text));
        painter->setFont(option.font);
        painter->drawStaticText(QPointF(x, y), text->text);
        painter->setFont(font);
        painter->setPen(pen);
        return true;
    }

    // A text laid out once in the cells' font, with its advance, by which the style aligns it
    // (the laid-out text's size is rounded up to whole pixels).
    struct LaidOut {
        QStaticText text;
        qreal advance = 0;
    };
    static const LaidOut& laidOut(const QString& text, const QFont& font) {
        QHash<QString, LaidOut>& texts = PerFont<LaidOut>::instance().of(font);
        auto it = texts.find(text);
        if (it == texts.end()) {
            LaidOut laid{QStaticText(text), QFontMetricsF(font).horizontalAdvance(text)};
            laid.text.setTextFormat(Qt::PlainText);
            QTextOption option;
            option.setWrapMode(QTextOption::ManualWrap);
            laid.text.setTextOption(option);
            laid.text.prepare(QTransform(), font);
            it = texts.insert(text, laid);
        }
        return *it;
    }
};

class Filter : public QObject {
  public:
    Filter(QObject* parent, std::function<bool(QObject*, QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* o, QEvent* e) override { return fn_(o, e); }

  private:
    std::function<bool(QObject*, QEvent*)> fn_;
};

}  // namespace

struct Browse::Impl {
    QPointer<QTableView> view;
    QPointer<QTableView> frozen;
    Model* model = nullptr;
    std::vector<Column> columns;
    std::function<int()> count;
    RowSource* source = nullptr;
    int cachedRows = 0;
    int frozenCount = 0;
    QColor fg, bg, selFg, selBg, alt;
    Action onSelect, onEscape, onChange;
    std::function<void(int)> onHeaderClick;
    std::function<void(int, int)> onCellClick;
    std::function<void(const QString&)> onSearch;
    QString typed;  // the incremental search's text
    int clickedColumn = -1;
    std::map<QString, QPixmap> pictures;  // bitmaps of the cells, by name
    bool failureShown = false;

    // Runs a column's function while the browse paints. A failure leaves the cell empty and is
    // shown once, after the painting (a box opened from inside a paint would be painted over
    // and over, one per cell).
    void guarded(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            report(QString::fromUtf8(e.what()));
        } catch (...) {
            report(QStringLiteral("Error inesperado."));
        }
    }
    void report(const QString& text) {
        if (failureShown || !model) return;
        failureShown = true;
        QMetaObject::invokeMethod(
            model, [text] { showError(text); }, Qt::QueuedConnection);
    }

    // A key for the incremental search; true when the key was taken.
    bool searchKey(const QKeyEvent& k) {
        // Shift for a capital, or any other modifier pressed alone, leaves the search as it is.
        if (isModifierKey(k.key())) return false;
        const QString text = k.text();
        const bool printable = text.size() == 1 && text[0].isPrint() &&
                               !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (k.key() == Qt::Key_Backspace) {
            typed.chop(1);
        } else if (printable) {
            typed += text;
        } else {
            if (!typed.isEmpty()) {
                typed.clear();
                runAction([this] { onSearch(typed); });
            }
            return false;
        }
        runAction([this] { onSearch(typed); });
        return true;
    }

    int liveCount() const {
        if (count) return std::max(0, count());
        if (source) return std::max(0, source->rowCount());
        return 0;
    }

    // A row the views counted that the screen still has: the screen may have read its rows
    // again (fewer of them) and the views repaint before it calls refresh().
    bool holds(int row) const { return row >= 0 && row < cachedRows && row < liveCount(); }

    // The width that shows column c whole in the browse's font: its header on one line, and
    // the longest word of every row's value (a longer value wraps between words).
    int wholeWidth(int c) {
        const int header = view->horizontalHeader()->sectionSizeHint(c);
        const Column& col = columns[size_t(c)];
        if (!col.text) return header;
        const QFontMetrics fm(view->font());
        QHash<QString, int>& measured = PerFont<int>::instance().of(view->font());
        const int margin = cellMargin(view);
        int widest = 0;
        const int rows = std::min(cachedRows, liveCount());  // the rows may have gone since
        for (int r = 0; r < rows; ++r) {
            QString text;
            guarded([&] { text = col.text(r); });
            widest = std::max(widest, widestWord(text, fm, measured));
        }
        return std::max(header, widest > 0 ? widest + margin : 0);
    }

    // The advance of the longest word of `text` (words are parted by blanks, tabs and line
    // breaks); each distinct text is measured once per font (`measured`, kept for the process),
    // as the same few texts fill a column over and over.
    static int widestWord(const QString& text, const QFontMetrics& fm,
                          QHash<QString, int>& measured) {
        if (const auto it = measured.constFind(text); it != measured.cend()) return *it;
        const auto blank = [](QChar ch) {
            return ch == u' ' || (ch.unicode() >= 9 && ch.unicode() <= 13);
        };
        int widest = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            while (i < n && blank(text[i])) ++i;
            const qsizetype start = i;
            while (i < n && !blank(text[i])) ++i;
            if (i > start)
                widest = std::max(widest, start == 0 && i == n
                                              ? fm.horizontalAdvance(text)
                                              : fm.horizontalAdvance(text.mid(start, i - start)));
        }
        measured.insert(text, widest);
        return widest;
    }

    // Widens column c (when shown, or `evenHidden`) to show it whole.
    void widen(int c, bool evenHidden = false) {
        if (view && (evenHidden || !columns[size_t(c)].hidden))
            columns[size_t(c)].width = std::max(columns[size_t(c)].width, wholeWidth(c));
    }

    // Applies the columns' widths and hiding; `measure` widens every shown column first (the
    // rows or the columns changed).
    void applyColumns(bool measure = false) {
        if (!view) return;
        for (int c = 0; c < int(columns.size()); ++c) {
            if (measure) widen(c);
            applyColumn(c);
        }
        updateFrozen();
    }

    void applyColumn(int c) {
        view->setColumnWidth(c, columns[c].width);
        view->setColumnHidden(c, columns[c].hidden);
        if (frozen) {
            frozen->setColumnWidth(c, columns[c].width);
            frozen->setColumnHidden(c, columns[c].hidden || c >= frozenCount);
        }
    }

    void updateFrozen() {
        if (!view || !frozen) return;
        int width = 0;
        for (int c = 0; c < frozenCount && c < int(columns.size()); ++c)
            if (!columns[c].hidden) width += columns[c].width;
        frozen->setVisible(frozenCount > 0 && width > 0);
        const QRect vp = view->viewport()->geometry();
        const int headerHeight =
            view->horizontalHeader()->isVisible() ? view->horizontalHeader()->height() : 0;
        frozen->setGeometry(vp.x(), vp.y() - headerHeight, width + frozen->frameWidth() * 2,
                            vp.height() + headerHeight);
        frozen->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
    }

    void applyPalette() {
        if (!view) return;
        for (QTableView* v : {view.data(), frozen.data()}) {
            if (!v) continue;
            QPalette p = v->palette();
            for (auto g : {QPalette::Active, QPalette::Inactive}) {
                if (fg.isValid()) p.setColor(g, QPalette::Text, fg);
                if (bg.isValid()) p.setColor(g, QPalette::Base, bg);
                if (selFg.isValid()) p.setColor(g, QPalette::HighlightedText, selFg);
                if (selBg.isValid()) p.setColor(g, QPalette::Highlight, selBg);
                if (alt.isValid()) p.setColor(g, QPalette::AlternateBase, alt);
            }
            if (auto* t = dynamic_cast<TableWidget*>(v))
                t->setCellPalette(p);
            else
                v->setPalette(p);
            v->setAlternatingRowColors(alt.isValid());
        }
    }

    void reload() {
        if (!model) return;
        const int keep = view ? view->currentIndex().row() : -1;
        cachedRows = liveCount();
        failureShown = false;
        model->reset();
        applyColumns(true);
        if (cachedRows > 0) selectRow(std::clamp(keep, 0, cachedRows - 1));
    }

    // Columns added to rows already counted go in together: resetting the model, or inserting
    // them one by one, would make the views lay out every column again for each one added.
    // Each is measured as it comes, hidden or not, and then hidden when it asks to be.
    void addColumns(std::vector<Browse::Column> added) {
        if (added.empty()) return;
        const int first = int(columns.size());
        if (!model || columns.empty() || liveCount() != cachedRows) {
            // The rows are counted again with the columns shown; the hidden ones then hide.
            std::vector<bool> hidden;
            for (Browse::Column& c : added) {
                hidden.push_back(c.hidden);
                c.hidden = false;
                columns.push_back(std::move(c));
            }
            reload();
            bool anyHidden = false;
            for (size_t i = 0; i < hidden.size(); ++i) {
                columns[size_t(first) + i].hidden = hidden[i];
                anyHidden = anyHidden || hidden[i];
            }
            if (anyHidden) applyColumns();
            return;
        }
        model->insertColumns(first, std::move(added));
        if (!view) return;
        for (int c = first; c < int(columns.size()); ++c) {
            widen(c, true);
            applyColumn(c);
        }
        updateFrozen();
    }

    int firstVisibleColumn() const {
        for (int c = 0; c < int(columns.size()); ++c)
            if (!columns[c].hidden) return c;
        return 0;
    }

    void selectRow(int row) {
        if (view && row < 0) {  // no row selected
            view->selectionModel()->clearSelection();
            view->selectionModel()->clearCurrentIndex();
            return;
        }
        if (!view || row >= cachedRows || columns.empty()) return;
        const QModelIndex idx = model->index(row, firstVisibleColumn());
        // The row is brought into view; the columns stay where the user scrolled them.
        QScrollBar* sideways = view->horizontalScrollBar();
        const int across = sideways->value();
        view->selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(idx);
        sideways->setValue(across);
    }
};

int detail::liveRowCount(const Browse::Impl& b) {
    return b.liveCount();
}

namespace {

int Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : b_->cachedRows;
}
int Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(b_->columns.size());
}

QVariant Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= int(b_->columns.size()) || !b_->holds(index.row()))
        return {};
    const Browse::Column& col = b_->columns[index.column()];
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole: {
            if (!col.text) return QString();
            QString text;
            b_->guarded([&] { text = crlfToLf(col.text(row)); });
            return text;
        }
        case Qt::ForegroundRole: {
            if (!col.color) return {};
            QColor c;
            b_->guarded([&] { c = col.color(row); });
            return c.isValid() ? QVariant(QBrush(c)) : QVariant();
        }
        case Qt::BackgroundRole: {
            if (!col.background) return {};
            QColor c;
            b_->guarded([&] { c = col.background(row); });
            return c.isValid() ? QVariant(QBrush(c)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return int(qtAlign(col.align));
        case Qt::DecorationRole:
        case kPictureNameRole: {
            if (!col.picture) return {};
            QString name;
            b_->guarded([&] { name = col.picture(row); });
            if (role == kPictureNameRole) return name;
            if (name.isEmpty()) return {};
            auto it = b_->pictures.find(name);
            if (it == b_->pictures.end())
                it = b_->pictures.emplace(name, picture(name, kCellPictureSide)).first;
            return it->second.isNull() ? QVariant() : QVariant(it->second);
        }
        default:
            return {};
    }
}

bool Model::plainCell(const QModelIndex& index, PlainCell& cell) const {
    if (!index.isValid() || index.column() >= int(b_->columns.size()) || !b_->holds(index.row()))
        return false;
    const Browse::Column& col = b_->columns[index.column()];
    if (col.picture) return false;
    const int row = index.row();
    cell.align = qtAlign(col.align);
    b_->guarded([&] {
        if (col.text) cell.text = crlfToLf(col.text(row));
        if (col.color) cell.color = col.color(row);
        if (col.background) cell.background = col.background(row);
    });
    return true;
}

void Model::insertColumns(int at, std::vector<Browse::Column> added) {
    beginInsertColumns({}, at, at + int(added.size()) - 1);
    b_->columns.insert(b_->columns.begin() + at, std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
    endInsertColumns();
}

QVariant Model::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= int(b_->columns.size())) return {};
    if (role == Qt::DisplayRole) return b_->columns[section].header;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

}  // namespace

void TableWidget::setCellPalette(const QPalette& p) {
    cells_ = p;
    viewport()->setPalette(p);
    viewport()->update();
}

const QPalette& TableWidget::cellPalette() const {
    return cells_ ? *cells_ : palette();
}

void TableWidget::initViewItemOption(QStyleOptionViewItem* option) const {
    QTableView::initViewItemOption(option);
    if (cells_) option->palette = *cells_;
}

Browse::Browse(Host& host, int id, QWidget* w)
    : ControlT(host, id, Kind::Browse, w), b_(std::make_unique<Impl>()) {
    auto* view = static_cast<QTableView*>(w);
    b_->view = view;
    b_->model = new Model(b_.get(), view);
    view->setHorizontalHeader(new Header(view));
    view->setModel(b_->model);
    view->setItemDelegate(new CellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideNone);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setStretchLastSection(false);
    view->setTabKeyNavigation(false);
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        bar->setStyle(ScrollBarStyle::instance());

    // The frozen leading columns: a second view over the left edge, sharing model and selection.
    auto* frozen = new TableWidget(view);
    b_->frozen = frozen;
    frozen->setHorizontalHeader(new Header(frozen));
    frozen->setModel(b_->model);
    frozen->setItemDelegate(new CellDelegate(frozen));
    frozen->setSelectionModel(view->selectionModel());
    frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen->setSelectionMode(QAbstractItemView::SingleSelection);
    frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->verticalHeader()->hide();
    frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen->horizontalHeader()->setHighlightSections(false);
    frozen->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setWordWrap(true);
    frozen->setTextElideMode(Qt::ElideNone);
    frozen->setFrameShape(QFrame::NoFrame);
    frozen->hide();
    view->viewport()->stackUnder(frozen);

    Impl* b = b_.get();
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged,
                     frozen->verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged,
                     view->verticalScrollBar(), &QScrollBar::setValue);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view,
                     [b](int c, int, int size) {
                         if (c < int(b->columns.size())) b->columns[c].width = size;
                         if (b->frozen) b->frozen->setColumnWidth(c, size);
                         b->updateFrozen();
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [b](const QModelIndex&, const QModelIndex&) {
                         if (b->onChange) runAction(b->onChange);
                     });
    auto activated = [b](const QModelIndex& index) {
        if (!b->holds(index.row())) return;
        b->clickedColumn = index.column();
        if (b->onSelect) runAction(b->onSelect);
    };
    auto headerClicked = [b](int column) {
        if (b->onHeaderClick) runAction([b, column] { b->onHeaderClick(column); });
    };
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view, headerClicked);
    QObject::connect(frozen->horizontalHeader(), &QHeaderView::sectionClicked, view, headerClicked);
    auto cellClicked = [b](const QModelIndex& index) {
        if (!b->onCellClick || !index.isValid() || !b->holds(index.row())) return;
        const int row = index.row(), column = index.column();
        runAction([b, row, column] { b->onCellClick(row, column); });
    };
    QObject::connect(view, &QTableView::clicked, view, cellClicked);
    QObject::connect(frozen, &QTableView::clicked, view, cellClicked);
    QObject::connect(view, &QTableView::doubleClicked, view, activated);
    QObject::connect(frozen, &QTableView::doubleClicked, view, activated);
    view->installEventFilter(new Filter(view, [b](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show ||
            e->type() == QEvent::LayoutRequest) {
            b->updateFrozen();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && b->onSelect) {
                b->clickedColumn = -1;
                if (b->holds(b->view->currentIndex().row())) runAction(b->onSelect);
                return true;
            }
            if (k->key() == Qt::Key_Escape && b->onEscape) {
                runAction(b->onEscape);
                return true;
            }
            if (b->onSearch) return b->searchKey(*k);
        }
        return false;
    }));
}

Browse& Browse::rowCount(std::function<int()> count) {
    b_->count = std::move(count);
    b_->reload();
    return *this;
}
Browse& Browse::source(RowSource* source) {
    b_->source = source;
    b_->reload();
    return *this;
}
Browse& Browse::column(const QString& header, int width, CellText text, Align align) {
    Column c;
    c.header = header;
    c.width = width;
    c.text = std::move(text);
    c.align = align;
    std::vector<Column> one;
    one.push_back(std::move(c));
    b_->addColumns(std::move(one));
    return *this;
}
Browse& Browse::columns(std::vector<Column> columns) {
    b_->addColumns(std::move(columns));
    return *this;
}
Browse& Browse::color(CellColor text, CellColor background) {
    if (b_->columns.empty()) throw std::logic_error("Browse::color before any column");
    b_->columns.back().color = std::move(text);
    b_->columns.back().background = std::move(background);
    return *this;
}
Browse& Browse::field(const QString& header, int width, int field, Align align) {
    Impl* b = b_.get();
    return column(
        header, width,
        [b, field](int row) {
            if (!b->source) return QString();
            if (field < 0 || field >= b->source->columnCount())
                throw std::out_of_range("the rows have no field " + std::to_string(field));
            return b->source->text(row, field);
        },
        align);
}
Browse& Browse::numeric() {
    if (!b_->columns.empty()) b_->columns.back().number = true;
    return *this;
}
Browse& Browse::picture(CellPicture picture) {
    if (b_->columns.empty()) throw std::logic_error("Browse::picture before any column");
    b_->columns.back().picture = std::move(picture);
    return *this;
}
Browse& Browse::clearColumns() {
    b_->columns.clear();
    b_->reload();
    return *this;
}
Browse& Browse::setHeader(int column, const QString& header) {
    if (column >= 0 && column < columnCount()) {
        b_->columns[column].header = header;
        b_->model->headersChanged();
    }
    return *this;
}
Browse& Browse::setWidth(int column, int width) {
    if (column >= 0 && column < columnCount()) {
        b_->columns[column].width = width;
        b_->widen(column);
        b_->applyColumns();
    }
    return *this;
}
Browse& Browse::setColumnHidden(int column, bool hidden) {
    if (column >= 0 && column < columnCount()) {
        b_->columns[column].hidden = hidden;
        b_->widen(column);
        b_->applyColumns();
    }
    return *this;
}
Browse& Browse::frozenColumns(int count) {
    b_->frozenCount = std::max(0, count);
    b_->applyColumns();
    return *this;
}
Browse& Browse::rowHeight(int pixels) {
    for (QTableView* v : {b_->view.data(), b_->frozen.data()}) {
        if (!v) continue;
        v->verticalHeader()->setMinimumSectionSize(std::min(pixels, 10));
        v->verticalHeader()->setDefaultSectionSize(pixels);
    }
    return *this;
}
Browse& Browse::colors(const QColor& text, const QColor& background) {
    b_->fg = text;
    b_->bg = background;
    b_->applyPalette();
    return *this;
}
Browse& Browse::selectionColors(const QColor& text, const QColor& background) {
    b_->selFg = text;
    b_->selBg = background;
    b_->applyPalette();
    return *this;
}
Browse& Browse::alternateRowColor(const QColor& background) {
    b_->alt = background;
    b_->applyPalette();
    return *this;
}
Browse& Browse::lines(bool columnDividers, bool rowDividers) {
    for (QTableView* v : {b_->view.data(), b_->frozen.data()})
        if (v) v->setShowGrid(columnDividers || rowDividers);
    return *this;
}
Browse& Browse::font(const Font& f) {
    b_->view->setFont(mapFont(f));
    b_->frozen->setFont(mapFont(f));
    return *this;
}
Browse& Browse::onSelect(Action action) {
    b_->onSelect = std::move(action);
    return *this;
}
Browse& Browse::onSearch(std::function<void(const QString&)> action) {
    b_->onSearch = std::move(action);
    return *this;
}
Browse& Browse::onEscape(Action action) {
    b_->onEscape = std::move(action);
    return *this;
}
Browse& Browse::onChange(Action action) {
    b_->onChange = std::move(action);
    return *this;
}
Browse& Browse::onCellClick(std::function<void(int row, int column)> action) {
    b_->onCellClick = std::move(action);
    return *this;
}
Browse& Browse::onHeaderClick(std::function<void(int column)> action) {
    b_->onHeaderClick = std::move(action);
    return *this;
}
int Browse::clickedColumn() const {
    return b_->clickedColumn;
}

int Browse::columnCount() const {
    return int(b_->columns.size());
}
const Browse::Column& Browse::columnAt(int column) const {
    return b_->columns.at(size_t(column));
}
int Browse::rows() const {
    return b_->cachedRows;
}
int Browse::current() const {
    if (!b_->view) return -1;
    const int row = b_->view->currentIndex().row();
    return b_->holds(row) ? row : -1;
}
void Browse::select(int row) {
    b_->selectRow(row);
}
void Browse::refresh() {
    if (b_->source && !b_->count) runAction([&] { b_->source->refresh(); });
    b_->reload();
}
void Browse::refreshRow(int row) {
    if (row >= 0 && row < b_->cachedRows) b_->model->rowChanged(row);
}

}  // namespace gui
