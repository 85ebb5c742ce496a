#pragma once

#include "db/rows_as_read.h"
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
    Changed,  // another session changed the post's rows since they were read: nothing was
              // written, and the refusal has been shown
};

// The post's rows as the planning screen reads them before it asks anything: every row of the
// post (one, unless an older fault made more), the first one's id and the mode's file name.
struct PostFile {
    db::RowsAsRead read;
    qint64 rowId = 0;  // 0: the post has no row yet
    QString name;      // the mode's stored file name, empty without a row
};
[[nodiscard]] std::optional<PostFile> readPostFile(sql::Connection& conn, const PlanningPost& post,
                                                   reg::Mode mode);

// The writes below take the post's rows as read (`asRead`, optional): inside their transaction
// the teacher's staff row is locked, so that two sessions of the teacher save one after the
// other, then the post's rows are read again under lock and compared with it; another
// session's row added (a second upload to a post without a file), changed or deleted refuses
// the write (Changed, or 0 for an insert), which writes nothing.

// The id of the new row holding the mode's file name and bytes, or 0 when the server refused
// it or the post's rows changed (then nothing of it is kept).
qint64 insertPlanningFile(sql::Connection& conn, const PlanningPost& post, reg::Mode mode,
                          const QString& name, const QByteArray& bytes,
                          const db::RowsAsRead* asRead = nullptr);
// Replaces the mode's file name and bytes of the teacher's row at that school; the other file
// of the row stays. Missing when the row is not the teacher's at that school (nothing changed).
RowWrite writePlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode, const QString& name,
                           const QByteArray& bytes, const db::RowsAsRead* asRead = nullptr);
// Clears the mode's file: 80 blanks as name, an empty blob; the row stays.
RowWrite clearPlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode,
                           const db::RowsAsRead* asRead = nullptr);
// The mode's bytes of the teacher's row at that school; nothing when refused or when there is
// no such row.
std::optional<QByteArray> readPlanningFile(sql::Connection& conn, qint64 rowId,
                                           const QString& teacher, const QString& school,
                                           reg::Mode mode);

// ---- rows that hold a file
// Locks the rows matching `condition` (inside the caller's transaction): Written when there is
// one, Missing when there is none, Refused when the server refused the statement.
RowWrite lockRows(sql::Connection& conn, const QString& table, const QString& condition);

}  // namespace services
