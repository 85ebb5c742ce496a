#pragma once

#include "base/value.h"
#include "gradeentry/entry_rules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The statements of grade entry: the server's date, the teacher's posts, the student row,
// and the reads and writes of the grade save.
namespace gradeentry {

// The server's date; no value when the query was refused (the error routine has reported it).
std::optional<QDate> serverToday(sql::Connection& conn);

// Whether the teacher holds a post for the subject in the course: a `cargosnd` row, or an
// active `cargos` row. No value when a query was refused.
std::optional<bool> teacherHasPost(sql::Connection& conn, const QString& teacher,
                                   const QString& school, const QString& courseKey,
                                   const QString& subjectKey);

// The statements of the three reads above, for a batch, and the reading of their results.
QString serverTodayStatement();
std::optional<QDate> serverTodayOf(sql::QueryResult& result);
QString teacherPostStatement(const QString& teacher, const QString& school,
                             const QString& courseKey, const QString& subjectKey);
std::optional<bool> teacherPostOf(sql::QueryResult& result);

// The student's `alumnos` row at the school: of a student enrolled more than once, the row of
// the course, else an active one. `found` false when there is none.
struct StudentRead {
    bool ok = false;
    bool found = false;
    StudentRow row;
};
StudentRead readStudent(sql::Connection& conn, const QString& school, const QString& code,
                        const QString& courseKey);

// The columns of one grade row, read and locked until the transaction ends (the statement and
// its reader, for a batch).
struct LockedRow {
    bool ok = false;
    bool found = false;
    QList<base::Value> values;  // in the order of the columns asked for
};
QString lockGradeRowStatement(const QString& table, qint64 rowId, const QStringList& columns);
LockedRow lockedRowOf(sql::QueryResult& result, const QStringList& columns);

// UPDATE of the row's columns and usuario_q, and of every row the condition (built with
// CLIPVALUE2SQL) selects, as statements for a batch (nothing when a value cannot be written:
// the error routine has said why).
std::optional<QString> gradeRowUpdate(sql::Connection& conn, const QString& table, qint64 rowId,
                                      const QList<ColumnValue>& columns, const QString& teacher);
std::optional<QString> gradeRowsUpdate(sql::Connection& conn, const QString& table,
                                       const QString& condition, const QList<ColumnValue>& columns,
                                       const QString& teacher);
std::optional<QString> stageFlagsUpdate(sql::Connection& conn, qint64 studentRowId,
                                        const QList<ColumnValue>& flags, const QString& teacher);
// UPDATE of the student's stage flags and usuario_q.
bool updateStageFlags(sql::Connection& conn, qint64 studentRowId, const QList<ColumnValue>& flags,
                      const QString& teacher);

}  // namespace gradeentry
