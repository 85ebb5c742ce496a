#pragma once

#include "reports/class_sheets.h"

#include <optional>

namespace sql {
class Connection;
}

// What the blank class sheets read; each read gives nothing when the server refused it.
namespace reports {

// The course's active students (not removed, not left), by code.
std::optional<QList<ClassStudent>> readCourseStudents(sql::Connection& conn, const QString& school,
                                                      const QString& courseCode);
// The grade rows of the subject in the course this school year (primario at level P, medio at
// M, terciari otherwise), in the table's order.
std::optional<QList<SubjectGradeRow>> readSubjectGradeRows(sql::Connection& conn,
                                                           const QString& school, int year,
                                                           QChar level, const QString& courseCode,
                                                           const QString& subjectKey);
// The teacher's timetable of the course and subject, by day and hours.
std::optional<QList<TimetableRow>> readTimetable(sql::Connection& conn, const QString& school,
                                                 int year, const QString& courseCode,
                                                 const QString& subjectKey, const QString& teacher);

}  // namespace reports
