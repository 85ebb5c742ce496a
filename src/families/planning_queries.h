#pragma once

#include "register/selection.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace sql {
class Connection;
}

// The reads and writes of the planning and programme files. Every write names the owner
// (the teacher's document) beside the row id, so that a stale id never reaches the row of
// another teacher; a write that finds no row of the teacher writes nothing and fails.
namespace services {

// The post a new planificaciones row is made for.
struct PlanningPost {
    QString school;      // colegio
    QString teacher;     // codigo and usuario_q
    int year = 0;        // c_lectivo
    QString courseKey;   // curso (12)
    QString subjectKey;  // materia (4)
};

// How a write of an existing row ended.
enum class RowWrite {
    Written,
    Refused,  // the server refused a statement (its error routine has reported it)
    Missing,  // no row of that id belongs to the teacher: nothing was written
};

// The id of the new row holding the mode's file name and bytes, or 0 when the server refused
// it (then nothing of it is kept).
qint64 insertPlanningFile(sql::Connection& conn, const PlanningPost& post, reg::Mode mode,
                          const QString& name, const QByteArray& bytes);
// Replaces the mode's file name and bytes of the teacher's row at that school; the other file
// of the row stays. Missing when the row is not the teacher's at that school (nothing changed).
RowWrite writePlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode, const QString& name,
                           const QByteArray& bytes);
// Clears the mode's file: 80 blanks as name, an empty blob; the row stays.
RowWrite clearPlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode);
// The mode's bytes of the teacher's row at that school; nothing when refused or when there is
// no such row.
std::optional<QByteArray> readPlanningFile(sql::Connection& conn, qint64 rowId,
                                           const QString& teacher, const QString& school,
                                           reg::Mode mode);

// ---- rows that hold a file
// Locks the rows matching `condition` (inside the caller's transaction): Written when there is
// one, Missing when there is none, Refused when the server refused the statement.
RowWrite lockRows(sql::Connection& conn, const QString& table, const QString& condition);
// Runs `write` on the rows matching `condition` inside a transaction, after locking them:
// Missing (nothing written) when there is none, Refused when a statement was refused.
RowWrite writeOwnRow(sql::Connection& conn, const QString& table, const QString& condition,
                     const std::function<bool()>& write);

}  // namespace services
