#pragma once

#include "gradeentry/entry_rules.h"
#include "gradeentry/form_o.h"
#include "register/register_rows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The statements of the form-O save of levels P and M.
namespace gradeentry {

// Where the rows of a course's subjects are: the school, the plan (first 15 characters of
// `curso`) and the school year.
struct CourseRows {
    QString table;  // primario or medio
    QString school;
    QString plan;
    int year = 0;
};

// The statements are built for the save's batches; a write that cannot be built is nothing
// (the error routine has said why).

// The named columns of the rows, with sql_rowid, locked until the transaction ends.
QString lockFormORowsStatement(const QString& table, const QList<qint64>& rowIds,
                               const QStringList& columns);

// Each row with its own values of the columns (the same columns in every row) and usuario_q,
// in one statement.
std::optional<QString> rowsEachUpdate(sql::Connection& conn, const QString& table,
                                      const QList<RowWrite>& rows, const QString& teacher);

// The student's rows of the subjects: the columns and usuario_q. `skipNo`: rows marked "NO"
// in a stage are left alone.
std::optional<QString> studentSubjectsUpdate(sql::Connection& conn, const CourseRows& where,
                                             const QString& student, const QStringList& subjects,
                                             const QList<ColumnValue>& columns, bool skipNo,
                                             const QString& teacher);

// The active students of the course (not deleted, not left) other than `except`; no value
// from activeStudentsOf when the read was refused or not run.
QString activeStudentsStatement(const QString& school, const QString& courseKey,
                                const QString& except);
std::optional<int> activeStudentsOf(sql::QueryResult& result);

// The shared texts to the rows of the subjects of every active student of the course but
// `except`, and usuario_q. A changed worked text becomes the achieved text only where that is
// empty or still the row's old worked text.
std::optional<QString> courseSharedTextsUpdate(sql::Connection& conn, const CourseRows& where,
                                               const QString& courseKey,
                                               const QStringList& subjects, const QString& except,
                                               const SharedTexts& texts, const QString& teacher);
// The same for the rows named by id.
std::optional<QString> rowsSharedTextsUpdate(sql::Connection& conn, const QString& table,
                                             const QList<qint64>& rowIds, const SharedTexts& texts,
                                             const QString& teacher);

}  // namespace gradeentry
