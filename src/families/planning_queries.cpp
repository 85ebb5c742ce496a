#include "families/planning_queries.h"

#include "base/value.h"
#include "db/files.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/sql/connection.h"

namespace services {
namespace {

const QString kTable = QStringLiteral("planificaciones");

// The name and blob columns of a mode.
struct FileColumns {
    QString name;
    QString bytes;
};
FileColumns columnsOf(reg::Mode mode) {
    if (mode == reg::Mode::Planning)
        return {QStringLiteral("nom_archivo"), QStringLiteral("archivo")};
    return {QStringLiteral("nom_programa"), QStringLiteral("programa")};
}

// The teacher's row of that id at that school.
QString ownRow(qint64 rowId, const QString& teacher, const QString& school) {
    return QStringLiteral("sql_rowid = %1 AND codigo = %2 AND colegio = %3")
        .arg(db::CLIPVALUE2SQL(base::Decimal(rowId)), db::CLIPVALUE2SQL(teacher),
             db::CLIPVALUE2SQL(school));
}

// Runs `steps` in a transaction of its own; false (rolled back) when a step failed. The
// screen says what failed; a lost answer to the commit is looked into before anything is said.
bool inTransaction(sql::Connection& conn, const std::function<bool()>& steps) {
    return db::saveInTransaction(conn, steps, db::OnFailure::Quiet);
}

}  // namespace

RowWrite lockRows(sql::Connection& conn, const QString& table, const QString& condition) {
    auto q = conn.Query(
        QStringLiteral("SELECT sql_rowid FROM %1 WHERE %2 FOR UPDATE").arg(table, condition));
    if (!q->ok()) return RowWrite::Refused;
    return q->LastRec() > 0 ? RowWrite::Written : RowWrite::Missing;
}

RowWrite writeOwnRow(sql::Connection& conn, const QString& table, const QString& condition,
                     const std::function<bool()>& write) {
    RowWrite result = RowWrite::Refused;
    const bool written = inTransaction(conn, [&] {
        result = lockRows(conn, table, condition);
        if (result != RowWrite::Written) return false;
        result = RowWrite::Refused;
        return write();
    });
    return written ? RowWrite::Written : result;
}

qint64 insertPlanningFile(sql::Connection& conn, const PlanningPost& post, reg::Mode mode,
                          const QString& name, const QByteArray& bytes) {
    const FileColumns c = columnsOf(mode);
    qint64 id = 0;
    const bool ok = inTransaction(conn, [&] {
        if (!conn.Insert(kTable,
                         {QStringLiteral("colegio"), QStringLiteral("codigo"),
                          QStringLiteral("usuario_q"), QStringLiteral("c_lectivo"),
                          QStringLiteral("curso"), QStringLiteral("materia"), c.name},
                         {base::Value::text(post.school), base::Value::text(post.teacher),
                          base::Value::text(post.teacher), base::Value::number(post.year),
                          base::Value::text(post.courseKey), base::Value::text(post.subjectKey),
                          base::Value::text(name)}))
            return false;
        // The id of this insert only: the connection keeps the last one it saw.
        id = qint64(conn.LastInsertID());
        return id > 0 &&
               db::writeFile(conn, kTable, c.bytes, ownRow(id, post.teacher, post.school), bytes);
    });
    return ok ? id : 0;
}

RowWrite writePlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode, const QString& name,
                           const QByteArray& bytes) {
    const FileColumns c = columnsOf(mode);
    const QString row = ownRow(rowId, teacher, school);
    return writeOwnRow(conn, kTable, row, [&] {
        return conn.Update(kTable, {c.name, QStringLiteral("usuario_q")},
                           {base::Value::text(name), base::Value::text(teacher)}, row) &&
               db::writeFile(conn, kTable, c.bytes, row, bytes);
    });
}

RowWrite clearPlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode) {
    const FileColumns c = columnsOf(mode);
    const QString row = ownRow(rowId, teacher, school);
    return writeOwnRow(conn, kTable, row, [&] {
        return conn.Update(kTable, {c.name, c.bytes, QStringLiteral("usuario_q")},
                           {base::Value::text(QString(80, u' ')), base::Value::blob({}),
                            base::Value::text(teacher)},
                           row);
    });
}

std::optional<QByteArray> readPlanningFile(sql::Connection& conn, qint64 rowId,
                                           const QString& teacher, const QString& school,
                                           reg::Mode mode) {
    const FileColumns c = columnsOf(mode);
    auto q = conn.Query(QStringLiteral("SELECT %1 FROM planificaciones WHERE %2")
                            .arg(c.bytes, ownRow(rowId, teacher, school)));
    if (!q->ok() || q->LastRec() < 1) return std::nullopt;
    return q->blob(c.bytes);
}

}  // namespace services
