#pragma once

// Internal to the database layer: turns a stored result of the client library into typed
// columns and rows.

#include "base/value.h"
#include "platform/sql/query_result.h"

#include <mysql.h>

#include <vector>

namespace sql {

class ResultReader {
  public:
    // `result` may be null (a statement without rows): no columns, no rows.
    explicit ResultReader(MYSQL_RES* result);

    const std::vector<Column>& columns() const { return columns_; }
    std::vector<std::vector<base::Value>> takeRows() { return std::move(rows_); }

    // The type a server column's values take in the program.
    static base::ValueType typeOf(const MYSQL_FIELD& field);
    // The empty value of a column (what NULL reads as).
    static base::Value emptyValue(const Column& column);

  private:
    std::vector<Column> columns_;
    std::vector<std::vector<base::Value>> rows_;
};

}  // namespace sql
