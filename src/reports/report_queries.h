#pragma once

#include "base/value.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

#include <optional>

// What the printouts' queries share.
namespace reports::detail {

// Every row of a statement as column -> value records; nothing when the server refused it (the
// error routine has spoken, and the printout stops rather than print what it did not read).
inline std::optional<QList<reg::Record>> records(sql::Connection& conn, const QString& statement) {
    auto q = conn.Query(statement);
    if (!q->ok()) return std::nullopt;
    return reg::recordsOf(*q);
}

// The records of a statement, each turned into a Row by `read(const reg::Record&)`; nothing when
// the server refused it.
template <typename Row, typename Read>
std::optional<QList<Row>> recordsAs(sql::Connection& conn, const QString& statement, Read read) {
    const std::optional<QList<reg::Record>> all = records(conn, statement);
    if (!all) return std::nullopt;
    QList<Row> out;
    for (const reg::Record& r : *all) out << read(r);
    return out;
}

}  // namespace reports::detail
