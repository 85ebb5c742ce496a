/*
 * Stores, sums and deletes sanctions and observations. The two write functions for edited values
 * choose by row id: above 0 they update that row, otherwise they insert one and put the new id
 * back into the values. Accumulating notes takes two calls with accumulations between them:
 * lockUncountedNotes reads and locks the candidates, and writeAccumulation marks one group and
 * adds the sanction it makes. Those calls belong in one transaction of the caller, because the
 * locks last only that long and a false result can leave rows already changed.
 */
#include "attendance/sanctions_queries.h"

#include "attendance/attendance_book_queries.h"
#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"

namespace attendance {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

QString byRowId(qint64 rowId) {
    return QStringLiteral("sql_rowid=%1").arg(rowId);
}

bool insertRow(sql::Connection& conn, const QString& table, const QStringList& columns,
               const QList<Value>& values, qint64& rowId) {
    if (!conn.Insert(table, columns, values)) return false;
    // Must follow the insert directly on the same connection, as another insert would replace the
    // id. `rowId` keeps its old value when the insert fails.
    rowId = qint64(conn.LastInsertID());
    return true;
}

}  // namespace

bool writeSanction(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                   SanctionValues& v) {
    // Columns and values are matched by position, so anything added to one list needs its partner
    // at the same place in the other.
    QStringList columns = {QStringLiteral("fecha"), QStringLiteral("motivo"),
                           QStringLiteral("cantidad"), QStringLiteral("parte"),
                           QStringLiteral("usuario_q")};
    QList<Value> values = {Value::date(v.date), Value::text(v.reason), Value::number(v.quantity),
                           Value::number(v.part), Value::text(ctx.teacher)};
    if (v.rowId > 0) {
        // An edit can put a sanction in force but not take it out of force: without `makeFirm` the
        // column is left as stored, and so is `proceso`.
        if (v.makeFirm) {
            columns << QStringLiteral("firme");
            values << Value::logical(true);
        }
        return db::updateExisting(conn, QStringLiteral("sancion"), columns, values,
                                  byRowId(v.rowId));
    }
    // A new sanction is in force at once and already marked as counted, so even one with quantity
    // 0 is not picked up by lockUncountedNotes. `v.rowId` receives the new id, and a second call
    // with the same values updates instead of inserting.
    return insertRow(conn, QStringLiteral("sancion"),
                     QStringList{QStringLiteral("colegio"), QStringLiteral("codigo")} + columns +
                         QStringList{QStringLiteral("firme"), QStringLiteral("proceso")},
                     QList<Value>{Value::text(ctx.school), Value::text(student.code)} + values +
                         QList<Value>{Value::logical(true), Value::logical(true)},
                     v.rowId);
}

std::optional<int> sanctionsInForceNow(sql::Connection& conn, const Context& ctx,
                                       const StudentRow& student, qint64 except) {
    // The year condition is joined straight after the student code, so thisYearOnly has to supply
    // its own AND. No matching sanctions give 0, which is different from the missing value of a
    // failed read. With `except` 0, no row with a positive id is left out.
    auto q = conn.Query(QStringLiteral("SELECT IFNULL(SUM(cantidad),0) AS total FROM sancion "
                                       "WHERE colegio=%1 AND codigo=%2%3 AND IFNULL(firme,0)<>0 "
                                       "AND sql_rowid<>%4")
                            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.code),
                                 thisYearOnly(ctx, QStringLiteral("fecha")))
                            .arg(except));
    if (!q->ok() || q->LastRec() == 0) return std::nullopt;
    return q->toInt(u"total");
}

std::optional<QList<SanctionListRow>> lockUncountedNotes(sql::Connection& conn, const Context& ctx,
                                                         const StudentRow& student) {
    const QString year = thisYearOnly(ctx, QStringLiteral("fecha"));
    // NULL in `proceso` or `cantidad` counts as 0. The sort by date and then row id settles which
    // notes accumulations puts together, and FOR UPDATE keeps other transactions from changing the
    // rows until this one ends.
    auto q =
        conn.Query(QStringLiteral("SELECT fecha, cantidad, proceso, firme, sql_rowid FROM sancion "
                                  "WHERE colegio=%1 AND codigo=%2%3 AND IFNULL(proceso,0)=0 "
                                  "AND IFNULL(cantidad,0)=0 ORDER BY fecha, sql_rowid FOR UPDATE")
                       .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.code), year));
    if (!q->ok()) return std::nullopt;
    // Only the selected columns are filled; reason, part and remark keep their defaults, so these
    // rows suit accumulations but not a display list.
    return readRows<SanctionListRow>(*q, [](const sql::QueryResult& r) {
        SanctionListRow s;
        s.date = r.date(u"fecha");
        s.amount = r.toInt(u"cantidad");
        s.counted = r.logical(u"proceso");
        s.firm = r.logical(u"firme");
        s.rowId = r.number(u"sql_rowid").toInt();
        return s;
    });
}

bool writeAccumulation(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                       const LevelRecord& level, const QList<qint64>& notes, const QDate& date) {
    // The test on `proceso` is repeated here so that a note counted in the meantime is not used
    // again, and it also means that each row matched really changes.
    if (!conn.Execute(QStringLiteral("UPDATE sancion SET proceso=1, usuario_q=%1 "
                                     "WHERE sql_rowid IN (%2) AND IFNULL(proceso,0)=0")
                          .arg(CLIPVALUE2SQL(ctx.teacher), db::idInList(notes))))
        return false;
    auto changed = conn.Query(QStringLiteral("SELECT ROW_COUNT() AS filas"));
    // ROW_COUNT refers to the statement just before it, so no other may come between. If one of
    // three notes was already counted, or an id is repeated, the result is 2 against 3 and the
    // call fails, with the other notes marked until the caller rolls back.
    if (!changed->ok() || changed->toInt(u"filas") != notes.size()) return false;
    qint64 rowId = 0;
    // Stored in force, so sanctionsInForceNow adds its quantity when the date falls in the year,
    // and as counted, so that it cannot feed another accumulation.
    return insertRow(
        conn, QStringLiteral("sancion"),
        {QStringLiteral("colegio"), QStringLiteral("codigo"), QStringLiteral("fecha"),
         QStringLiteral("motivo"), QStringLiteral("cantidad"), QStringLiteral("parte"),
         QStringLiteral("firme"), QStringLiteral("proceso"), QStringLiteral("usuario_q")},
        {Value::text(ctx.school), Value::text(student.code), Value::date(date),
         Value::text(kAccumulationReason), Value::number(level.accumulatedAmount), Value::number(0),
         Value::logical(true), Value::logical(true), Value::text(ctx.teacher)},
        rowId);
}

bool writeObservation(sql::Connection& conn, const Context& ctx, const StudentRow& student,
                      ObservationValues& v) {
    const QStringList columns = {QStringLiteral("fecha"),        QStringLiteral("suceso"),
                                 QStringLiteral("intervencion"), QStringLiteral("registro"),
                                 QStringLiteral("docente"),      QStringLiteral("usuario_q")};
    // Two different people may be stored: `docente` is the teacher given in the observation,
    // `usuario_q` the one in the context who saves it.
    const QList<Value> values = {Value::date(v.date),      Value::text(v.event),
                                 Value::text(v.decisions), Value::text(v.record),
                                 Value::text(v.teacher),   Value::text(ctx.teacher)};
    if (v.rowId > 0)
        return db::updateExisting(conn, QStringLiteral("observaciones"), columns, values,
                                  byRowId(v.rowId));
    return insertRow(conn, QStringLiteral("observaciones"),
                     QStringList{QStringLiteral("colegio"), QStringLiteral("codigo")} + columns,
                     QList<Value>{Value::text(ctx.school), Value::text(student.code)} + values,
                     v.rowId);
}

// Removes just this row: notes that writeAccumulation marked as counted keep their mark when the
// sanction made from them is deleted.
bool deleteSanctionRow(sql::Connection& conn, qint64 rowId) {
    return conn.Execute(QStringLiteral("DELETE FROM sancion WHERE ") + byRowId(rowId));
}

bool deleteObservationRow(sql::Connection& conn, qint64 rowId) {
    return conn.Execute(QStringLiteral("DELETE FROM observaciones WHERE ") + byRowId(rowId));
}

ObservationWidths observationWidths(sql::Connection& conn) {
    const QString table = QStringLiteral("observaciones");
    // Filled by position, so the order here must stay that of the fields in ObservationWidths.
    return {conn.textWidth(table, QStringLiteral("suceso")),
            conn.textWidth(table, QStringLiteral("intervencion")),
            conn.textWidth(table, QStringLiteral("registro"))};
}

}  // namespace attendance
