/*
 * Keeps the cells of one register row and, at the same positions, the table values behind them.
 * The setters decide when a stored value is kept, replaced or dropped, and tableValue reads it
 * back. Student, subject, plan and row id are not held apart but read from cells, so they change
 * with them.
 */
#include "register/register_row.h"

#include "base/text.h"

namespace reg {

int cellCount(QChar level) {
    switch (level.unicode()) {
        case u'I':
            return inicial::kCells;
        case u'P':
            return primario::kCells;
        case u'M':
            return medio::kCells;
        case u'T':
            return terciari::kCells;
        default:
            return 0;
    }
}

// stored_ takes its size from cells_, so cells_ must stay declared first.
RegisterRow::RegisterRow(QChar level)
    : level_(level), cells_(size_t(cellCount(level))), stored_(cells_.size()) {}

// The reference points into the row; a set that lengthens the row invalidates it.
const base::Value& RegisterRow::cell(int n) const {
    static const base::Value none;
    if (n < 1 || n > size()) return none;
    return cells_[size_t(n - 1)];
}

void RegisterRow::set(int n, const base::Value& v) {
    if (n < 1) return;
    if (n > size()) {
        cells_.resize(size_t(n));
        stored_.resize(size_t(n));
    }
    // With 7.50 stored behind " 7", setting " 7" stops here and keeps it; setting " 8" clears it,
    // and tableValue then gives " 8".
    if (cells_[size_t(n - 1)] == v) return;
    cells_[size_t(n - 1)] = v;
    stored_[size_t(n - 1)] = base::Value();
}

const base::Value& RegisterRow::tableValue(int n) const {
    if (n < 1 || n > int(stored_.size()) || stored_[size_t(n - 1)].isNone()) return cell(n);
    return stored_[size_t(n - 1)];
}

void RegisterRow::setShown(int n, const base::Value& shown, const base::Value& stored) {
    if (n < 1) return;
    set(n, shown);
    // Must follow set, which may lengthen both vectors and clears the stored value when the shown
    // one changes.
    stored_[size_t(n - 1)] = stored;
}

void RegisterRow::changeShown(int n, const base::Value& shown, const base::Value& stored) {
    if (cell(n) != shown) setShown(n, shown, stored);
}

QString RegisterRow::studentDocument() const {
    // Relies on each part of the record key being padded to its fixed width.
    return base::substr(recordKey(), 1, 8);
}

QString RegisterRow::subjectKey() const {
    return base::substr(recordKey(), 9, 4);
}

QString RegisterRow::planKey() const {
    return base::substr(recordKey(), 13, 15);
}

qint64 RegisterRow::rowId() const {
    switch (level_.unicode()) {
        case u'I':
            return number(inicial::RowId).toInt();
        case u'P':
            return number(primario::RowId).toInt();
        case u'M':
            return number(medio::RowId).toInt();
        case u'T':
            return number(terciari::RowId).toInt();
        default:
            return 0;
    }
}

bool RegisterRow::isLetterRow() const {
    // Cell 33 is the row kind only at level M.
    if (level_ != u'M') return false;
    const QString kind = text(medio::RowKind);
    return kind.startsWith(u'L') || kind.startsWith(u'A') || kind.startsWith(u'U');
}

}  // namespace reg
