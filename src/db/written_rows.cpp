/*
 * Keeps what a save read and what it writes, then reads the same rows again to tell which of the
 * two states the table holds. add() fills the row map and the list of ids beside it, and landed()
 * builds one SELECT from both and compares column by column. check() returns a callable that
 * captures this object by pointer, so the object must outlive it.
 */
#include "db/written_rows.h"

#include "db/session.h"
#include "platform/sql/query_result.h"

#include <QStringList>

namespace db {

void WrittenRows::add(qint64 id, const QString& column, const base::Value& before,
                      const base::Value& written) {
    if (!rows_.contains(id)) order_ << id;
    QList<Column>& columns = rows_[id];
    for (Column& c : columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        c.written = written;
        return;
    }
    columns << Column{column, before, written};
}

std::optional<bool> WrittenRows::landed(sql::Connection& conn) const {
    if (order_.isEmpty()) return true;
    QStringList names;
    // The SELECT lists the union of the columns of all rows, so a row may be read with columns it
    // does not change.
    for (const qint64 id : order_)
        for (const Column& c : rows_.value(id))
            if (!names.contains(c.name, Qt::CaseInsensitive)) names << c.name;
    // Table and column names come from the save's own tables, never from input.
    auto q = conn.Query(QStringLiteral("SELECT sql_rowid, %1 FROM %2 WHERE sql_rowid IN (%3)")
                            .arg(names.join(QStringLiteral(", ")), table_, idInList(order_)));
    if (!q->ok()) return std::nullopt;
    QHash<qint64, int> found;  // row id -> record number
    for (q->GoTop(); q->LastRec() > 0 && !q->Eof(); q->Skip())
        found.insert(qint64(q->valueAt(0).toNumber().toInt()), q->RecNo());

    std::optional<bool> stored;
    for (const qint64 id : order_) {
        const auto at = found.constFind(id);
        if (at == found.constEnd()) return std::nullopt;
        q->GoTo(*at);
        for (const Column& c : rows_.value(id)) {
            // A column the save leaves as it was tells nothing.
            if (base::sameColumnValue(c.before, c.written)) continue;
            const base::Value& now = q->value(c.name);
            const bool written = base::sameColumnValue(c.written, now);
            if (!written && !base::sameColumnValue(c.before, now)) return std::nullopt;
            // The changed columns must agree: 5 changed to 7 and read as 7 gives true, but another
            // column still at its old value then makes the answer nullopt.
            if (stored && *stored != written) return std::nullopt;
            stored = written;
        }
    }
    return stored.value_or(true);
}

LandedCheck WrittenRows::check() const {
    return [this](sql::Connection& conn) { return landed(conn); };
}

}  // namespace db
