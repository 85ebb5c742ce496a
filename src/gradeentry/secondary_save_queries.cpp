/*
 * Builds the SQL text of the secondary grade save and turns two of its reads into plain values.
 * The reads of grade rows, transcript rows and stage flags take row locks, which hold until the
 * transaction ends, so the later updates act on what was read. Those updates address their rows by
 * `sql_rowid`.
 */
#include "gradeentry/secondary_save_queries.h"

#include "db/session.h"
#include "gradeentry/grade_save_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

namespace {

using db::CLIPVALUE2SQL;
using db::idLiteral;

}  // namespace

QString lockCourseGradeRowsStatement(const QString& school, const QString& course, int year,
                                     const QString& student) {
    // `%3` fills both year tests: for 2024 this takes every 2024 row of the student in the course,
    // but 2023 and older ones only where `condicion` is 'REG.'.
    return QStringLiteral(
               "SELECT * FROM medio WHERE colegio=%1 AND curso=%2 AND (c_lectivo=%3 OR "
               "(c_lectivo<%3 AND condicion='REG.')) AND codigo=%4 ORDER BY codigo, materia, "
               "c_lectivo DESC FOR UPDATE")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(course),
             db::CLIPVALUE2SQL(base::Value::number(year)), CLIPVALUE2SQL(student));
}

std::optional<QString> secondaryRowUpdate(sql::Connection& conn, qint64 rowId,
                                          const QList<ColumnValue>& columns,
                                          const QString& teacher) {
    return gradeRowUpdate(conn, QStringLiteral("medio"), rowId, columns, teacher);
}

QString lockTranscriptStatement(const QString& school, const QString& student, const QString& plan,
                                const QString& subject) {
    return QStringLiteral(
               "SELECT condicion,fecha,numeros,sql_rowid FROM anali_no WHERE colegio=%1 AND "
               "codigo=%2 AND curso=%3 AND materia=%4 LIMIT 1 FOR UPDATE")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(student), CLIPVALUE2SQL(plan),
             CLIPVALUE2SQL(subject));
}

// Empty means the read failed and makes the save fail; 0 means no transcript row exists, and the
// caller then skips both the transcript write and `processStatement`.
std::optional<qint64> transcriptRowIdOf(sql::QueryResult& q) {
    if (!q.ok()) return std::nullopt;
    if (q.LastRec() == 0) return qint64(0);
    return qint64(q.toInt(u"sql_rowid"));
}

QString fillTranscriptStatement(qint64 rowId, const QString& date, const QString& numbers) {
    return QStringLiteral(
               "UPDATE anali_no SET condicion='REG.', fecha=%1, numeros=%2 WHERE sql_rowid=%3")
        .arg(CLIPVALUE2SQL(date), CLIPVALUE2SQL(numbers), idLiteral(rowId));
}

// The blanks are as wide as the values they replace: 8 characters for a dd-mm-yy date, 10 for the
// numbers text (2 + 5 + 3).
QString resetTranscriptStatement(qint64 rowId) {
    return QStringLiteral(
               "UPDATE anali_no SET condicion='______', fecha='________', numeros='__________' "
               "WHERE sql_rowid=%1")
        .arg(idLiteral(rowId));
}

QString processStatement(qint64 gradeRowId, bool process) {
    return QStringLiteral("UPDATE medio SET proceso=%1 WHERE sql_rowid=%2")
        .arg(process ? QStringLiteral("1") : QStringLiteral("0"), idLiteral(gradeRowId));
}

QString lockStageFlagsStatement(qint64 studentRowId) {
    return QStringLiteral(
               "SELECT etapa_1, etapa_2, etapa_3 FROM alumnos WHERE sql_rowid=%1 "
               "FOR UPDATE")
        .arg(idLiteral(studentRowId));
}

// Unlike `transcriptRowIdOf`, a missing row counts as failure here. The array order must match the
// caller's stage column list, which is indexed alike.
std::optional<std::array<bool, 3>> stageFlagsOf(sql::QueryResult& q) {
    if (!q.ok() || q.LastRec() == 0) return std::nullopt;
    q.GoTop();
    return std::array<bool, 3>{q.value(u"etapa_1").toBool(), q.value(u"etapa_2").toBool(),
                               q.value(u"etapa_3").toBool()};
}

// Only true is ever written, so `columns` should name just the flags to raise: with stages 1 and 2
// filled and `etapa_1` already set, the caller passes `etapa_2` alone.
std::optional<QString> raiseStageFlagsStatement(sql::Connection& conn, qint64 studentRowId,
                                                const QStringList& columns) {
    QList<base::Value> values;
    for (int i = 0; i < columns.size(); ++i) values << base::Value::logical(true);
    return conn.updateStatement(QStringLiteral("alumnos"), columns, values,
                                QStringLiteral("sql_rowid=") + idLiteral(studentRowId));
}

}  // namespace gradeentry
