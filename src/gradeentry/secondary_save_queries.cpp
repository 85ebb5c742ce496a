#include "gradeentry/secondary_save_queries.h"

#include "db/session.h"
#include "gradeentry/grade_save_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "register/grid_queries.h"

namespace gradeentry {

namespace {

QString idLiteral(qint64 id) {
    return db::CLIPVALUE2SQL(base::Value::number(base::Decimal(int(id))));
}

QString textLiteral(const QString& text) {
    return db::CLIPVALUE2SQL(base::Value::text(text));
}

}  // namespace

std::optional<QList<reg::Record>> lockCourseGradeRows(sql::Connection& conn, const QString& school,
                                                      const QString& course, int year,
                                                      const QString& student) {
    const QString ofStudent =
        student.isEmpty() ? QString() : QStringLiteral(" AND codigo=") + textLiteral(student);
    auto q = conn.Query(
        QStringLiteral("SELECT * FROM medio WHERE colegio=%1 AND curso=%2 AND (c_lectivo=%3 OR "
                       "(c_lectivo<%3 AND condicion='REG.'))%4 ORDER BY codigo, materia, "
                       "c_lectivo DESC FOR UPDATE")
            .arg(textLiteral(school), textLiteral(course),
                 db::CLIPVALUE2SQL(base::Value::number(year)), ofStudent));
    if (!q->ok()) return std::nullopt;
    return reg::recordsOf(*q);
}

bool updateSecondaryRow(sql::Connection& conn, qint64 rowId, const QList<ColumnValue>& columns,
                        const QString& teacher) {
    return updateGradeRow(conn, QStringLiteral("medio"), rowId, columns, teacher);
}

std::optional<qint64> transcriptRowId(sql::Connection& conn, const QString& school,
                                      const QString& student, const QString& plan,
                                      const QString& subject) {
    auto q = conn.Query(QStringLiteral("SELECT condicion,fecha,numeros,sql_rowid FROM anali_no "
                                       "WHERE colegio=%1 AND codigo=%2 AND curso=%3 AND "
                                       "materia=%4 LIMIT 1 FOR UPDATE")
                            .arg(textLiteral(school), textLiteral(student), textLiteral(plan),
                                 textLiteral(subject)));
    if (!q->ok()) return std::nullopt;
    if (q->LastRec() == 0) return qint64(0);
    return qint64(q->toInt(u"sql_rowid"));
}

bool fillTranscript(sql::Connection& conn, qint64 rowId, const QString& date,
                    const QString& numbers) {
    return conn.Execute(QStringLiteral("UPDATE anali_no SET condicion='REG.', fecha=%1, numeros=%2 "
                                       "WHERE sql_rowid=%3")
                            .arg(textLiteral(date), textLiteral(numbers), idLiteral(rowId)));
}

bool resetTranscript(sql::Connection& conn, qint64 rowId) {
    return conn.Execute(QStringLiteral("UPDATE anali_no SET condicion='______', "
                                       "fecha='________', numeros='__________' "
                                       "WHERE sql_rowid=%1")
                            .arg(idLiteral(rowId)));
}

bool setProcess(sql::Connection& conn, qint64 gradeRowId, bool process) {
    return conn.Execute(
        QStringLiteral("UPDATE medio SET proceso=%1 WHERE sql_rowid=%2")
            .arg(process ? QStringLiteral("1") : QStringLiteral("0"), idLiteral(gradeRowId)));
}

std::optional<std::array<bool, 3>> lockStageFlags(sql::Connection& conn, qint64 studentRowId) {
    auto q = conn.Query(QStringLiteral("SELECT etapa_1, etapa_2, etapa_3 FROM alumnos "
                                       "WHERE sql_rowid=%1 FOR UPDATE")
                            .arg(idLiteral(studentRowId)));
    if (!q->ok() || q->LastRec() == 0) return std::nullopt;
    return std::array<bool, 3>{q->value(u"etapa_1").toBool(), q->value(u"etapa_2").toBool(),
                               q->value(u"etapa_3").toBool()};
}

bool raiseStageFlags(sql::Connection& conn, qint64 studentRowId, const QStringList& columns) {
    QList<base::Value> values;
    for (int i = 0; i < columns.size(); ++i) values << base::Value::logical(true);
    return conn.Update(QStringLiteral("alumnos"), columns, values,
                       QStringLiteral("sql_rowid=") + idLiteral(studentRowId));
}

}  // namespace gradeentry
