// The test driver's view of a browse: what its rows show and how they answer the user.

#include "platform/gui/browse_internal.h"
#include "platform/gui/driver.h"
#include "platform/gui/internal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

namespace gui {

using namespace detail;

namespace {
// Answers questions about a browse by going to its table view: the model's roles give texts,
// colours and picture names, the selection model gives the selected row, and a grab of the widget
// gives the painted pixels. User actions are key events sent to the view or its own signals
// emitted directly, followed by processEvents() so that their effects are in place on return.
// Frozen columns are shown by a second table view, a direct child of the main one, so methods that
// deal with positions ask it first. Apart from rows() and columns(), the methods need the widget
// to be a table view.
QTableView* viewOf(QWidget* w) {
    return qobject_cast<QTableView*>(w);
}
// The first table view directly under the main one, or null when there is none; callers also check
// that it is visible before using it.
QTableView* frozenOf(QWidget* w) {
    for (QTableView* child : w->findChildren<QTableView*>(Qt::FindDirectChildrenOnly)) return child;
    return nullptr;
}
}  // namespace

int BrowseProbe::rows() const {
    return viewOf(w_) ? viewOf(w_)->model()->rowCount() : 0;
}
int BrowseProbe::columns() const {
    return viewOf(w_) ? viewOf(w_)->model()->columnCount() : 0;
}
QString BrowseProbe::header(int column) const {
    return viewOf(w_)->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}
// Line breaks come back as CRLF, whatever the model holds, so expected texts must be written that
// way.
QString BrowseProbe::cell(int row, int column) const {
    return lfToCrlf(viewOf(w_)->model()->index(row, column).data(Qt::DisplayRole).toString());
}
namespace {
// The palette a browse's cells are drawn with.
const QPalette& cellsOf(const QTableView* v) {
    // A TableWidget keeps a palette for its cells apart from the widget's own; another kind of
    // view falls back to the widget palette.
    const auto* t = dynamic_cast<const TableWidget*>(v);
    return t ? t->cellPalette() : v->palette();
}
}  // namespace

// A selected row hides the cell's own colour, as the selection colour is returned first. The
// Active group is read whether or not the view has the focus.
QColor BrowseProbe::color(int row, int column) const {
    QTableView* v = viewOf(w_);
    QVariant c = v->model()->index(row, column).data(Qt::ForegroundRole);
    if (v->selectionModel()->isRowSelected(row, QModelIndex()))
        return cellsOf(v).color(QPalette::Active, QPalette::HighlightedText);
    return c.isValid() ? c.value<QBrush>().color()
                       : cellsOf(v).color(QPalette::Active, QPalette::Text);
}
QColor BrowseProbe::background(int row, int column) const {
    QTableView* v = viewOf(w_);
    if (v->selectionModel()->isRowSelected(row, QModelIndex()))
        return cellsOf(v).color(QPalette::Active, QPalette::Highlight);
    QVariant c = v->model()->index(row, column).data(Qt::BackgroundRole);
    if (c.isValid()) return c.value<QBrush>().color();
    // Rows count from 0, so the alternate colour falls on rows 1, 3, 5. It comes after the
    // selection and the cell's own background, which both win over it.
    if (v->alternatingRowColors() && row % 2 == 1)
        return cellsOf(v).color(QPalette::Active, QPalette::AlternateBase);
    return cellsOf(v).color(QPalette::Active, QPalette::Base);
}
bool BrowseProbe::columnHidden(int column) const {
    return viewOf(w_)->isColumnHidden(column);
}
int BrowseProbe::current() const {
    QTableView* v = viewOf(w_);
    return v->model()->rowCount() == 0 ? -1 : v->currentIndex().row();
}
// The focus is given and its events handled before the row changes, so whatever the focus sets off
// sees the old row. The whole row is selected, which is what color() and background() test with
// isRowSelected().
void BrowseProbe::select(int row) {
    QTableView* v = viewOf(w_);
    v->setFocus(Qt::MouseFocusReason);
    processEvents();
    v->selectionModel()->setCurrentIndex(
        v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    processEvents();
}
// Acts on whichever row is current; call select() first to choose one.
void BrowseProbe::enter() {
    QTableView* v = viewOf(w_);
    v->setFocus(Qt::MouseFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(v, &press);
    processEvents();
}
void BrowseProbe::doubleClick(int row) {
    select(row);
    QTableView* v = viewOf(w_);
    emit v->doubleClicked(v->model()->index(row, 0));
    processEvents();
}
void BrowseProbe::doubleClick(int row, int column) {
    select(row);
    QTableView* v = viewOf(w_);
    emit v->doubleClicked(v->model()->index(row, column));
    processEvents();
}
// The row is selected before the signal goes out, because onCellClick promises that the row is
// current by then. No mouse position is involved, so the cell need not be scrolled into view.
void BrowseProbe::click(int row, int column) {
    select(row);
    QTableView* v = viewOf(w_);
    emit v->clicked(v->model()->index(row, column));
    processEvents();
}
void BrowseProbe::clickHeader(int column) {
    QTableView* v = viewOf(w_);
    emit v->horizontalHeader()->sectionClicked(column);
    processEvents();
}
QString BrowseProbe::picture(int row, int column) const {
    return viewOf(w_)->model()->index(row, column).data(kPictureNameRole).toString();
}
void BrowseProbe::escape() {
    QTableView* v = viewOf(w_);
    v->setFocus(Qt::MouseFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(v, &press);
    processEvents();
}
// Brings the column's left edge to where the frozen columns end. With frozen columns of 100 and 50
// px and a column starting at 400, the bar goes to 250. A frozen column gives a negative target,
// clamped to 0.
void BrowseProbe::scrollToColumn(int column) {
    QTableView* v = viewOf(w_);
    QTableView* f = frozenOf(w_);
    int frozenWidth = 0;
    if (f && f->isVisible())
        for (int c = 0; c < f->model()->columnCount(); ++c)
            if (!f->isColumnHidden(c)) frozenWidth += f->columnWidth(c);
    const int target = v->horizontalHeader()->sectionPosition(column) - frozenWidth;
    v->horizontalScrollBar()->setValue(std::clamp(target, 0, v->horizontalScrollBar()->maximum()));
    processEvents();
}
// In the main viewport's coordinates for both views: a frozen column's position is carried from
// the child's viewport to the child, then to the main view, and the main viewport's offset is
// taken away.
int BrowseProbe::columnX(int column) const {
    QTableView* v = viewOf(w_);
    QTableView* f = frozenOf(w_);
    if (f && f->isVisible() && !f->isColumnHidden(column))
        return f->geometry().x() + f->viewport()->geometry().x() +
               f->columnViewportPosition(column) - v->viewport()->geometry().x();
    return v->columnViewportPosition(column);
}
// Cell texts wrap at blanks, so only a single word wider than its column is cut. A word of 70 px
// with a margin of 7 needs 77 and is reported in a column of 75.
QStringList BrowseProbe::cutTexts() const {
    QTableView* v = viewOf(w_);
    QStringList out;
    const QFontMetrics fm(v->font());
    const int margin = cellMargin(v);
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        const int has = v->columnWidth(c);
        // The header is measured whole, and the size hint already includes its own margins.
        const int header = v->horizontalHeader()->sectionSizeHint(c);
        if (header > has)
            out << QStringLiteral("column %1 header \"%2\" needs %3 px, has %4")
                       .arg(c)
                       .arg(this->header(c))
                       .arg(header)
                       .arg(has);
        for (int r = 0; r < v->model()->rowCount(); ++r)
            for (const QString& word :
                 v->model()->index(r, c).data().toString().split(blanks, Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) + margin > has)
                    out << QStringLiteral("column %1 (\"%2\") row %3 \"%4\" needs %5 px, has %6")
                               .arg(c)
                               .arg(this->header(c))
                               .arg(r)
                               .arg(word)
                               .arg(fm.horizontalAdvance(word) + margin)
                               .arg(has);
    }
    return out;
}
// Complements cutTexts(): looks for texts whose wrapped lines are taller than the row. Three lines
// of 15 px need 45 and are reported in a row of 32.
QStringList BrowseProbe::cutLines() const {
    QTableView* v = viewOf(w_);
    QStringList out;
    const QFontMetrics fm(v->font());
    const int margin = cellMargin(v);
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        const int room = v->columnWidth(c) - margin;
        for (int r = 0; r < v->model()->rowCount(); ++r) {
            const QString text = v->model()->index(r, c).data().toString();
            if (text.trimmed().isEmpty()) continue;
            // The rectangle's height is only a generous limit; the width decides the wrapping, and
            // is kept at 1 or more for a column narrower than the margin.
            const int needs =
                fm.boundingRect(QRect(0, 0, std::max(room, 1), 100000), Qt::TextWordWrap, text)
                    .height();
            if (needs > v->rowHeight(r))
                out << QStringLiteral("column %1 (\"%2\") row %3 needs %4 px high, has %5")
                           .arg(c)
                           .arg(this->header(c))
                           .arg(r)
                           .arg(needs)
                           .arg(v->rowHeight(r));
        }
    }
    return out;
}

int BrowseProbe::frozenColumns() const {
    QTableView* f = frozenOf(w_);
    if (!f || !f->isVisible()) return 0;
    int n = 0;
    // The child's model may have more columns than it shows, so only those not hidden there count
    // as frozen.
    for (int c = 0; c < f->model()->columnCount(); ++c)
        if (!f->isColumnHidden(c)) ++n;
    return n;
}
QColor BrowseProbe::pixel(int x, int y) const {
    QTableView* v = viewOf(w_);
    QImage img = v->grab().toImage();
    // The grab covers the whole view, header included, while x and y start at the viewport's
    // corner. With the viewport at (1, 25), the point (10, 5) is read at (11, 30). Outside the
    // image the colour is invalid.
    const QPoint at = v->viewport()->geometry().topLeft() + QPoint(x, y);
    if (!img.rect().contains(at)) return QColor();
    return img.pixelColor(at);
}
QImage BrowseProbe::image(bool throughStyle) const {
    const bool plain = plainCellDrawing;
    // The flag is shared by all browses, so it is changed only around the grab, which paints
    // before it returns, and then put back to its earlier value.
    plainCellDrawing = !throughStyle;
    QImage img = viewOf(w_)->grab().toImage();
    plainCellDrawing = plain;
    return img;
}
QRect BrowseProbe::rowArea(int row) const {
    QTableView* v = viewOf(w_);
    const int y = v->rowViewportPosition(row);
    // A row that starts above the viewport's top gives an empty area, even when part of it shows;
    // one running past the bottom is cut to the visible part.
    if (y < 0 || row >= rows()) return {};
    const QRect vp = v->viewport()->geometry();
    return QRect(vp.left(), vp.top() + y, vp.width(), v->rowHeight(row)).intersected(vp);
}
// True as soon as one pixel of the cell is within 48 of the colour in each channel, which lets
// smoothed text edges match. For (255, 0, 0), a pixel of (210, 40, 40) matches and (200, 0, 0)
// does not.
bool BrowseProbe::cellHasColor(int row, int column, const QColor& c) const {
    QTableView* v = viewOf(w_);
    QTableView* f = frozenOf(w_);
    QImage img = v->grab().toImage();
    QRect rect;
    if (f && f->isVisible() && !f->isColumnHidden(column)) {
        QRect r = f->visualRect(f->model()->index(row, column));
        rect = r.translated(f->geometry().topLeft() + f->viewport()->geometry().topLeft());
    } else {
        rect = v->visualRect(v->model()->index(row, column))
                   .translated(v->viewport()->geometry().topLeft());
    }
    rect = rect.intersected(img.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= 48 && std::abs(p.green() - c.green()) <= 48 &&
                std::abs(p.blue() - c.blue()) <= 48)
                return true;
        }
    return false;
}

}  // namespace gui
