/*
 * Builds and runs the SQL behind the absence dialogs: lookups of forms, modality, subjects and
 * timetable, then the locked read and the write or delete of an `ausentes` row. The lookups return
 * an empty optional for a refused statement, so a caller can tell a failed read from one that
 * found nothing. A save opens its transaction first, then calls lockAbsences and writeAbsence on
 * the same connection.
 */
#include "attendance/absence_entry_queries.h"

#include "attendance/attendance_book_queries.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"

namespace attendance {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

}  // namespace

std::optional<QList<AbsenceForm>> readAbsenceForms(sql::Connection& conn, const QString& school,
                                                   int kind) {
    // The order fixes the 1-based positions that the form combo and formPosition work with.
    auto q = conn.Query(
        QStringLiteral("SELECT nombre, codigo, cantidad, incide, tardjusti FROM t_faltas "
                       "WHERE colegio=%1 AND tipofalta=%2 ORDER BY codigo")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(kind)));
    return readRows<AbsenceForm>(*q, [](const sql::QueryResult& r) {
        return AbsenceForm{r.text(u"codigo"), r.text(u"nombre"), r.number(u"cantidad"),
                           r.logical(u"incide"), r.logical(u"tardjusti")};
    });
}

std::optional<bool> perSubjectAttendance(sql::Connection& conn, const QString& school,
                                         const QString& course) {
    auto q = conn.Query(
        QStringLiteral("SELECT asistencia FROM modali WHERE colegio=%1 AND codigo=%2 LIMIT 1")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(base::substr(course, 6, 4))));
    // A modality with no row gives false, as does a zero `asistencia`; only a refused query gives
    // an empty optional.
    if (!q->ok()) return std::nullopt;
    return q->LastRec() > 0 && q->toInt(u"asistencia") > 0;
}

std::optional<QList<GradeSubjectRow>> readGradeSubjects(sql::Connection& conn, const Context& ctx,
                                                        QChar level, const QString& student) {
    // The subject key is one decual character plus a three-character code, so L123 joins on 123.
    // The inner join drops a grade row whose code has no `materias` entry at decual L, and
    // sql_rowid settles the order of rows with equal `posicion`.
    auto q = conn.Query(QStringLiteral("SELECT g.curso, g.materia, m.nombre FROM %1 AS g "
                                       "JOIN materias AS m ON m.colegio=g.colegio AND m.decual='L' "
                                       "AND m.codigo=SUBSTRING(g.materia,2,3) "
                                       "WHERE g.colegio=%2 AND g.codigo=%3 AND g.c_lectivo=%4 "
                                       "ORDER BY g.posicion, g.sql_rowid")
                            .arg(keys::gradeTable(level), CLIPVALUE2SQL(ctx.school),
                                 CLIPVALUE2SQL(student), CLIPVALUE2SQL(ctx.year)));
    return readRows<GradeSubjectRow>(*q, [](const sql::QueryResult& r) {
        return GradeSubjectRow{r.text(u"curso"), r.text(u"materia"), r.text(u"nombre")};
    });
}

std::optional<bool> hasTimetable(sql::Connection& conn, const Context& ctx, const QString& course,
                                 const QDate& date, const QString& subjectKey) {
    auto q = conn.Query(
        QStringLiteral("SELECT sql_rowid FROM hs_profe WHERE colegio=%1 AND c_lectivo=%2 AND "
                       "curso=%3 AND dia=%4 AND materia=%5 LIMIT 1")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(ctx.year), CLIPVALUE2SQL(course),
                 CLIPVALUE2SQL(timetableDay(date)), CLIPVALUE2SQL(subjectKey)));
    if (!q->ok()) return std::nullopt;
    return q->LastRec() > 0;
}

std::optional<QList<AbsenceListRow>> lockAbsences(sql::Connection& conn, const Context& ctx,
                                                  const StudentRow& student,
                                                  const LevelRecord& level,
                                                  const QString& subjectFilter) {
    // The student's row is locked before the absences: with no absence stored yet, there would be
    // no absence row to make a second save wait.
    if (!lockStudent(conn, student)) return std::nullopt;
    return readAbsences(conn, ctx, level, student.code, subjectFilter, true);
}

bool writeAbsence(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                  AbsenceValues& v) {
    // Values and columns pair up by position, so a change to one list needs the same change in the
    // other. School and student are added for the insert only; an update leaves the row with its
    // student but replaces `usuario_q` with the current teacher.
    const QList<Value> values = {Value::date(v.date),         Value::text(v.formCode),
                                 Value::number(v.quantity),   Value::text(v.reason),
                                 Value::logical(v.justified), Value::number(v.kind),
                                 Value::text(ctx.teacher)};
    const QStringList columns = {QStringLiteral("fecha"),     QStringLiteral("codi_falta"),
                                 QStringLiteral("cantidad"),  QStringLiteral("motivo"),
                                 QStringLiteral("justifica"), QStringLiteral("tipofalta"),
                                 QStringLiteral("usuario_q")};
    if (v.rowId > 0)
        return db::updateExisting(conn, QStringLiteral("ausentes"), columns, values,
                                  QStringLiteral("sql_rowid=%1").arg(v.rowId));
    if (!conn.Insert(QStringLiteral("ausentes"),
                     QStringList{QStringLiteral("colegio"), QStringLiteral("codigo")} + columns,
                     QList<Value>{Value::text(ctx.school), Value::text(student.code)} + values))
        return false;
    // Must be read before another insert on this connection. The id goes back through `v` to the
    // dialog, which passes it to the book's reload.
    v.rowId = qint64(conn.LastInsertID());
    return true;
}

bool deleteAbsenceRow(sql::Connection& conn, qint64 rowId) {
    return conn.Execute(QStringLiteral("DELETE FROM ausentes WHERE sql_rowid=%1").arg(rowId));
}

}  // namespace attendance
