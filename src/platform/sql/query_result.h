#pragma once

#include "base/value.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace sql {

class Connection;

// One column of a query result: its name and the type and width its values take.
struct Column {
    QString name;
    base::ValueType type = base::ValueType::Text;
    int width = 0;  // characters, for text columns
};

// A query result: the whole result of a statement held in memory, walked row by row.
// Created by Connection::Query and owned by its caller; the connection keeps track of it
// while it is open, runs it again after a reconnection, and ends it in its own End().
//
//   auto q = conn.Query("SELECT nombre, fecha FROM alumnos ORDER BY nombre");
//   while (!q->Eof()) { use(q->text("nombre"), q->date("fecha")); q->Skip(); }
//
// Reading a column of an empty or refused result gives the column's empty value (blanks of
// its width, 0, the empty date, false, empty long text; a refused result, which has no
// columns, gives no value). Asking for a column the result never had throws ColumnError.
class QueryResult {
  public:
    ~QueryResult();
    QueryResult(const QueryResult&) = delete;
    QueryResult& operator=(const QueryResult&) = delete;

    // The current row's value of a column, by name in any case.
    const base::Value& value(QStringView column) const;
    // Shortcuts for the typed readers of value().
    QString text(QStringView column) const { return value(column).toText(); }
    base::Decimal number(QStringView column) const { return value(column).toNumber(); }
    int toInt(QStringView column) const { return value(column).toInt(); }
    QDate date(QStringView column) const { return value(column).toDate(); }
    bool logical(QStringView column) const { return value(column).toBool(); }
    QByteArray blob(QStringView column) const { return value(column).toBytes(); }
    // The current row's value of the n-th column (0-based).
    const base::Value& valueAt(int index) const;
    // The current row, in column order (the empty values when there is none).
    const std::vector<base::Value>& row() const;

    // Past the last row / before the first. At the end the values stay those of the last row.
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void GoTop();
    void GoBottom();
    // Row numbers are 1-based. Beyond the last row: on the last row with Eof set; below 1: on
    // the first row with Bof set.
    void GoTo(int row);
    // Moves by `rows` (negative goes back) and returns the number of rows moved; stopping at
    // either end sets Eof or Bof.
    int Skip(int rows = 1);
    int RecNo() const { return recNo_; }
    int LastRec() const { return int(rows_.size()); }

    // The rows from the current one to the last, each in column order; the result is left at
    // its end. FillValues gives the first column's values only (a one-column result's form).
    QList<QList<base::Value>> FillArray();
    QList<base::Value> FillValues();

    // The first row whose column begins with the value, the value written as its literal
    // without quotes, texts compared in the server's Spanish collation, numbers as numbers.
    // Moves there and returns its row number; 0 (and no move) when none. Never finds in a
    // date column.
    int Seek(const base::Value& value, QStringView column);
    // The same over several columns: every column begins with its value.
    int Locate(const QList<base::Value>& values, const QStringList& columns);
    // The first row from the top whose columns all begin with the values (plain comparison:
    // texts exactly as they are, other values by equality). Moves there; 0 when none.
    int Find(const QList<base::Value>& values, const QStringList& columns);

    // Runs the statement again and stays on the same row number (on the last row with Eof set
    // when there are fewer rows now). False when the server refused it (the result is then
    // empty).
    bool Refresh();
    // Replaces the statement's condition; with `refresh` runs it again and goes to the top.
    bool SetWhere(const QString& condition, bool refresh = true);
    // Releases the rows; the result stays empty and is no longer run again.
    void End();

    const QString& statement() const { return statement_; }
    QString where() const;
    // False when the server refused the statement's last run.
    bool ok() const { return ok_; }
    const std::vector<Column>& columns() const { return columns_; }
    int fieldCount() const { return int(columns_.size()); }
    // The index of a column by name in any case, -1 when the result does not have it.
    int fieldPos(QStringView column) const;
    bool hasColumn(QStringView column) const { return fieldPos(column) >= 0; }

  private:
    friend class Connection;
    friend class Batch;
    QueryResult(Connection* connection, QString statement);

    // Installs freshly fetched rows (from Connection).
    void setRows(std::vector<Column> columns, std::vector<std::vector<base::Value>> rows);
    void clearRows();
    // After a run: either on the first row, or on the row number kept by a refresh.
    void place(int recNo, bool keep);
    int column(QStringView name) const;  // throws ColumnError
    bool matches(int row, const QList<base::Value>& values, const QList<int>& cols,
                 bool collated) const;
    void detach() { connection_ = nullptr; }

    Connection* connection_;
    QString statement_;
    std::vector<Column> columns_;
    std::vector<std::vector<base::Value>> rows_;
    std::vector<base::Value> emptyValues_;
    int recNo_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool ok_ = false;
    bool ended_ = false;
};

}  // namespace sql
