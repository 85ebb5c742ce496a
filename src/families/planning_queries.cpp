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

// Inside the transaction, before a write that rests on the post's rows as read: the teacher's
// staff row locked (the post may have no row of its own to lock yet), then the post's rows
// compared under lock.
db::SaveDecision checkPost(sql::Connection& conn, const QString& teacher,
                           const db::RowsAsRead* asRead, RowWrite& result) {
    if (!asRead) return db::SaveDecision::Write;
    result = RowWrite::Refused;
    auto q =
        conn.Query(QStringLiteral("SELECT sql_rowid FROM personal WHERE codigo = %1 FOR UPDATE")
                       .arg(db::CLIPVALUE2SQL(teacher)));
    if (!q->ok()) return db::SaveDecision::Fail;
    const db::SaveDecision same = asRead->checkLockedNow(conn);
    if (same == db::SaveDecision::Stop) result = RowWrite::Changed;
    return same;
}

// Runs `steps` in a transaction of its own; false (rolled back) when a step failed or refused
// the save. The screen says what failed; a lost answer to the commit is looked into before
// anything is said.
bool inTransaction(sql::Connection& conn, const std::function<db::SaveDecision()>& steps) {
    return db::saveInTransaction(conn, steps, db::OnFailure::Quiet);
}

db::SaveDecision decided(bool ok) {
    return ok ? db::SaveDecision::Write : db::SaveDecision::Fail;
}

// Runs `write` on the teacher's row matching `condition` inside a transaction, after the post's
// check and the row's lock: Missing (nothing written) when there is none, Changed when the
// post's rows are not as read, Refused when a statement was refused.
RowWrite writeOwnRow(sql::Connection& conn, const QString& teacher, const QString& condition,
                     const db::RowsAsRead* asRead, const std::function<bool()>& write) {
    RowWrite result = RowWrite::Refused;
    const bool written = inTransaction(conn, [&] {
        const db::SaveDecision post = checkPost(conn, teacher, asRead, result);
        if (post != db::SaveDecision::Write) return post;
        result = lockRows(conn, kTable, condition);
        if (result != RowWrite::Written) return db::SaveDecision::Fail;
        result = RowWrite::Refused;
        return decided(write());
    });
    return written ? RowWrite::Written : result;
}

}  // namespace

std::optional<PostFile> readPostFile(sql::Connection& conn, const PlanningPost& post,
                                     reg::Mode mode) {
    const FileColumns c = columnsOf(mode);
    const db::RowSet set{kTable,
                         {QStringLiteral("sql_rowid"), c.name},
                         QStringLiteral("colegio = %1 AND codigo = %2 AND c_lectivo = %3 AND "
                                        "curso = %4 AND materia = %5")
                             .arg(db::CLIPVALUE2SQL(post.school), db::CLIPVALUE2SQL(post.teacher),
                                  db::CLIPVALUE2SQL(post.year), db::CLIPVALUE2SQL(post.courseKey),
                                  db::CLIPVALUE2SQL(post.subjectKey)),
                         QStringLiteral("sql_rowid")};
    auto q = conn.Query(db::RowsAsRead::none(set).statement());
    std::optional<db::RowsAsRead> read = db::RowsAsRead::of(set, *q);
    if (!read) return std::nullopt;
    PostFile file{std::move(*read)};
    q->GoTop();
    if (q->LastRec() > 0) {
        file.rowId = q->toInt(u"sql_rowid");
        file.name = q->text(c.name);
    }
    return file;
}

RowWrite lockRows(sql::Connection& conn, const QString& table, const QString& condition) {
    auto q = conn.Query(
        QStringLiteral("SELECT sql_rowid FROM %1 WHERE %2 FOR UPDATE").arg(table, condition));
    if (!q->ok()) return RowWrite::Refused;
    return q->LastRec() > 0 ? RowWrite::Written : RowWrite::Missing;
}

qint64 insertPlanningFile(sql::Connection& conn, const PlanningPost& post, reg::Mode mode,
                          const QString& name, const QByteArray& bytes,
                          const db::RowsAsRead* asRead) {
    const FileColumns c = columnsOf(mode);
    qint64 id = 0;
    RowWrite result = RowWrite::Refused;
    const bool ok = inTransaction(conn, [&] {
        const db::SaveDecision checked = checkPost(conn, post.teacher, asRead, result);
        if (checked != db::SaveDecision::Write) return checked;
        if (!conn.Insert(kTable,
                         {QStringLiteral("colegio"), QStringLiteral("codigo"),
                          QStringLiteral("usuario_q"), QStringLiteral("c_lectivo"),
                          QStringLiteral("curso"), QStringLiteral("materia"), c.name},
                         {base::Value::text(post.school), base::Value::text(post.teacher),
                          base::Value::text(post.teacher), base::Value::number(post.year),
                          base::Value::text(post.courseKey), base::Value::text(post.subjectKey),
                          base::Value::text(name)}))
            return db::SaveDecision::Fail;
        // The id of this insert only: the connection keeps the last one it saw.
        id = qint64(conn.LastInsertID());
        return decided(id > 0 && db::writeFile(conn, kTable, c.bytes,
                                               ownRow(id, post.teacher, post.school), bytes));
    });
    return ok ? id : 0;
}

RowWrite writePlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode, const QString& name,
                           const QByteArray& bytes, const db::RowsAsRead* asRead) {
    const FileColumns c = columnsOf(mode);
    const QString row = ownRow(rowId, teacher, school);
    return writeOwnRow(conn, teacher, row, asRead, [&] {
        return conn.Update(kTable, {c.name, QStringLiteral("usuario_q")},
                           {base::Value::text(name), base::Value::text(teacher)}, row) &&
               db::writeFile(conn, kTable, c.bytes, row, bytes);
    });
}

RowWrite clearPlanningFile(sql::Connection& conn, qint64 rowId, const QString& teacher,
                           const QString& school, reg::Mode mode, const db::RowsAsRead* asRead) {
    const FileColumns c = columnsOf(mode);
    const QString row = ownRow(rowId, teacher, school);
    return writeOwnRow(conn, teacher, row, asRead, [&] {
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
