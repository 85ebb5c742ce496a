#pragma once

#include "register/selection.h"

namespace sql {
class Connection;
}

// The work selector's reads. Every function runs one statement on the connection and gives
// its rows (none when the statement was refused: the connection's error routine reported it).
namespace reg {

// The teacher's assignments outside posts (cargosnd) with their subjects, by school, course
// and subject name.
std::vector<AssignmentRow> assignmentRows(sql::Connection& conn, const QString& teacher);
// The teacher's planificaciones rows of a year, by course and subject.
std::vector<PlanningRow> planningRows(sql::Connection& conn, const QString& teacher, int year);
// The teacher's active posts (cargos with no end date, key beginning with "L") with their
// subjects, by school, course and subject name.
std::vector<AssignmentRow> positionRows(sql::Connection& conn, const QString& teacher);
// The niveles rows of the given schools and levels.
std::vector<SelectorLevelRow> levelRows(sql::Connection& conn,
                                        const std::vector<SchoolLevel>& pairs);
// The niveles rows of a level at every school, by school.
std::vector<SelectorLevelRow> levelRowsOf(sql::Connection& conn, QChar level);
// The courses of the teacher's assignments at a level (by school, course, subject) and of the
// teacher's active posts at a level, whatever their first character (by school and course).
struct LevelCourses {
    std::vector<TeacherCourse> assignments;
    std::vector<TeacherCourse> positions;
};
LevelCourses levelCourses(sql::Connection& conn, const QString& teacher, QChar level);
// The enrolled, attending students on the roll of the given courses, each school's students
// in its order (niveles.orden of the level: by course, then girls first, boys first or by
// name), with the school's short name for the level.
std::vector<SelectorStudentRow> studentRowsOf(sql::Connection& conn, QChar level,
                                              const std::vector<TeacherCourse>& courses);
// The closing dates of a level at every school, by short name.
std::vector<ClosingDatesLine> closingDates(sql::Connection& conn, QChar level);

}  // namespace reg
