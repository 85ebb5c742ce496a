#pragma once

#include "attendance/regular_status.h"

#include <QDate>
#include <QList>
#include <QString>

namespace sql {
class Connection;
}

// Loss of regular status over the database: the exam registrations that may block it, what it
// would change, and its writes (the event, the student state, the fees, the grade rows), which
// run inside the transaction of the save that asks for them.
namespace attendance {

// The student's exam registrations at the school; nothing when the read was refused.
[[nodiscard]] std::optional<QList<ExamRegistration>> readExamRegistrations(sql::Connection& conn,
                                                                           const QString& school,
                                                                           const QString& student);

// What setting the student LIBRE on `date` would change (for the question before it); nothing
// when a read was refused.
[[nodiscard]] std::optional<LibrePreview> previewLibre(sql::Connection& conn, const Context& ctx,
                                                       const StudentRow& student,
                                                       const LevelRecord& level, const QDate& date);

// Leaving date and fees of an association member: the leaving date is written, and leaving
// clears the unpaid charges of the year after the month of `date`; returning gives the charges
// of the year at 0 the amount of the student's fee category again. Nothing for a student who is
// not a member. False when a statement was refused.
bool BJASOCDEU(sql::Connection& conn, const Context& ctx, const StudentRow& student, bool leaving,
               const QDate& date);

enum class LibreOutcome {
    Written,  // the event, the state, the fees and the grade rows were written
    Skipped,  // an event of this school year blocks it: nothing was written
    Failed,   // a statement was refused: the caller rolls back
};

// The LIBRE steps, inside the caller's transaction: unless an event after the level's first
// day blocks them (DEVLIBNOV), the event is recorded, the student's state becomes LIBRE (and
// `student` is read again), the fees stop after the month of `date` and the open grade rows
// become "LIB." (this year) or "P.LIB." (earlier years) with definitive 0. `blocking`
// receives the blocking event when skipped.
LibreOutcome applyLibreSteps(sql::Connection& conn, const Context& ctx, StudentRow& student,
                             const LevelRecord& level, const QDate& date, LibreBy by,
                             NewsRow* blocking = nullptr);

}  // namespace attendance
