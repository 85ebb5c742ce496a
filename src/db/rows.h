#pragma once

#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

#include <vector>

namespace db {

// The rows of a result, each turned into a Row by `read(const sql::QueryResult&)`; none when
// its statement was refused or not run (a batch's result after a refused statement).
template <typename Row, typename Read>
std::vector<Row> rowsOf(sql::QueryResult& q, Read read) {
    std::vector<Row> out;
    if (!q.ok()) return out;
    for (q.GoTop(); q.LastRec() > 0 && !q.Eof(); q.Skip()) out.push_back(read(q));
    return out;
}

// The rows of one statement, as rowsOf; none when the statement was refused (the connection's
// error routine has reported it).
template <typename Row, typename Read>
std::vector<Row> readRows(sql::Connection& conn, const QString& statement, Read read) {
    auto q = conn.Query(statement);
    if (!q) return {};
    return rowsOf<Row>(*q, read);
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
