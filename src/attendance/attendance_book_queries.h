#pragma once

#include "attendance/attendance_book_model.h"
#include "db/transaction.h"
#include "platform/sql/query_result.h"

#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The book's reads: the school's year, the student and level rows, the student's events,
// the teacher's post in the student's course and the three lists.
namespace attendance {

// The rows of a query result, each read by `read`, from the first; nothing when its statement
// was refused or not run (the connection's error routine has spoken).
template <typename Row, typename Read>
[[nodiscard]] std::optional<QList<Row>> readRows(sql::QueryResult& q, Read read) {
    if (!q.ok()) return std::nullopt;
    QList<Row> rows;
    for (q.GoTop(); q.LastRec() > 0 && !q.Eof(); q.Skip()) rows << read(q);
    return rows;
}

// The student's `alumnos` row at the school; nothing when there is none. With `lock`, read with
// SELECT ... FOR UPDATE (inside a save's transaction: the row as stored now).
std::optional<StudentRow> readStudent(sql::Connection& conn, const QString& school,
                                      const QString& student, bool lock = false);

// The student's events at the school, in the order they were recorded; nothing when the server
// refused the query.
[[nodiscard]] std::optional<QList<NewsRow>> readEvents(sql::Connection& conn, const QString& school,
                                                       const QString& student);

// What the book opens on.
struct OpeningRequest {
    QString school;
    QString student;
    QChar level;
    bool absenceTypes = false;  // the school's absence types, with their totals
    QString teacher;            // the teacher's post in the student's course; none when empty
};
struct Opening {
    // False when the server refused one of the reads: it has been reported, and the reads
    // after it were not run (their rows are missing).
    bool read = false;
    std::optional<int> year;            // parametros.c_lectivo; none without a row
    std::optional<StudentRow> student;  // as readStudent
    std::optional<LevelRecord> level;   // the niveles row of the school's level, if any
    QList<NewsRow> events;              // as readEvents
    grading::AbsenceTypeTable types;    // as grading::CAR_TFALTA with totals
    QString post;  // the teacher's first active post in the student's course, empty when none
};
// The reads above that the book opens on, in one round trip.
Opening readOpening(sql::Connection& conn, const OpeningRequest& request);

// " AND <column>>=<1 January of the school year>": rows of this school year only (empty without
// a year).
QString thisYearOnly(const Context& ctx, const QString& column);

// The student's absences of this school year in date order (only those of the subject code
// `subjectFilter` when it is not empty). With `lock`, read with SELECT ... FOR UPDATE (inside a
// save's transaction). Each list read gives nothing when the server refused the query.
[[nodiscard]] std::optional<QList<AbsenceListRow>> readAbsences(
    sql::Connection& conn, const Context& ctx, const LevelRecord& level, const QString& student,
    const QString& subjectFilter, bool lock = false);

// Inside a save's transaction: locks the student's `alumnos` row (SELECT ... FOR UPDATE), so
// that the saves of two teachers for the same student run one after the other. False when
// refused.
bool lockStudent(sql::Connection& conn, const StudentRow& student);

// Reads the model's list again, keeping the rows as read for the saves' check, recounts its
// totals and sets its row count. False when the read was refused: the list is then empty.
[[nodiscard]] bool reloadList(sql::Connection& conn, AttendanceBookModel& model);

// Inside the save's transaction, before a save rewrites or deletes the row `rowId` of the book's
// list: the row read again under lock and compared with the list's. Write when it is as listed;
// when another user changed or deleted it meanwhile, the refusal (nothing is written; the list
// is marked stale); Fail when the read was refused.
db::SaveDecision checkListedRow(sql::Connection& conn, AttendanceBookModel& model, qint64 rowId);

}  // namespace attendance
