#pragma once

#include "gradeentry/entry_rules.h"
#include "register/register_rows.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The statements of the secondary grade save, built for its batches, and the reading of their
// answers: the student's grade rows of the course and stage flags read and locked, the
// transcript rows of pending subjects, the grade rows and transcript rows written, the stage
// flags raised.
namespace gradeentry {

// The course's `medio` rows of the school year and the regular rows of earlier years of
// `student`, in subject order, locked until the transaction ends.
QString lockCourseGradeRowsStatement(const QString& school, const QString& course, int year,
                                     const QString& student);

// UPDATE medio SET the columns and usuario_q for the row (nothing when a value cannot be
// written: the error routine has said why).
std::optional<QString> secondaryRowUpdate(sql::Connection& conn, qint64 rowId,
                                          const QList<ColumnValue>& columns,
                                          const QString& teacher);

// The transcript row of a pending subject, locked; transcriptRowIdOf gives its sql_rowid, 0
// when there is none, no value when the read was refused.
QString lockTranscriptStatement(const QString& school, const QString& student, const QString& plan,
                                const QString& subject);
std::optional<qint64> transcriptRowIdOf(sql::QueryResult& result);
// The transcript row filled with "REG.", the date (dd-mm-yy) and the numbers text.
QString fillTranscriptStatement(qint64 rowId, const QString& date, const QString& numbers);
// The transcript row back to its placeholders.
QString resetTranscriptStatement(qint64 rowId);
// The grade row's proceso flag.
QString processStatement(qint64 gradeRowId, bool process);

// The student's three stage flags, locked; stageFlagsOf gives them, no value when the read was
// refused or the row is gone.
QString lockStageFlagsStatement(qint64 studentRowId);
std::optional<std::array<bool, 3>> stageFlagsOf(sql::QueryResult& result);
// Sets the named flags (etapa_1..3) to true (nothing when it cannot be built).
std::optional<QString> raiseStageFlagsStatement(sql::Connection& conn, qint64 studentRowId,
                                                const QStringList& columns);

}  // namespace gradeentry
