#pragma once

#include "attendance/attendance_book_model.h"
#include "attendance/regular_status.h"
#include "db/transaction.h"

#include <QDate>
#include <functional>

namespace gui {
class Dialog;
}
namespace sql {
class Connection;
}

// Setting a student LIBRE from the absence and sanction dialogs: the checks and question before
// it and the save that writes the absence or sanction together with the LIBRE steps.
namespace attendance {

// Pending exams block the change: shows the refusal ("Atención") and returns true when a
// registration that counts has not been taken, or when their read was refused (reported).
bool CTROLANOTA(sql::Connection& conn, const Context& ctx, const StudentRow& student);

// Asks "Está seguro que desea colocar en Condición de Libre al Alumno?" ("Atención") naming
// what will change; true on Yes.
bool confirmLibre(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  const LevelRecord& level, const QDate& date);

// One transaction: `saveRow` writes the absence or sanction, then the LIBRE steps run with the
// event's date and letter. A refused statement rolls everything back, shows the failure
// message and returns false; `saveRow` stopping the save (a limit it has found) rolls back and
// returns false with nothing shown. When the steps were skipped by an existing event, the teacher
// is told so after the commit; the absence or sanction stays saved. `student` is read again when
// the steps wrote.
bool saveWithLibre(sql::Connection& conn, const Context& ctx, StudentRow& student,
                   const LevelRecord& level, const QDate& date, LibreBy by,
                   const std::function<db::SaveDecision()>& saveRow);

// The registration window of the absence and sanction dialogs: when it has closed for the
// book's level, shows `closedText` ("Atención") and returns false.
bool registrationWindowOpen(const AttendanceBookModel& model, const QString& closedText);

// The date checks of the saves: a weekend date is asked about ("Atención"); a date before the
// student's entry, after the level's last day or after today is refused ("La fecha ingresada
// es errónea..."). True when the date is accepted.
bool dateAccepted(const AttendanceBookModel& model, const QDate& date);

// The saves of an entry dialog with a LIBRE button. Each button calls CLICK first; `save` with
// action 1 (button `saveId`) or 3 (`saveLibreId`) ends the dialog with that result when it
// returns true; `exitId` cancels it.
inline constexpr int kSaveAction = 1;
inline constexpr int kSaveAndLibreAction = 3;
void bindSaveButtons(gui::Dialog& dlg, int saveId, int exitId, int saveLibreId,
                     const std::function<bool(int action)>& save);

}  // namespace attendance
