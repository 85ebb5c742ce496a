#pragma once

#include "attendance/sanctions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The writes of the sanction and observation dialogs, and the notes that an accumulation reads
// inside the save's transaction.
namespace attendance {

// A sanction as the dialog saves it.
struct SanctionValues {
    qint64 rowId = 0;  // the row changed (modify); the new row's id after an insert
    QDate date;
    QString reason;  // line breaks already as blanks
    int quantity = 0;
    int part = 0;
    bool makeFirm = false;  // a sanction picked from those not in force comes into force
};
bool writeSanction(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                   SanctionValues& values);

// Inside the save's transaction, right after the student was locked: the sum of the quantities
// of the student's sanctions in force of this school year other than the row `except`, as the
// table holds them once the save that held the student before has committed (a sanction
// another teacher saved meanwhile counts); nothing when refused. A plain read, the
// transaction's first: its snapshot begins after the lock was granted, and it leaves no range
// lock that two saves of neighbouring students could deadlock on.
std::optional<int> sanctionsInForceNow(sql::Connection& conn, const Context& ctx,
                                       const StudentRow& student, qint64 except);

// Inside the save's transaction: the student's uncounted quantity-0 notes of this school year
// in date order, read with SELECT ... FOR UPDATE so that a concurrent save waits for this one.
std::optional<QList<SanctionListRow>> lockUncountedNotes(sql::Connection& conn, const Context& ctx,
                                                         const StudentRow& student);
// Marks the notes counted and inserts their accumulated sanction dated `date`; false when a
// statement is refused or a note was counted meanwhile (fewer rows changed than given).
bool writeAccumulation(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                       const LevelRecord& level, const QList<qint64>& notes, const QDate& date);

// An observation as the dialog saves it.
struct ObservationValues {
    qint64 rowId = 0;
    QDate date;
    QString event;      // suceso
    QString decisions;  // intervencion
    QString record;     // registro
    QString teacher;    // docente, trimmed
};
// The characters the observation's texts hold (-1 when unknown).
struct ObservationWidths {
    int event = -1, decisions = -1, record = -1;
};
ObservationWidths observationWidths(sql::Connection& conn);
bool writeObservation(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                      ObservationValues& values);

bool deleteSanctionRow(sql::Connection& conn, qint64 rowId);
bool deleteObservationRow(sql::Connection& conn, qint64 rowId);

}  // namespace attendance
