#pragma once

#include "gradeentry/entry_rules.h"
#include "register/register_rows.h"

#include <QList>
#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The statements of the secondary grade save: the course's grade rows read and locked once,
// the grade rows and transcript rows written, the student's stage flags.
namespace gradeentry {

// The course's `medio` rows of the school year and the regular rows of earlier years, in
// student and subject order, locked until the transaction ends; only `student`'s rows when
// given. No value when refused.
std::optional<QList<reg::Record>> lockCourseGradeRows(sql::Connection& conn, const QString& school,
                                                      const QString& course, int year,
                                                      const QString& student = QString());

// UPDATE medio SET the columns and usuario_q for the row.
bool updateSecondaryRow(sql::Connection& conn, qint64 rowId, const QList<ColumnValue>& columns,
                        const QString& teacher);

// The transcript row of a pending subject: its sql_rowid, 0 when there is none; no value
// when refused.
std::optional<qint64> transcriptRowId(sql::Connection& conn, const QString& school,
                                      const QString& student, const QString& plan,
                                      const QString& subject);
// The transcript row filled with "REG.", the date (dd-mm-yy) and the numbers text.
bool fillTranscript(sql::Connection& conn, qint64 rowId, const QString& date,
                    const QString& numbers);
// The transcript row back to its placeholders.
bool resetTranscript(sql::Connection& conn, qint64 rowId);
// The grade row's proceso flag.
bool setProcess(sql::Connection& conn, qint64 gradeRowId, bool process);

// The student's three stage flags, locked until the transaction ends; no value when refused
// or gone.
std::optional<std::array<bool, 3>> lockStageFlags(sql::Connection& conn, qint64 studentRowId);
// Sets the named flags (etapa_1..3) to true.
bool raiseStageFlags(sql::Connection& conn, qint64 studentRowId, const QStringList& columns);

}  // namespace gradeentry
