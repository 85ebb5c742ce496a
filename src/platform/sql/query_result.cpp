/*
 * Keeps a fetched result in memory and walks it with a 1-based current row. setRows installs the
 * rows, place sets the position after a run, and reading, moving and searching then use the stored
 * vectors without going to the server. The position is recNo_ with eof_ and bof_: without rows it
 * is 0 with both flags set, otherwise it stays between 1 and LastRec() even when a flag is set.
 * Refresh and SetWhere go back to the connection to run the statement again.
 */
#include "platform/sql/query_result.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/sql/connection.h"
#include "platform/sql/errors.h"
#include "platform/sql/literal.h"
#include "platform/sql/result_reader.h"
#include "platform/sql/statement.h"

#include <algorithm>

namespace sql {

QueryResult::QueryResult(Connection* connection, QString statement)
    : connection_(connection), statement_(std::move(statement)) {}

// Takes this object off the connection's list, which would otherwise keep a pointer to freed
// memory. After End or detach there is no connection left to tell.
QueryResult::~QueryResult() {
    if (connection_) connection_->forget(this);
}

// Leaves recNo_ and the flags as they were, so place has to follow: a position from a longer
// result could lie beyond the new rows. emptyValues_ is rebuilt in column order because valueAt
// uses the same index for it as for a row.
void QueryResult::setRows(std::vector<Column> columns, std::vector<std::vector<base::Value>> rows) {
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    emptyValues_.clear();
    emptyValues_.reserve(columns_.size());
    for (const Column& c : columns_) emptyValues_.push_back(ResultReader::emptyValue(c));
}

void QueryResult::clearRows() {
    // A refused run keeps the columns it knew, so that reading them gives their empty values.
    rows_.clear();
    recNo_ = 0;
    eof_ = bof_ = true;
}

// With `keep` the row number survives as far as the new rows allow: row 7 over 5 rows becomes row
// 5 with Eof set, while 0, the position of a result that was empty, becomes row 1.
void QueryResult::place(int recNo, bool keep) {
    const int n = LastRec();
    if (n == 0) {
        recNo_ = 0;
        eof_ = bof_ = true;
        return;
    }
    bof_ = eof_ = false;
    if (!keep || recNo < 1) {
        recNo_ = 1;
    } else if (recNo > n) {
        recNo_ = n;
        eof_ = true;
    } else {
        recNo_ = recNo;
    }
}

int QueryResult::fieldPos(QStringView column) const {
    const QStringView name = QStringView(column).trimmed();
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (name.compare(columns_[i].name, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

int QueryResult::column(QStringView name) const {
    const int i = fieldPos(name);
    if (i < 0) throw ColumnError(name.toString());
    return i;
}

const base::Value& QueryResult::value(QStringView column) const {
    static const base::Value kNone;
    // A result that never ran successfully has no columns: every column reads as no value.
    if (columns_.empty() && !ok_) return kNone;
    return valueAt(this->column(column));
}

const base::Value& QueryResult::valueAt(int index) const {
    static const base::Value kNone;
    if (index < 0 || index >= int(columns_.size())) {
        if (columns_.empty() && !ok_) return kNone;
        // The index is 0-based but the error names the column by its 1-based position, so index 3
        // reports "4".
        throw ColumnError(QString::number(index + 1));
    }
    if (rows_.empty() || recNo_ < 1) return emptyValues_[size_t(index)];
    return rows_[size_t(recNo_ - 1)][size_t(index)];
}

const std::vector<base::Value>& QueryResult::row() const {
    if (rows_.empty() || recNo_ < 1) return emptyValues_;
    return rows_[size_t(recNo_ - 1)];
}

void QueryResult::GoTop() {
    GoTo(1);
}

void QueryResult::GoBottom() {
    GoTo(LastRec());
}

void QueryResult::GoTo(int row) {
    const int n = LastRec();
    if (n == 0) {
        recNo_ = 0;
        eof_ = bof_ = true;
        return;
    }
    eof_ = bof_ = false;
    if (row > n) {
        recNo_ = n;
        eof_ = true;
    } else if (row < 1) {
        recNo_ = 1;
        bof_ = true;
    } else {
        recNo_ = row;
    }
}

int QueryResult::Skip(int rows) {
    const int n = LastRec();
    if (n == 0) {
        eof_ = bof_ = true;
        return 0;
    }
    if (rows == 0) return 0;
    const int from = recNo_;
    // Added in 64 bits, so that a very large `rows` cannot overflow int before it is compared with
    // the ends. With 5 rows, Skip(3) from row 4 has target 7, stops on row 5 with Eof set and
    // returns 1.
    const qint64 target = qint64(recNo_) + rows;
    if (rows > 0) {
        bof_ = false;
        if (target > n) {
            recNo_ = n;
            eof_ = true;
        } else {
            recNo_ = int(target);
            eof_ = false;
        }
    } else {
        eof_ = false;
        if (target < 1) {
            recNo_ = 1;
            bof_ = true;
        } else {
            recNo_ = int(target);
            bof_ = false;
        }
    }
    return recNo_ - from;
}

QList<QList<base::Value>> QueryResult::FillArray() {
    QList<QList<base::Value>> out;
    // At the end there is nothing left to give, so a second call in a row returns an empty list
    // instead of the last row again.
    if (rows_.empty() || eof_) {
        eof_ = true;
        return out;
    }
    out.reserve(LastRec() - recNo_ + 1);
    for (int r = std::max(recNo_, 1); r <= LastRec(); ++r) {
        const auto& values = rows_[size_t(r - 1)];
        out << QList<base::Value>(values.begin(), values.end());
    }
    recNo_ = LastRec();
    eof_ = true;
    return out;
}

QList<base::Value> QueryResult::FillValues() {
    QList<base::Value> out;
    if (columns_.empty()) {
        eof_ = true;
        return out;
    }
    for (const auto& row : FillArray()) out << row.first();
    return out;
}

// Compares the row with the values pair by pair and stops at the first that differs. `row` must
// exist and `values` must be as long as `cols`, which Locate and Find ensure before calling. With
// no pairs the row matches.
bool QueryResult::matches(int row, const QList<base::Value>& values, const QList<int>& cols,
                          bool collated) const {
    using base::ValueType;
    const auto& rowValues = rows_[size_t(row - 1)];
    for (qsizetype k = 0; k < cols.size(); ++k) {
        const Column& c = columns_[size_t(cols[k])];
        const base::Value& v = rowValues[size_t(cols[k])];
        const base::Value& wanted = values[k];
        if (collated) {
            // The value is written as its literal without quotes and compared as the server
            // would: texts by the collation, numbers and logicals as numbers.
            const QString key = literal(wanted, std::nullopt, false);
            switch (c.type) {
                case ValueType::Text:
                case ValueType::LongText:
                    // Both sides are folded before the prefix test, so "garc" finds "García": the
                    // key GARCIA starts with GARC.
                    if (!collationKey(v.toText()).startsWith(collationKey(key))) return false;
                    break;
                case ValueType::Number: {
                    // The literal of a number is padded on the left to 10 positions, so the blanks
                    // go before parsing. A key that does not parse as a number matches no row.
                    const auto n = base::Decimal::parse(base::trim(key));
                    if (!n || *n != v.toNumber()) return false;
                    break;
                }
                case ValueType::Logical: {
                    const auto n = base::Decimal::parse(base::trim(key));
                    // Equality here means disagreement: a zero key against true, or a non-zero key
                    // against false, rejects the row.
                    if (!n || n->isZero() == v.toBool()) return false;
                    break;
                }
                default:
                    return false;  // dates and blobs are never found
            }
        } else {
            switch (c.type) {
                case ValueType::Text:
                case ValueType::LongText: {
                    // A value that is not a text is written as one with `force`, so that a missing
                    // value does not become the word NULL.
                    const QString s =
                        wanted.type() == ValueType::Text || wanted.type() == ValueType::LongText
                            ? wanted.toText()
                            : literal(wanted, ValueType::Text, false, true);
                    if (!base::textEquals(v.toText(), s)) return false;
                    break;
                }
                case ValueType::Number: {
                    // The wanted value is brought to a number first: a text through base::val, a
                    // logical as 1 or 0.
                    const base::Decimal n = wanted.type() == ValueType::Text
                                                ? base::val(wanted.toText())
                                            : wanted.type() == ValueType::Logical
                                                ? base::Decimal(wanted.toBool() ? 1 : 0)
                                                : wanted.toNumber();
                    if (n != v.toNumber()) return false;
                    break;
                }
                case ValueType::Logical: {
                    const bool b = wanted.type() == ValueType::Logical
                                       ? wanted.toBool()
                                       : !wanted.toNumber().isZero();
                    if (b != v.toBool()) return false;
                    break;
                }
                case ValueType::Date:
                    if (base::compareDates(wanted.toDate(), v.toDate()) != 0) return false;
                    break;
                case ValueType::Blob:
                    if (wanted.toBytes() != v.toBytes()) return false;
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

int QueryResult::Seek(const base::Value& value, QStringView column) {
    return Locate({value}, {column.toString()});
}

int QueryResult::Locate(const QList<base::Value>& values, const QStringList& columns) {
    QList<int> cols;
    // Names are resolved before the check for rows, so an unknown column throws ColumnError even
    // on an empty result.
    for (const QString& name : columns) cols << column(name);
    if (values.size() != cols.size() || rows_.empty()) return 0;
    // A linear scan finds the same first row as a binary search over the server's order.
    for (int r = 1; r <= LastRec(); ++r) {
        if (matches(r, values, cols, true)) {
            GoTo(r);
            return r;
        }
    }
    return 0;
}

// Scans like Locate, but with matches in its plain mode. The scan starts at row 1 whatever the
// current position, so repeating a call finds the same row again, not the next one.
int QueryResult::Find(const QList<base::Value>& values, const QStringList& columns) {
    QList<int> cols;
    for (const QString& name : columns) cols << column(name);
    if (values.size() != cols.size() || rows_.empty()) return 0;
    for (int r = 1; r <= LastRec(); ++r) {
        if (matches(r, values, cols, false)) {
            GoTo(r);
            return r;
        }
    }
    return 0;
}

bool QueryResult::Refresh() {
    if (!connection_) return false;
    return connection_->load(*this, Connection::Mode::Statement, true);
}

bool QueryResult::SetWhere(const QString& condition, bool refresh) {
    // The new condition is stored before anything runs, so it stays even when this returns false.
    // Without `refresh` the rows in memory are still those of the old condition.
    statement_ = withWhere(statement_, condition);
    if (!refresh) return true;
    if (!connection_) return false;
    return connection_->load(*this, Connection::Mode::Statement, false);
}

QString QueryResult::where() const {
    return whereOf(statement_);
}

// The connection has to forget this object before the pointer to it is cleared; with the pointer
// null, the destructor does not tell it again. As no columns remain and ok_ is false, later reads
// by name give no value instead of throwing ColumnError.
void QueryResult::End() {
    rows_.clear();
    columns_.clear();
    emptyValues_.clear();
    recNo_ = 0;
    eof_ = bof_ = true;
    ok_ = false;
    ended_ = true;
    if (connection_) connection_->forget(this);
    connection_ = nullptr;
}

}  // namespace sql
