#pragma once

#include "staff_services/staff_directory.h"

#include <optional>

namespace sql {
class Connection;
}

// The SQL of the staff directory, the teacher's card and the schools' e-mail list. Every
// function reads only; a refused statement gives no rows (the connection's error routine has
// reported it).
namespace services {

// Every teacher of the shared database, by name.
std::vector<StaffRow> staffDirectory(sql::Connection& conn);
// The staff row of a teacher; nullopt when there is none.
std::optional<StaffCard> staffCard(sql::Connection& conn, const QString& document);
// The teacher's posts with their subject, school short name and level name, by school, course
// key and subject name.
std::vector<PostRow> teacherPosts(sql::Connection& conn, const QString& document);
// The teacher's timetable rows of `year`, by course, subject and day.
std::vector<TimetableRow> teacherTimetable(sql::Connection& conn, const QString& document,
                                           int year);
// One row per school (parametros), by name.
std::vector<SchoolMailRow> schoolMails(sql::Connection& conn);

}  // namespace services
