/*
 * Builds the SQL of grade entry and reads its answers. For the date, the post and the locked row,
 * the statement and its reader are separate functions, so a save can send the text in a batch and
 * read the result later; the alias or column names must agree between the two. The readers keep a
 * failed query apart from an empty answer wherever callers act differently on them. All updates
 * pass through gradeRowsUpdate, which adds the teacher to the written columns.
 */
#include "gradeentry/grade_save_queries.h"

#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

namespace {

using db::idLiteral;

}  // namespace

QString serverTodayStatement() {
    return QStringLiteral("SELECT CURDATE() AS hoy");
}

// A failed query, an empty answer and an invalid date all give no value, so a caller never
// compares a closing date with a bad one.
std::optional<QDate> serverTodayOf(sql::QueryResult& q) {
    if (!q.ok() || q.LastRec() == 0) return std::nullopt;
    q.GoTop();
    const QDate d = q.date(u"hoy");
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> serverToday(sql::Connection& conn) {
    return serverTodayOf(*conn.Query(serverTodayStatement()));
}

// The two tables hold the same facts in different shapes. `cargosnd` has course and subject in
// columns of their own, the subject as three characters of the key; `cargos` packs them in
// `clave`, subject in characters 1 to 4 and course in 8 to 19. A zero `fechabaja` counts as none.
// LIMIT 1 applies to the whole union, since only existence matters. The single `arg` call fills
// all markers in one pass, so a percent sign inside a value is not taken for a marker.
QString teacherPostStatement(const QString& teacher, const QString& school,
                             const QString& courseKey, const QString& subjectKey) {
    return QStringLiteral(
               "SELECT 1 AS si FROM cargosnd WHERE codigo=%1 AND colegio=%2 AND curso=%3 "
               "AND materia=%4 "
               "UNION ALL SELECT 1 AS si FROM cargos WHERE codigo=%1 AND colegio=%2 "
               "AND (fechabaja IS NULL OR fechabaja='0000-00-00') AND SUBSTRING(clave,1,4)=%5 "
               "AND SUBSTRING(clave,8,12)=%3 LIMIT 1")
        .arg(db::CLIPVALUE2SQL(teacher), db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(courseKey),
             db::CLIPVALUE2SQL(base::substr(subjectKey, 2, 3)), db::CLIPVALUE2SQL(subjectKey));
}

// No value means the query failed, false that it found no post. SaveChecks fails on the first and
// refuses on the second.
std::optional<bool> teacherPostOf(sql::QueryResult& q) {
    if (!q.ok()) return std::nullopt;
    return q.LastRec() > 0;
}

std::optional<bool> teacherHasPost(sql::Connection& conn, const QString& teacher,
                                   const QString& school, const QString& courseKey,
                                   const QString& subjectKey) {
    return teacherPostOf(*conn.Query(teacherPostStatement(teacher, school, courseKey, subjectKey)));
}

// Each comparison in ORDER BY yields 1 or 0, so DESC puts the matching rows first. The three added
// spaces make a null or short `cursado` count as blank in its third character: 'AB' becomes 'AB
// ' and passes. `sql_rowid` settles ties, so repeated reads pick the same row.
StudentRead readStudent(sql::Connection& conn, const QString& school, const QString& code,
                        const QString& courseKey) {
    StudentRead r;
    auto q = conn.Query(
        QStringLiteral("SELECT sql_rowid, codigo, nombre, cursado FROM alumnos "
                       "WHERE colegio=%1 AND codigo=%2 ORDER BY clave=%3 DESC, "
                       "(borra=0 AND SUBSTRING(CONCAT(IFNULL(cursado,''),'   '),3,1)=' ') DESC, "
                       "sql_rowid LIMIT 1")
            .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(code), db::CLIPVALUE2SQL(courseKey)));
    r.ok = q->ok();
    if (!r.ok || q->LastRec() == 0) return r;
    r.found = true;
    r.row.rowId = q->toInt(u"sql_rowid");
    r.row.code = q->text(u"codigo");
    r.row.name = q->text(u"nombre");
    r.row.cursado = q->text(u"cursado");
    return r;
}

// `columns` must not be empty, or the SELECT has no list to read.
QString lockGradeRowStatement(const QString& table, qint64 rowId, const QStringList& columns) {
    // Table and column names come from the dialog tables, never from input.
    return QStringLiteral("SELECT %1 FROM %2 WHERE sql_rowid=%3 FOR UPDATE")
        .arg(columns.join(u','), table, idLiteral(rowId));
}

// `values` stays empty unless `found` is true, so check `ok` and `found` before using an index.
LockedRow lockedRowOf(sql::QueryResult& q, const QStringList& columns) {
    LockedRow r;
    r.ok = q.ok();
    if (!r.ok || q.LastRec() == 0) return r;
    q.GoTop();
    r.found = true;
    for (const QString& c : columns) r.values << q.value(c);
    return r;
}

namespace {

// The columns and values of an update of grade columns, with the teacher as usuario_q.
std::pair<QStringList, QList<base::Value>> gradeColumns(const QList<ColumnValue>& columns,
                                                        const QString& teacher) {
    QStringList names;
    QList<base::Value> values;
    for (const ColumnValue& c : columns) {
        names << c.column;
        values << c.value;
    }
    // Goes last in both lists, which must stay the same length and order. It is added even when
    // `columns` is empty.
    names << QStringLiteral("usuario_q");
    values << base::Value::text(teacher);
    return {names, values};
}

}  // namespace

std::optional<QString> gradeRowUpdate(sql::Connection& conn, const QString& table, qint64 rowId,
                                      const QList<ColumnValue>& columns, const QString& teacher) {
    return gradeRowsUpdate(conn, table, QStringLiteral("sql_rowid=") + idLiteral(rowId), columns,
                           teacher);
}

// `condition` enters the statement as SQL text, so any value in it must already be a literal.
std::optional<QString> gradeRowsUpdate(sql::Connection& conn, const QString& table,
                                       const QString& condition, const QList<ColumnValue>& columns,
                                       const QString& teacher) {
    const auto [names, values] = gradeColumns(columns, teacher);
    return conn.updateStatement(table, names, values, condition);
}

// Takes the id of the student's row in `alumnos`, not that of the grade row.
std::optional<QString> stageFlagsUpdate(sql::Connection& conn, qint64 studentRowId,
                                        const QList<ColumnValue>& flags, const QString& teacher) {
    return gradeRowUpdate(conn, QStringLiteral("alumnos"), studentRowId, flags, teacher);
}

bool updateStageFlags(sql::Connection& conn, qint64 studentRowId, const QList<ColumnValue>& flags,
                      const QString& teacher) {
    const auto statement = stageFlagsUpdate(conn, studentRowId, flags, teacher);
    // False both when the statement could not be built and when it was refused; the first test
    // also keeps an empty optional from being dereferenced.
    return statement && conn.Execute(*statement);
}

}  // namespace gradeentry
