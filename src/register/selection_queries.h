#pragma once

#include "db/rows.h"
#include "register/selection.h"

#include <optional>

namespace sql {
class Connection;
}

// The work selector's reads. Each statement reads a whole result once; the statements of one
// step go to the server together, in one round trip. A statement the server refused has been
// reported by the connection's error routine: a step that meets one gives nothing (the
// statements after it were not run), never rows as if there were none.
namespace reg {

// The rows the teacher's posts are built from (buildPosts): the teacher's assignments outside
// posts (cargosnd) with their subjects, by school, course and subject name; the teacher's
// planificaciones rows of a year, by course and subject; the teacher's active posts (cargos
// with no end date, key beginning with "L") with their subjects, by school, course and subject
// name.
struct PostRows {
    std::vector<AssignmentRow> assignments;
    std::vector<PlanningRow> planning;
    std::vector<AssignmentRow> positions;
};
std::optional<PostRows> postRows(sql::Connection& conn, const QString& teacher, int year);

// The courses of the teacher's assignments at a level (by school, course, subject) and of the
// teacher's active posts at a level, whatever their first character (by school and course).
struct LevelCourses {
    std::vector<TeacherCourse> assignments;
    std::vector<TeacherCourse> positions;
};
// What the selection of one level is built from. By subject: the niveles rows of the level at
// every school, by school. By student: the teacher's courses at the level and the enrolled,
// attending students on their rolls, each school's students in its order (niveles.orden of
// the level: by course, then girls first, boys first or by name), with the school's short name
// for the level. With notice pairs, the niveles rows of those schools and levels as well.
struct LevelSelection {
    std::vector<SelectorLevelRow> levels;      // by subject
    LevelCourses courses;                      // by student
    std::vector<SelectorStudentRow> students;  // by student
    std::vector<SelectorLevelRow> noticeLevels;
};
std::optional<LevelSelection> levelSelection(sql::Connection& conn, const QString& teacher,
                                             QChar level, bool byStudent,
                                             const std::vector<SchoolLevel>& noticePairs = {});

// The niveles rows of the given schools and levels.
[[nodiscard]] db::Rows<SelectorLevelRow> levelRows(sql::Connection& conn,
                                                   const std::vector<SchoolLevel>& pairs);
// The niveles rows of a level at every school, by school.
[[nodiscard]] db::Rows<SelectorLevelRow> levelRowsOf(sql::Connection& conn, QChar level);
// The closing dates of a level at every school, by short name.
[[nodiscard]] db::Rows<ClosingDatesLine> closingDates(sql::Connection& conn, QChar level);

}  // namespace reg
