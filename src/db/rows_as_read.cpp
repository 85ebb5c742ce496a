/*
 * Keeps the rows a screen read and compares them, under lock, with what the table holds when the
 * user saves. The RowSet yields one SELECT; its FOR UPDATE form runs through lock() and sameAs()
 * in a batch, or through lockedNow() at once. After the writes, reread() and adopt(), or
 * rereadNow(), replace the kept rows with the new ones. part() and adoptPart() allow the same for
 * a slice of the rows.
 */
#include "db/rows_as_read.h"

#include "base/message_titles.h"
#include "db/session.h"

#include <algorithm>

namespace db {

std::vector<std::vector<base::Value>> RowsAsRead::rowsOf(sql::QueryResult& result) {
    std::vector<std::vector<base::Value>> rows;
    for (result.GoTop(); result.LastRec() > 0 && !result.Eof(); result.Skip())
        rows.push_back(result.row());
    return rows;
}

std::optional<RowsAsRead> RowsAsRead::read(sql::Connection& conn, const RowSet& set) {
    RowsAsRead r(set);
    auto q = conn.Query(r.statement());
    if (!q->ok()) return std::nullopt;
    r.rows_ = rowsOf(*q);
    return r;
}

std::optional<RowsAsRead> RowsAsRead::of(const RowSet& set, sql::QueryResult& result) {
    if (!result.ok()) return std::nullopt;
    RowsAsRead r(set);
    r.rows_ = rowsOf(result);
    return r;
}

// The later comparison looks at the cells' types too, so they must have the types the set's own
// statement would give.
RowsAsRead RowsAsRead::held(const RowSet& set, std::vector<std::vector<base::Value>> rows) {
    RowsAsRead r(set);
    r.rows_ = std::move(rows);
    return r;
}

RowsAsRead RowsAsRead::none(const RowSet& set) {
    return RowsAsRead(set);
}

RowsAsRead RowsAsRead::only(const QString& column, const base::Value& key) const {
    return part(set_.columns, column, {key});
}

QString RowsAsRead::statement() const {
    QString s = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(set_.columns.join(QStringLiteral(", ")), set_.table, set_.condition);
    if (!set_.order.isEmpty()) s += QStringLiteral(" ORDER BY ") + set_.order;
    return s;
}

// Inside a transaction the row locks last until it ends, so a comparison that found no change
// still holds while the save writes.
QString RowsAsRead::lockingStatement() const {
    return statement() + QStringLiteral(" FOR UPDATE");
}

int RowsAsRead::lock(sql::Batch& batch) const {
    return batch.add(lockingStatement());
}

// Rows compare in order and cell by cell, with type and trailing blanks counting, so the set's
// order should leave no ties.
bool RowsAsRead::sameAs(sql::Batch& batch, int index) const {
    if (!batch.done(index)) return false;
    auto q = batch.take(index);
    return q && q->ok() && rowsOf(*q) == rows_;
}

std::optional<bool> RowsAsRead::lockedNow(sql::Connection& conn) const {
    auto q = conn.Query(lockingStatement());
    if (!q->ok()) return std::nullopt;
    return rowsOf(*q) == rows_;
}

SaveDecision RowsAsRead::checkLockedNow(sql::Connection& conn, const QString& text) const {
    const std::optional<bool> same = lockedNow(conn);
    if (!same) return SaveDecision::Fail;
    if (*same) return SaveDecision::Write;
    return changedByAnotherUser(text.isEmpty() ? changedByAnotherUserText() : text);
}

int RowsAsRead::reread(sql::Batch& batch) const {
    return batch.add(statement());
}

// A read that did not run or was refused leaves the earlier rows in place.
void RowsAsRead::adopt(sql::Batch& batch, int index) {
    if (!batch.done(index)) return;
    auto q = batch.take(index);
    if (q && q->ok()) rows_ = rowsOf(*q);
}

bool RowsAsRead::rereadNow(sql::Connection& conn) {
    auto q = conn.Query(statement());
    if (!q->ok()) return false;
    rows_ = rowsOf(*q);
    return true;
}

// With the condition a = 1 OR b = 2 and keys 5 and 6 for c, the narrowed condition is (a = 1 OR b
// = 2) AND c IN (5, 6); without the parentheses the AND would bind to b = 2 alone. The rows
// already held are filtered by the same keys and cut to the same columns, so that they compare
// with what the narrowed statement reads.
RowsAsRead RowsAsRead::part(const QStringList& columns, const QString& key,
                            const std::vector<base::Value>& keys) const {
    const qsizetype keyAt = set_.columns.indexOf(key);
    Q_ASSERT(key.isEmpty() || keyAt >= 0);
    RowSet narrowed{set_.table, columns, set_.condition, set_.order};
    if (!key.isEmpty()) {
        QStringList literals;
        for (const base::Value& k : keys) literals << CLIPVALUE2SQL(k);
        // No key: the part holds no row, and its locked read looks at none.
        narrowed.condition =
            literals.isEmpty() ? QStringLiteral("(%1) AND FALSE").arg(set_.condition)
                               : QStringLiteral("(%1) AND %2 IN (%3)")
                                     .arg(set_.condition, key, literals.join(QStringLiteral(", ")));
    }
    std::vector<qsizetype> at;
    for (const QString& c : columns) {
        at.push_back(set_.columns.indexOf(c));
        Q_ASSERT(at.back() >= 0);
    }
    RowsAsRead p(narrowed);
    p.key_ = key;
    p.keys_ = keys;
    for (const auto& row : rows_) {
        // The filter uses Value equality, so a key must have the column's type as well as its
        // content: a number 5 does not select a text 5.
        if (!key.isEmpty() &&
            (keyAt < 0 || std::find(keys.begin(), keys.end(), row[size_t(keyAt)]) == keys.end()))
            continue;
        std::vector<base::Value> cells;
        for (qsizetype i : at) cells.push_back(row[size_t(i)]);
        p.rows_.push_back(std::move(cells));
    }
    return p;
}

// Say the rows here have keys A, B, C and the part covers B and D. If the part now holds B and D,
// the result is A, new B, C, D; if B was deleted, it is A, C, D.
void RowsAsRead::adoptPart(const RowsAsRead& part) {
    Q_ASSERT(part.set_.columns == set_.columns);
    const qsizetype keyAt = set_.columns.indexOf(part.key_);
    if (part.key_.isEmpty() || keyAt < 0) {
        rows_ = part.rows_;
        return;
    }
    auto keyOf = [keyAt](const std::vector<base::Value>& row) { return row[size_t(keyAt)]; };
    // Each row of the part's keys takes its new cells in its place, or leaves when gone.
    std::vector<std::vector<base::Value>> kept;
    // Marks the part's rows already used, so that rows sharing a key are paired one to one in
    // order rather than all taking the first match.
    std::vector<bool> placed(part.rows_.size(), false);
    for (auto& row : rows_) {
        if (std::find(part.keys_.begin(), part.keys_.end(), keyOf(row)) == part.keys_.end()) {
            kept.push_back(std::move(row));
            continue;
        }
        for (size_t i = 0; i < part.rows_.size(); ++i) {
            if (placed[i] || !(keyOf(part.rows_[i]) == keyOf(row))) continue;
            kept.push_back(part.rows_[i]);
            placed[i] = true;
            break;
        }
    }
    for (size_t i = 0; i < part.rows_.size(); ++i)
        if (!placed[i]) kept.push_back(part.rows_[i]);
    rows_ = std::move(kept);
}

bool allSameAs(sql::Batch& batch, const std::vector<std::pair<const RowsAsRead*, int>>& locked) {
    bool same = true;
    // Every locked result is taken, also after a difference, so that none is left in the batch.
    for (const auto& [rows, index] : locked) same = rows->sameAs(batch, index) && same;
    return same;
}

QString changedByAnotherUserText() {
    return QStringLiteral(
        "Otro usuario modificó estos datos mientras usted los editaba: sus cambios no se "
        "grabaron. Cierre y vuelva a abrir la ventana para ver los valores grabados...");
}

SaveDecision changedByAnotherUser(const QString& text) {
    return SaveDecision::refuse(MessageKind::Error, base::kAttentionTitle, text);
}

}  // namespace db
