/*
 * Reads and writes the student's row in `inicobs`, found by school and student code. A save first
 * calls readObservations with the lock to learn whether a row exists and its sql_rowid, then
 * updates by that id or inserts. The values put into a WHERE text go through db::CLIPVALUE2SQL, so
 * callers pass them plain.
 */
#include "gradeentry/observation_queries.h"

#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

// A refused query leaves `ok` false, and a query without rows gives `ok` true with `found` false.
// Test `ok` first, or a failed read passes for a missing row.
ObservationRow readObservations(sql::Connection& conn, const QString& school,
                                const QString& student, bool lock) {
    ObservationRow r;
    auto q = conn.Query(QStringLiteral("SELECT sql_rowid, obs_1, obs_2, obs_1_j, obs_2_j FROM "
                                       "inicobs WHERE colegio=%1 AND codigo=%2 LIMIT 1%3")
                            .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(student),
                                 lock ? QStringLiteral(" FOR UPDATE") : QString()));
    r.ok = q->ok();
    if (!r.ok || q->LastRec() == 0) return r;
    r.found = true;
    r.rowId = q->toInt(u"sql_rowid");
    r.obs1 = q->text(u"obs_1");
    r.obs2 = q->text(u"obs_2");
    r.obs1Extended = q->text(u"obs_1_j");
    r.obs2Extended = q->text(u"obs_2_j");
    return r;
}

// The text is the second column, so a reader of these rows takes it with at(1).
db::RowSet stageTextRows(const QString& school, const QString& student, const QString& column) {
    return {QStringLiteral("inicobs"),
            {QStringLiteral("sql_rowid"), column},
            QStringLiteral("colegio=%1 AND codigo=%2")
                .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(student)),
            QStringLiteral("sql_rowid")};
}

// `columns` and `values` pair by position and must not repeat the two key columns put in front.
bool insertObservations(sql::Connection& conn, const QString& school, const QString& student,
                        const QStringList& columns, const QList<base::Value>& values) {
    return conn.Insert(
        QStringLiteral("inicobs"),
        QStringList{QStringLiteral("colegio"), QStringLiteral("codigo")} + columns,
        QList<base::Value>{base::Value::text(school), base::Value::text(student)} + values);
}

bool updateObservations(sql::Connection& conn, qint64 rowId, const QStringList& columns,
                        const QList<base::Value>& values) {
    return conn.Update(QStringLiteral("inicobs"), columns, values,
                       QStringLiteral("sql_rowid=") +
                           db::CLIPVALUE2SQL(base::Value::number(base::Decimal(int(rowId)))));
}

}  // namespace gradeentry
