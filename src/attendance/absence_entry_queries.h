#pragma once

#include "attendance/absence_entry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sql {
class Connection;
}

// The absence dialogs' reads and writes: the forms of a kind, per-subject attendance and the
// teacher's subjects, the timetable, the student's absences locked for the save, and the
// absence row itself.
namespace attendance {

// The school's forms of the absence kind in `codigo` order.
[[nodiscard]] std::optional<QList<AbsenceForm>> readAbsenceForms(sql::Connection& conn,
                                                                 const QString& school, int kind);

// Whether the student's modality (characters 6 to 9 of the course key) takes attendance per
// subject and hour.
[[nodiscard]] std::optional<bool> perSubjectAttendance(sql::Connection& conn, const QString& school,
                                                       const QString& course);

// The student's grade rows of this school year in `posicion` order, with the subject's name.
[[nodiscard]] std::optional<QList<GradeSubjectRow>> readGradeSubjects(sql::Connection& conn,
                                                                      const Context& ctx,
                                                                      QChar level,
                                                                      const QString& student);

// Whether the timetable has an hour of the subject in the course on the date's weekday;
// nothing when the read was refused.
[[nodiscard]] std::optional<bool> hasTimetable(sql::Connection& conn, const Context& ctx,
                                               const QString& course, const QDate& date,
                                               const QString& subjectKey);

// Inside the save's transaction: locks the student's row and reads the student's absences of
// this school year (those of `subjectFilter` when given) with SELECT ... FOR UPDATE, so that a
// save of another teacher waits for this one. Nothing when a statement was refused.
std::optional<QList<AbsenceListRow>> lockAbsences(sql::Connection& conn, const Context& ctx,
                                                  const StudentRow& student,
                                                  const LevelRecord& level,
                                                  const QString& subjectFilter);

// The absence as the dialog saves it.
struct AbsenceValues {
    qint64 rowId = 0;  // the row changed (modify); the new row's id after an insert
    QDate date;
    QString formCode;
    Decimal quantity;
    QString reason;
    bool justified = false;
    int kind = 1;
};

// Inserts the absence (rowId 0) or updates it; false when refused.
bool writeAbsence(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  AbsenceValues& values);
bool deleteAbsenceRow(sql::Connection& conn, qint64 rowId);

}  // namespace attendance
