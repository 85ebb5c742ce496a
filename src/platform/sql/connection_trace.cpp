// The commit trace: what the writes of a transaction leave behind, so that a commit whose
// answer was lost can be told to have landed or not.

#include "platform/sql/connection.h"

#include "base/text.h"

#include <mysql.h>

#include <QRegularExpression>

namespace sql {

namespace {

const QRegularExpression& insertInto() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:INSERT|REPLACE)\\s+(?:IGNORE\\s+)?INTO\\s+([`\\w.$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A statement that may change rows.
bool isWrite(const QString& statement) {
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT|REPLACE|UPDATE|DELETE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return write.match(statement).hasMatch();
}

}  // namespace

void Connection::noteLostWrite(const QString& statement) {
    if (isWrite(statement)) untraced_ = true;
}

void Connection::noteTrace(const QString& statement, qulonglong insertId, quint64 rows) {
    static const QRegularExpression deleteFrom(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+([`\\w.$]+)\\s+WHERE\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!isWrite(statement)) return;
    const QRegularExpressionMatch inserted = insertInto().match(statement);
    if (insertId != 0 && inserted.hasMatch()) {
        traces_.push_back({inserted.captured(1), insertId, {}, {}});
        return;
    }
    if (rows == 0) return;
    if (!update.match(statement).hasMatch()) {
        // Rows a delete removed; rows inserted without a generated id, or removed without a
        // condition, cannot be told apart from others.
        const QRegularExpressionMatch m = deleteFrom.match(statement);
        if (m.hasMatch())
            traces_.push_back({m.captured(1), 0, m.captured(2), {}});
        else
            untraced_ = true;
        return;
    }
    // An update, when it changed a row (the server's count, not the rows it matched): by its
    // count when updateStatement built it.
    const char* info = handle_ ? mysql_info(handle_) : nullptr;
    static const QRegularExpression changedCount(QStringLiteral("Changed:\\s*(\\d+)"));
    const QRegularExpressionMatch changed =
        changedCount.match(QString::fromLatin1(info ? info : ""));
    if (changed.hasMatch() && changed.captured(1).toULongLong() == 0) return;
    const auto it = updateTraces_.constFind(statement);
    if (changed.hasMatch() && it != updateTraces_.constEnd())
        traces_.push_back({{}, 0, {}, it.value()});
    else
        untraced_ = true;
}

void Connection::noteUpdateTrace(const QString& statement, const QString& table,
                                 const QStringList& columns, const QStringList& literals,
                                 const QString& condition) {
    // Not when its condition names a column it sets: the stored rows would no longer match it.
    if (!inTransaction_) return;
    QStringList same;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString column = columns[i].trimmed();
        const QRegularExpression named(
            QStringLiteral("\\b") + QRegularExpression::escape(column) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (named.match(condition).hasMatch()) return;
        same << column + QStringLiteral(" <=> ") + literals[i];
    }
    const QString where = base::isBlank(condition) ? QStringLiteral("1") : condition;
    updateTraces_.insert(statement,
                         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2) AND NOT (%3)")
                             .arg(table, where, same.join(QStringLiteral(" AND "))));
}

std::vector<std::pair<QString, qulonglong>> Connection::generatedRows() const {
    std::vector<std::pair<QString, qulonglong>> rows;
    for (const Trace& trace : traces_)
        if (trace.id != 0) rows.emplace_back(trace.table, trace.id);
    return rows;
}

std::optional<bool> Connection::transactionLanded() {
    if (inTransaction_) return std::nullopt;
    // Nothing it wrote changed a row: the tables hold what it wrote, whether or not it was
    // committed.
    if (traces_.empty()) return untraced_ ? std::nullopt : std::optional<bool>(true);
    // Read here with statements of their own, outside the session's numbering, in two round
    // trips whatever the transaction wrote: first each table's auto-increment column and the
    // counts of the updates and of the deletes in tables it inserted nothing into, then one
    // count per table of the rows it generated and the counts of the other deletes, which
    // leave out those rows.
    auto number = [](Batch& b, int i) -> std::optional<qint64> {
        const Batch::Entry& e = b.entries_[size_t(i)];
        if (e.status != Batch::Status::Done || e.rows.empty() || e.rows.front().empty())
            return std::nullopt;
        return e.rows.front().front().toNumber().toInt();
    };
    std::optional<bool> landed;
    auto agree = [&](bool stored) {
        if (landed && *landed != stored) return false;
        landed = stored;
        return true;
    };

    QStringList tables;  // in the order of their first insert
    QHash<QString, QStringList> generated;
    for (const Trace& trace : traces_) {
        if (trace.id == 0) continue;
        if (!generated.contains(trace.table)) tables << trace.table;
        generated[trace.table] << QString::number(trace.id);
    }
    auto removedCount = [](const Trace& trace, const QString& leftOut = {}) {
        return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2)%3")
            .arg(trace.table, trace.deleted, leftOut);
    };
    Batch first;
    std::vector<int> counts;
    std::vector<const Trace*> laterDeletes;  // counted once the generated rows' key is known
    for (const Trace& trace : traces_) {
        if (trace.id != 0) continue;
        if (trace.deleted.isEmpty())
            counts.push_back(first.add(trace.countWhenStoredIsZero));
        else if (generated.contains(trace.table))
            laterDeletes.push_back(&trace);
        else
            counts.push_back(first.add(removedCount(trace)));
    }
    std::vector<int> keys;
    for (const QString& table : tables)
        keys.push_back(first.add(
            QStringLiteral("SHOW COLUMNS FROM %1 WHERE Extra LIKE '%auto_increment%'").arg(table)));
    if (!send(first, Mode::Lookup)) return std::nullopt;
    for (const int i : counts) {
        const auto n = number(first, i);
        if (!n || !agree(*n == 0)) return std::nullopt;
    }

    Batch second;
    std::vector<std::pair<int, qint64>> generatedCounts;  // statement, rows looked for
    QHash<QString, QString> keyOf;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const Batch::Entry& key = first.entries_[size_t(keys[size_t(t)])];
        if (key.rows.empty() || key.rows.front().empty()) continue;
        const QStringList& ids = generated[tables[t]];
        const QString column = key.rows.front().front().toText().trimmed();
        keyOf.insert(tables[t], QStringLiteral("`%1` IN (%2)").arg(column, ids.join(u',')));
        generatedCounts.emplace_back(second.add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                                    .arg(tables[t], keyOf.value(tables[t]))),
                                     qint64(ids.size()));
    }
    std::vector<int> deleteCounts;
    for (const Trace* trace : laterDeletes) {
        // A table whose generated rows cannot be told by their key: the delete tells nothing.
        if (!keyOf.contains(trace->table)) continue;
        deleteCounts.push_back(second.add(
            removedCount(*trace, QStringLiteral(" AND NOT ") + keyOf.value(trace->table))));
    }
    if (!second.empty() && !send(second, Mode::Lookup)) return std::nullopt;
    for (const auto& [i, expected] : generatedCounts) {
        const auto n = number(second, i);
        // Some of the rows there and some not: nothing can be told.
        if (!n || (*n != 0 && *n != expected) || !agree(*n == expected)) return std::nullopt;
    }
    for (const int i : deleteCounts) {
        const auto n = number(second, i);
        if (!n || !agree(*n == 0)) return std::nullopt;
    }
    return landed;
}

}  // namespace sql
