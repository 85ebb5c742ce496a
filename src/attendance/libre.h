#pragma once

#include "attendance/regular_status.h"

#include <QDate>
#include <functional>

namespace sql {
class Connection;
}

// Setting a student LIBRE from the absence and sanction dialogs: the checks and question before
// it and the save that writes the absence or sanction together with the LIBRE steps.
namespace attendance {

// Pending exams block the change: shows the refusal ("Atención") and returns true when a
// registration that counts has not been taken.
bool CTROLANOTA(sql::Connection& conn, const Context& ctx, const StudentRow& student);

// Asks "Está seguro que desea colocar en Condición de Libre al Alumno?" ("Atención") naming
// what will change; true on Yes.
bool confirmLibre(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  const LevelRecord& level, const QDate& date);

// One transaction: `saveRow` writes the absence or sanction, then the LIBRE steps run with the
// event's date and letter. A refused statement rolls everything back, shows the failure
// message and returns false. When the steps were skipped by an existing event, the teacher is
// told so after the commit; the absence or sanction stays saved. `student` is read again when
// the steps wrote.
bool saveWithLibre(sql::Connection& conn, const Context& ctx, StudentRow& student,
                   const LevelRecord& level, const QDate& date, LibreBy by,
                   const std::function<bool()>& saveRow);

}  // namespace attendance
