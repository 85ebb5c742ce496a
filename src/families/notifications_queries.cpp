/*
 * Builds and runs the statements on a teacher's rows of notificaciones, together with the lookups
 * of schools, courses, posts and students. notificationRows keeps the rows as read inside the list
 * it returns; checkListedNotification later compares one of them under lock, and then
 * updateNotification or deleteNotification writes it. No function here opens a transaction, so
 * check, lock and write hold together only inside one the caller has begun, and the caller must
 * roll back when a write reports failure. The lookups return nullopt for a refused query and an
 * empty result for a query that matched nothing.
 */
#include "families/notifications_queries.h"

#include "base/text.h"
#include "base/value.h"
#include "db/files.h"
#include "db/session.h"
#include "platform/sql/connection.h"

namespace services {
namespace {

const QString kTable = QStringLiteral("notificaciones");

// The owner is part of the condition, so a row id belonging to another teacher matches nothing and
// lockRows answers Missing. Both values go in through a single arg call, so a percent sign
// followed by a digit inside one value is not taken for a placeholder.
QString ownRow(qint64 rowId, const QString& teacher) {
    return QStringLiteral("sql_rowid = %1 AND usuario = %2")
        .arg(db::CLIPVALUE2SQL(base::Decimal(rowId)), db::CLIPVALUE2SQL(teacher));
}

// Paired by position with recordValues: a column added or moved here needs the same change there.
// The attachment's two columns are left out because writeAttachment handles them, which lets an
// update with Keep leave them untouched.
const QStringList kRecordColumns = {
    QStringLiteral("colegio"),       QStringLiteral("fecha_hora"),  QStringLiteral("escrito_por"),
    QStringLiteral("para_quien"),    QStringLiteral("texto_quien"), QStringLiteral("titulo"),
    QStringLiteral("texto"),         QStringLiteral("nivel_clave"), QStringLiteral("usuario"),
    QStringLiteral("nombre_usuario")};

// Ten values in the order of kRecordColumns. escrito_por and nivel_clave are constants rather than
// fields of the record, so an update writes them again with the same values as an insert.
QList<base::Value> recordValues(const NotificationRecord& r) {
    return {base::Value::text(r.school),
            base::Value::text(r.dateTime),
            base::Value::text(QStringLiteral("Docente")),
            base::Value::number(int(r.audience)),
            base::Value::longText(r.audienceText),
            base::Value::text(r.title),
            base::Value::longText(r.text),
            base::Value::number(3),
            base::Value::text(r.user),
            base::Value::text(r.userName)};
}

// Writes the attachment of the row as the save asks.
bool writeAttachment(sql::Connection& conn, const QString& row, const AttachmentWrite& a) {
    switch (a.kind) {
        case AttachmentWrite::Keep:
            return true;
        case AttachmentWrite::Remove:
            // Name and bytes are cleared by two statements, and the second is skipped when the
            // first is refused. A false result can therefore follow a half-done change, which only
            // the caller's rollback undoes.
            return conn.Update(kTable, {QStringLiteral("n_adjunto")},
                               {base::Value::text(QString())}, row) &&
                   conn.Execute(QStringLiteral("UPDATE notificaciones SET adjunto = NULL WHERE ") +
                                row);
        case AttachmentWrite::Replace:
            return conn.Update(kTable, {QStringLiteral("n_adjunto")}, {base::Value::text(a.name)},
                               row) &&
                   db::writeFile(conn, kTable, QStringLiteral("adjunto"), row, a.bytes);
    }
    // Reached only if kind holds a value outside the three enumerators; it counts as a failed
    // write.
    return false;
}

}  // namespace

std::optional<NotificationList> notificationRows(sql::Connection& conn, const QString& teacher) {
    // One set serves both the SELECT and the rows as read, so the later comparison covers the same
    // columns, owner condition and order as this list.
    const db::RowSet set{
        kTable,
        {QStringLiteral("sql_rowid"), QStringLiteral("colegio"), QStringLiteral("fecha_hora"),
         QStringLiteral("escrito_por"), QStringLiteral("para_quien"), QStringLiteral("texto_quien"),
         QStringLiteral("titulo"), QStringLiteral("texto"), QStringLiteral("n_adjunto"),
         QStringLiteral("usuario"), QStringLiteral("nombre_usuario")},
        QStringLiteral("usuario = %1").arg(db::CLIPVALUE2SQL(teacher)),
        QStringLiteral("sql_rowid")};
    auto q = conn.Query(db::RowsAsRead::none(set).statement());
    NotificationList list;
    list.read = db::RowsAsRead::of(set, *q);
    if (!list.read) return std::nullopt;
    // GoTop restarts the cursor, so the loop does not depend on where taking the rows as read left
    // it.
    for (q->GoTop(); !q->Eof(); q->Skip()) {
        NotificationRow r;
        r.rowId = q->toInt(u"sql_rowid");
        r.school = q->text(u"colegio");
        r.dateTime = q->text(u"fecha_hora");
        r.writtenBy = q->text(u"escrito_por");
        r.audience = q->toInt(u"para_quien");
        r.audienceText = q->text(u"texto_quien");
        r.title = q->text(u"titulo");
        r.text = q->text(u"texto");
        r.attachmentName = q->text(u"n_adjunto");
        r.user = q->text(u"usuario");
        r.userName = q->text(u"nombre_usuario");
        list.rows.push_back(std::move(r));
    }
    return list;
}

db::SaveDecision checkListedNotification(sql::Connection& conn, NotificationList& list,
                                         qint64 rowId) {
    if (!list.read) return db::SaveDecision::Fail;
    const db::SaveDecision listed =
        list.read->only(QStringLiteral("sql_rowid"), base::Value::number(int(rowId)))
            .checkLockedNow(conn);
    // Only Stop marks the list stale; a Fail says nothing about whether the row changed.
    if (listed == db::SaveDecision::Stop) list.stale = true;
    return listed;
}

std::optional<std::vector<Choice>> teacherSchools(sql::Connection& conn, const QString& teacher) {
    // The join goes from parametros.codigo to personal_colegio.colegio, while
    // personal_colegio.codigo is the teacher. LEFT JOIN keeps a school that has no parametros row,
    // with a NULL name. One level flag at '1' is enough to include a row, and two rows for the
    // same school give two choices.
    auto q = conn.Query(
        QStringLiteral("SELECT parametros.colegio AS nombre, personal_colegio.colegio AS codigo "
                       "FROM personal_colegio LEFT JOIN parametros "
                       "ON parametros.codigo = personal_colegio.colegio "
                       "WHERE personal_colegio.codigo = %1 AND (personal_colegio.ini = '1' OR "
                       "personal_colegio.pri = '1' OR personal_colegio.med = '1' OR "
                       "personal_colegio.ter = '1') ORDER BY personal_colegio.sql_rowid")
            .arg(db::CLIPVALUE2SQL(teacher)));
    if (!q->ok()) return std::nullopt;
    std::vector<Choice> schools;
    for (q->GoTop(); !q->Eof(); q->Skip())
        schools.push_back({base::trimRight(q->text(u"nombre")), q->text(u"codigo")});
    return schools;
}

std::optional<QString> schoolName(sql::Connection& conn, const QString& school) {
    auto q = conn.Query(QStringLiteral("SELECT colegio FROM parametros WHERE codigo = %1")
                            .arg(db::CLIPVALUE2SQL(school)));
    if (!q->ok()) return std::nullopt;
    return q->LastRec() > 0 ? base::trimRight(q->text(u"colegio")) : QString();
}

std::optional<QStringList> assignedCourses(sql::Connection& conn, const QString& teacher,
                                           const QString& school) {
    // Without DISTINCT, a course comes back once for each matching cargosnd row.
    auto q =
        conn.Query(QStringLiteral("SELECT curso FROM cargosnd WHERE codigo = %1 AND colegio = %2 "
                                  "ORDER BY curso")
                       .arg(db::CLIPVALUE2SQL(teacher), db::CLIPVALUE2SQL(school)));
    if (!q->ok()) return std::nullopt;
    QStringList courses;
    for (q->GoTop(); !q->Eof(); q->Skip()) courses << q->text(u"curso");
    return courses;
}

std::optional<QStringList> activePositionKeys(sql::Connection& conn, const QString& teacher,
                                              const QString& school) {
    // A post is active while its end date is NULL or the zero date. The sort skips the first seven
    // characters of the key: ABCDEFG123 sorts by 123.
    auto q =
        conn.Query(QStringLiteral("SELECT clave FROM cargos WHERE codigo = %1 AND colegio = %2 AND "
                                  "(fechabaja IS NULL OR fechabaja = '0000-00-00') "
                                  "ORDER BY SUBSTRING(clave, 8, 12)")
                       .arg(db::CLIPVALUE2SQL(teacher), db::CLIPVALUE2SQL(school)));
    if (!q->ok()) return std::nullopt;
    QStringList keys;
    for (q->GoTop(); !q->Eof(); q->Skip()) keys << q->text(u"clave");
    return keys;
}

std::optional<std::vector<Choice>> courseStudents(sql::Connection& conn, const QString& school,
                                                  const QStringList& courseKeys) {
    // An empty list would produce IN (), which MySQL rejects as a syntax error, so the answer is
    // given without a query.
    if (courseKeys.isEmpty()) return std::vector<Choice>{};
    auto q = conn.Query(
        QStringLiteral("SELECT nombre, codigo FROM alumnos WHERE colegio = %1 AND borra = 0 AND "
                       "clave IN (%2) ORDER BY nombre")
            .arg(db::CLIPVALUE2SQL(school), db::inList(courseKeys)));
    if (!q->ok()) return std::nullopt;
    std::vector<Choice> students;
    for (q->GoTop(); !q->Eof(); q->Skip())
        students.push_back({q->text(u"nombre"), q->text(u"codigo")});
    return students;
}

qint64 insertNotification(sql::Connection& conn, const NotificationRecord& record,
                          const AttachmentWrite& attachment) {
    // A 0 can also come after this insert succeeded, when the attachment is refused below; the new
    // row then stays in the transaction until the caller rolls it back.
    if (!conn.Insert(kTable, kRecordColumns, recordValues(record))) return 0;
    // The id of this insert only: the connection keeps the last one it saw.
    const qint64 id = qint64(conn.LastInsertID());
    if (id <= 0) return 0;
    // Without a file the new row's name and bytes stay NULL.
    if (attachment.kind != AttachmentWrite::Replace) return id;
    return writeAttachment(conn, ownRow(id, record.user), attachment) ? id : 0;
}

RowWrite updateNotification(sql::Connection& conn, qint64 rowId, const NotificationRecord& record,
                            const AttachmentWrite& attachment) {
    // The owner in the condition is the same value the update writes to usuario, so the row still
    // matches when writeAttachment uses the condition afterwards.
    const QString row = ownRow(rowId, record.user);
    // Written from lockRows means only that the row was found and locked. Locking first is what
    // reveals a missing row, because an UPDATE that matches nothing is not an SQL error.
    const RowWrite locked = lockRows(conn, kTable, row);
    if (locked != RowWrite::Written) return locked;
    const bool ok = conn.Update(kTable, kRecordColumns, recordValues(record), row) &&
                    writeAttachment(conn, row, attachment);
    return ok ? RowWrite::Written : RowWrite::Refused;
}

RowWrite deleteNotification(sql::Connection& conn, qint64 rowId, const QString& teacher) {
    const QString row = ownRow(rowId, teacher);
    // As in the update, the lock tells a missing row from a deleted one, since a DELETE without
    // matches succeeds too.
    const RowWrite locked = lockRows(conn, kTable, row);
    if (locked != RowWrite::Written) return locked;
    return conn.Execute(QStringLiteral("DELETE FROM notificaciones WHERE ") + row)
               ? RowWrite::Written
               : RowWrite::Refused;
}

}  // namespace services
