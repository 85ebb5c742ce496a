/*
 * Builds and runs the SQL on personal_aviso, and turns its rows into the cells the notice lists
 * show. Reading goes from noticesSelect through the connection to noticeRows. A reply calls
 * lockedConversation and then writeNotice inside one transaction that the caller opens, while a
 * change of the read mark alone needs just writeNotice.
 */
#include "services/notice_queries.h"

#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"

namespace services {
namespace {

QString rowCondition(long long rowId) {
    return QStringLiteral("sql_rowid = %1").arg(db::CLIPVALUE2SQL(int(rowId)));
}

}  // namespace

// The LEFT JOIN keeps a notice whose school has no parametros row. The parentheses around the
// level flags matter: AND binds tighter than OR, so without them a notice with pri = '1' would
// match for another teacher's document too.
QString noticesSelect(const QString& document, NoticeSet set) {
    return QStringLiteral(
               "SELECT parametros.colegio, personal_aviso.nivel, personal_aviso.observa, "
               "personal_aviso.leyo_profe, personal_aviso.leyo_cole, personal_aviso.sql_rowid, "
               "personal_aviso.ini, personal_aviso.pri, personal_aviso.med, personal_aviso.ter "
               "FROM personal_aviso "
               "LEFT JOIN parametros ON parametros.codigo = personal_aviso.colegio "
               "WHERE personal_aviso.codigo = %1%2 "
               "AND (personal_aviso.ini = '1' OR personal_aviso.pri = '1' "
               "OR personal_aviso.med = '1' OR personal_aviso.ter = '1')")
        .arg(db::CLIPVALUE2SQL(base::trimRight(document)),
             set == NoticeSet::Unread ? QStringLiteral(" AND personal_aviso.leyo_profe = '0'")
                                      : QString());
}

std::vector<NoticeRow> noticeRows(sql::QueryResult& q) {
    std::vector<NoticeRow> rows;
    // Empty here can mean refused or no notices; teacherNotices checks ok() first to keep the two
    // apart.
    if (!q.ok()) return rows;
    for (q.GoTop(); !q.Eof(); q.Skip()) {
        if (q.toInt(u"sql_rowid") == 0) continue;  // no notice on this row (NULL reads as 0)
        NoticeRow row;
        row.school = base::trimRight(q.text(u"colegio"));
        // Flags 1, 0, 1, 0 give the text 'Inicial','Medio'.
        row.levels = levelsText(db::storedFlag(q, u"ini"), db::storedFlag(q, u"pri"),
                                db::storedFlag(q, u"med"), db::storedFlag(q, u"ter"));
        row.conversation = q.text(u"observa");
        row.rowId = q.toInt(u"sql_rowid");
        row.teacherRead = readCell(db::storedFlag(q, u"leyo_profe"));
        row.schoolRead = readCell(db::storedFlag(q, u"leyo_cole"));
        rows.push_back(std::move(row));
    }
    return rows;
}

db::Rows<NoticeRow> teacherNotices(sql::Connection& conn, const QString& document, NoticeSet set) {
    auto q = conn.Query(noticesSelect(document, set));
    if (!q->ok()) return std::nullopt;
    return noticeRows(*q);
}

// Written here means the row was found, read and locked. The lock lasts until the transaction
// ends, so text the school adds meanwhile can't be overwritten by the reply.
NoticeWrite lockedConversation(sql::Connection& conn, long long rowId, QString& conversation) {
    auto q = conn.Query(QStringLiteral("SELECT observa FROM personal_aviso WHERE %1 FOR UPDATE")
                            .arg(rowCondition(rowId)));
    if (!q->ok()) return NoticeWrite::Refused;
    if (q->LastRec() == 0) return NoticeWrite::Gone;
    conversation = q->text(u"observa");
    return NoticeWrite::Written;
}

NoticeWrite writeNotice(sql::Connection& conn, long long rowId, bool read,
                        const QString* conversation) {
    QStringList columns{QStringLiteral("leyo_profe"), QStringLiteral("leyo_cole")};
    QList<base::Value> values{base::Value::logical(read), base::Value::logical(false)};
    // Columns and values pair up by position, so both lists are prepended together. With a null
    // pointer the stored observa is left untouched.
    if (conversation) {
        columns.prepend(QStringLiteral("observa"));
        values.prepend(base::Value::longText(*conversation));
    }
    if (!conn.Update(QStringLiteral("personal_aviso"), columns, values, rowCondition(rowId)))
        return NoticeWrite::Refused;
    // An update can succeed and still find no row, which is how a deleted notice shows up.
    return conn.rowsMatched() == 0 ? NoticeWrite::Gone : NoticeWrite::Written;
}

}  // namespace services
