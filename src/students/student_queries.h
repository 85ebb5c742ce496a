#pragma once

#include "students/student_lists.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace sql {
class Connection;
}

// The reads of the course and student lists.
namespace students {

// The courses a preceptor keeps (c_prece) of level I or P, and every course of the school
// kAllLevelsSchool, with the school's parameters. Each read here gives nothing when the server
// refused it (the connection's error routine has spoken).
[[nodiscard]] std::optional<std::vector<PreceptorCourseRow>> preceptorCourses(
    sql::Connection& conn, const QString& teacher);

// The columns of a school's level row (niveles) the lists read.
struct LevelRow {
    bool found = false;
    QString school;  // colegio
    QChar orden;     // F girls first, M boys first, A by name
    QDate start;     // inicio: first day of the school year
};
[[nodiscard]] std::optional<LevelRow> levelRow(sql::Connection& conn, const QString& school,
                                               QChar level);

// The students of a course registered this year (cursado beginning with "0") in the level's
// order, each with the date of its latest event after the level's first day that took regular
// status away.
[[nodiscard]] std::optional<std::vector<StudentRecord>> courseStudents(sql::Connection& conn,
                                                                       const LevelRow& level,
                                                                       const QString& course);

// The date of the student's latest event at the level's school, after its first day, that took
// regular status away; the empty date when there is none, nothing when the read was refused.
[[nodiscard]] std::optional<QDate> leavingEventDate(sql::Connection& conn, const LevelRow& level,
                                                    const QString& document);

// The current-year or previous-year state text of a student (codigo, cursado) at a level,
// reading the deciding event when the text needs one; nothing when that read was refused.
[[nodiscard]] std::optional<QString> RETORBORA(sql::Connection& conn, const QString& document,
                                               const QString& cursado, const LevelRow& level,
                                               StateMode mode, int year);

}  // namespace students
