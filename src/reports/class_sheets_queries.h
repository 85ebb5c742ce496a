#pragma once

#include "reports/class_sheets.h"

namespace sql {
class Connection;
}

// What the blank class sheets read.
namespace reports {

// The course's active students (not removed, not left), by code.
QList<ClassStudent> readCourseStudents(sql::Connection& conn, const QString& school,
                                       const QString& courseCode);
// The grade rows of the subject in the course this school year (primario at level P, medio at
// M, terciari otherwise), in the table's order.
QList<SubjectGradeRow> readSubjectGradeRows(sql::Connection& conn, const QString& school, int year,
                                            QChar level, const QString& courseCode,
                                            const QString& subjectKey);
// The teacher's timetable of the course and subject, by day and hours.
QList<TimetableRow> readTimetable(sql::Connection& conn, const QString& school, int year,
                                  const QString& courseCode, const QString& subjectKey,
                                  const QString& teacher);

}  // namespace reports
