#pragma once

#include "attendance/register_model.h"

#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The register's reads: the school's year, the student and level rows, the student's events,
// the teacher's post in the student's course and the three lists.
namespace attendance {

// `parametros.c_lectivo` of the school; nothing when the school has no row.
std::optional<int> schoolYear(sql::Connection& conn, const QString& school);

// The student's `alumnos` row at the school; nothing when there is none.
std::optional<StudentRow> readStudent(sql::Connection& conn, const QString& school,
                                      const QString& student);

// The `niveles` row of the school's level; nothing when there is none.
std::optional<LevelRecord> readLevel(sql::Connection& conn, const QString& school, QChar level);

// The student's events at the school, in the order they were recorded. `ok`, when given,
// becomes false when the server refused the query.
QList<NewsRow> readEvents(sql::Connection& conn, const QString& school, const QString& student,
                          bool* ok = nullptr);

// The key of the teacher's first active post at the school in the course, empty when none.
QString teacherPostInCourse(sql::Connection& conn, const QString& school, const QString& teacher,
                            const QString& course);

// The student's absences of this school year in date order (only those of the subject code
// `subjectFilter` when it is not empty).
QList<AbsenceListRow> readAbsences(sql::Connection& conn, const Context& ctx,
                                   const LevelRecord& level, const QString& student,
                                   const QString& subjectFilter);

// The student's sanctions of this school year in date order.
QList<SanctionListRow> readSanctions(sql::Connection& conn, const Context& ctx,
                                     const LevelRecord& level, const QString& student);

// The student's observations in date order.
QList<ObservationListRow> readObservations(sql::Connection& conn, const Context& ctx,
                                           const QString& student);

// Reads the model's list again, recounts its totals and sets its row count.
void reloadList(sql::Connection& conn, RegisterModel& model);

}  // namespace attendance
