#pragma once

#include "attendance/attendance_book_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

// Entering and deleting a student's sanctions and observations: the sanction limit and the
// LIBRE button, the sanctions not in force, the accumulation of noted observations into a
// sanction, and the texts of the checks. Pure rules; the queries are in sanctions_queries.h,
// the dialogs in sanctions_screen.cpp and observations_screen.cpp.
namespace attendance {

class AttendanceBook;

// The dialogs the book opens for sanctions and observations (its entry slots).
void MO_SANCW(AttendanceBook& reg, EntryMode mode);
void MO_OBSEW(AttendanceBook& reg, EntryMode mode);
void BA_SANCW(AttendanceBook& reg, RegisterKind kind);

// Whether the level limits sanctions (t_sancion above 0; a level without a limit set never
// reaches it).
bool hasSanctionLimit(const LevelRecord& level);
// The quantity added to the total reaches the limit (the LIBRE button, the maximum notice).
bool sanctionLimitReached(const LevelRecord& level, Decimal total);
// The quantity added to the other sanctions in force goes past the limit (the save refuses).
bool sanctionLimitExceeded(const LevelRecord& level, int quantity, int others);

// The listed sanctions in force other than `except`: whether one is dated `date`, and the sum
// of their quantities.
struct SanctionsInForce {
    bool sameDate = false;
    int sum = 0;
};
SanctionsInForce sanctionsInForce(const QList<SanctionListRow>& rows, const QDate& date,
                                  qint64 except);

// The total in force without the edited sanction (modify mode: it is replaced by the field).
Decimal inForceWithout(const QList<SanctionListRow>& rows, Decimal inForce, qint64 edited);

// The sanctions neither in force nor counted (the list offered before adding one).
QList<SanctionListRow> sanctionsNotInForce(const QList<SanctionListRow>& rows);
// The columns of that list: date, reason, quantity (2 digits), part (3 digits, zero-filled),
// remark.
QStringList notInForceCells(const SanctionListRow& row);

// Each line break (CR LF, a lone CR, a lone LF) as one blank.
QString breaksAsBlanks(QStringView text);

// The uncounted quantity-0 notes, in date order, grouped `per` at a time into the
// accumulations they make; the notes left over make none.
QList<QList<qint64>> accumulations(const QList<SanctionListRow>& notes, int per);
// Whether the level accumulates notes (obssan and acuobssan above 0).
bool accumulatesNotes(const LevelRecord& level);
inline const QString kAccumulationReason = QStringLiteral("ACUMULACIÓN DE OBSERVACIONES");

// The texts of the checks and notices.
QString sanctionSameDateText(const QString& name);
QString sanctionLimitText(const QString& name);
QString sanctionMaximumText(const QString& name);
QString observationSameDateText(const QString& name);

}  // namespace attendance
