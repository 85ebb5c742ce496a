#pragma once

#include "db/rows.h"
#include "exams/exam_records.h"

#include <QStringList>
#include <optional>

namespace sql {
class Connection;
}

// The exam records' reads and writes. Every read runs one statement and gives its rows, or
// nothing when the statement was refused (the connection's error routine reported it).
namespace exams {

// The teacher's assignments (cargosnd) of level M or T, by school, course and subject.
[[nodiscard]] db::Rows<TeachingPost> assignmentPosts(sql::Connection& conn, const QString& teacher);
// The teacher's active posts (cargos without an end date, key beginning with "L") of level M
// or T, by school and course.
[[nodiscard]] db::Rows<TeachingPost> activePosts(sql::Connection& conn, const QString& teacher);
// The parametros rows of the schools, by school name.
[[nodiscard]] db::Rows<SchoolRow> schoolRows(sql::Connection& conn,
                                             const std::vector<QString>& schools);
// The exam turns of a school's level for a school year, by order and turn.
[[nodiscard]] db::Rows<ExamTurn> examTurns(sql::Connection& conn, const QString& school,
                                           QChar level, int year);
// The records of a school's level in a school year, by record number, with the subject's and
// the plan's names.
[[nodiscard]] db::Rows<RecordRow> recordRows(sql::Connection& conn, const QString& school, int year,
                                             QChar level);
// The name of a school's modality; blanks when there is none.
[[nodiscard]] std::optional<QString> modalityName(sql::Connection& conn, const QString& school,
                                                  const QString& modality);
// The registrations of a record, in record order, with the students' names and mark texts.
[[nodiscard]] db::Rows<GradingLine> gradingLines(sql::Connection& conn, const QString& school,
                                                 int period, QChar level, int recordNumber);
// The grade rows (medio for level M, terciari otherwise) of the students in a subject, of the
// record's plan, or of its course year when the record spans modalities.
[[nodiscard]] db::Rows<GradeRowKey> gradeRows(sql::Connection& conn, const QString& school,
                                              const RecordRow& record, const QStringList& students);

// Inside the save's transaction: reads the record's processed flag and locks the record's row
// until the transaction ends. False when the statement was refused or the record is gone.
bool lockRecord(sql::Connection& conn, int recordRowId, bool& processed);
// The marks and exam dates stored now in the registrations with these row ids; with `lock`,
// inside the save's transaction, locked until it ends. Nothing when the statement was refused.
std::optional<std::vector<StoredMark>> storedMarks(sql::Connection& conn,
                                                   const std::vector<int>& rowIds, bool lock);
// Writes a registration's mark, exam date and the teacher who graded it.
bool writeMark(sql::Connection& conn, const GradingLine& line, const QString& teacher);

}  // namespace exams
