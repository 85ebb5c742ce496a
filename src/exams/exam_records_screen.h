#pragma once

// The teacher grades the exam records of the schools: picks the school-level, the exam turn
// and a filter, opens a record, gives each student a mark or marks him or her absent, and
// saves the record's marks in one transaction (toolbar "Exámenes" and its menu item).
namespace exams {

void ACTAS_EXAMEN();

}  // namespace exams
