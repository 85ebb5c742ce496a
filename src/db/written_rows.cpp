#include "db/written_rows.h"

#include "db/session.h"
#include "platform/sql/query_result.h"

#include <QStringList>

namespace db {

WrittenRows::WrittenRows(QString table, QString key)
    : table_(std::move(table)), key_(std::move(key)) {}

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
    QList<qint64> ids;
    QStringList names;
    for (const qint64 id : order_) {
        const auto it = rows_.constFind(id);
        if (it == rows_.constEnd()) continue;
        ids << id;
        for (const Column& c : *it)
            if (!names.contains(c.name, Qt::CaseInsensitive)) names << c.name;
    }
    if (ids.isEmpty()) return true;
    // Table, key and column names come from the save's own tables, never from input.
    auto q = conn.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                            .arg(key_, names.join(QStringLiteral(", ")), table_, idInList(ids)));
    if (!q->ok()) return std::nullopt;
    const int keyAt = q->fieldPos(key_);
    if (keyAt < 0) return std::nullopt;
    QHash<qint64, int> found;  // key -> record number
    for (q->GoTop(); q->LastRec() > 0 && !q->Eof(); q->Skip())
        found.insert(qint64(q->valueAt(keyAt).toNumber().toInt()), q->RecNo());

    std::optional<bool> stored;
    for (const qint64 id : ids) {
        const auto at = found.constFind(id);
        if (at == found.constEnd()) return std::nullopt;
        q->GoTo(*at);
        for (const Column& c : rows_.value(id)) {
            // A column the save leaves as it was tells nothing.
            if (base::sameColumnValue(c.before, c.written)) continue;
            const base::Value& now = q->value(c.name);
            const bool written = base::sameColumnValue(c.written, now);
            if (!written && !base::sameColumnValue(c.before, now)) return std::nullopt;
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
