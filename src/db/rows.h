#pragma once

#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

#include <optional>
#include <vector>

namespace db {

// The rows a read returned, or nothing when its statement was refused or not run (a batch's
// result after a refused statement): the connection's error routine has then spoken, and the
// caller stops rather than take the missing rows for none.
template <typename Row>
using Rows = std::optional<std::vector<Row>>;

// The rows of a result, each turned into a Row by `read(const sql::QueryResult&)`.
template <typename Row, typename Read>
[[nodiscard]] Rows<Row> rowsOf(sql::QueryResult& q, Read read) {
    if (!q.ok()) return std::nullopt;
    std::vector<Row> out;
    for (q.GoTop(); q.LastRec() > 0 && !q.Eof(); q.Skip()) out.push_back(read(q));
    return out;
}

// The rows of one statement, as rowsOf.
template <typename Row, typename Read>
[[nodiscard]] Rows<Row> readRows(sql::Connection& conn, const QString& statement, Read read) {
    return rowsOf<Row>(*conn.Query(statement), read);
}

// The first row of a read: `refused` when its statement was refused, `row` empty when the read
// found none.
template <typename Row>
struct FirstRow {
    bool refused = false;
    std::optional<Row> row;
};

template <typename Row>
[[nodiscard]] FirstRow<Row> firstOf(const Rows<Row>& rows) {
    if (!rows) return {true, std::nullopt};
    if (rows->empty()) return {};
    return {false, rows->front()};
}

// A flag column: stored as TINYINT(1) and read as a logical; older rows may hold 1 or '1'.
// Updates rows that must still be there: false when the server refused the statement or when
// no row matched (another user deleted it meanwhile), so that a save never passes for one
// that wrote nothing.
inline bool updateExisting(sql::Connection& conn, const QString& table, const QStringList& columns,
                           const QList<base::Value>& values, const QString& condition) {
    return conn.Update(table, columns, values, condition) && conn.rowsMatched() > 0;
}

inline bool storedFlag(const sql::QueryResult& q, QStringView column) {
    const base::Value& v = q.value(column);
    if (v.type() == base::ValueType::Logical) return v.toBool();
    if (v.type() == base::ValueType::Number) return v.toInt() != 0;
    return v.toText().trimmed() == QLatin1String("1");
}

}  // namespace db
