#pragma once

#include "db/rows.h"
#include "staff_services/staff_directory.h"

#include <optional>

namespace sql {
class Connection;
}

// The SQL of the staff directory, the teacher's card and the schools' e-mail list. Every
// function reads only; a refused statement gives nothing (the connection's error routine has
// reported it).
namespace services {

// Every teacher of the shared database, by name.
[[nodiscard]] db::Rows<StaffRow> staffDirectory(sql::Connection& conn);
// The staff row of a teacher.
[[nodiscard]] db::FirstRow<StaffCard> staffCard(sql::Connection& conn, const QString& document);
// The teacher's posts with their subject, school short name and level name, by school, course
// key and subject name.
[[nodiscard]] db::Rows<PostRow> teacherPosts(sql::Connection& conn, const QString& document);
// The teacher's timetable rows of `year`, by course, subject and day.
[[nodiscard]] db::Rows<TimetableRow> teacherTimetable(sql::Connection& conn,
                                                      const QString& document, int year);
// One row per school (parametros), by name.
[[nodiscard]] db::Rows<SchoolMailRow> schoolMails(sql::Connection& conn);

}  // namespace services
