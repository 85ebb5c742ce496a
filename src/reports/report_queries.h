#pragma once

#include "base/value.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

// What the printouts' queries share.
namespace reports::detail {

// Every row of a statement as column -> value records.
inline QList<reg::Record> records(sql::Connection& conn, const QString& statement) {
    auto q = conn.Query(statement);
    return reg::recordsOf(*q);
}

}  // namespace reports::detail
