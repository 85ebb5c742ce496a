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

RegisterRow::RegisterRow(QChar level) : level_(level), cells_(size_t(cellCount(level))) {}

const base::Value& RegisterRow::cell(int n) const {
    static const base::Value none;
    if (n < 1 || n > size()) return none;
    return cells_[size_t(n - 1)];
}

void RegisterRow::set(int n, const base::Value& v) {
    if (n < 1) return;
    if (n > size()) cells_.resize(size_t(n));
    cells_[size_t(n - 1)] = v;
}

QString RegisterRow::studentDocument() const {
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
    if (level_ != u'M') return false;
    const QString kind = text(medio::RowKind);
    return kind.startsWith(u'L') || kind.startsWith(u'A') || kind.startsWith(u'U');
}

}  // namespace reg
