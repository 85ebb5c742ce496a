#include "register/consultation_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "register/grid_queries.h"

namespace reg {

Record readConsultedStudent(sql::Connection& conn, qint64 rowId) {
    return firstRecord(conn, QStringLiteral("SELECT colegio, codigo, clave, nombre FROM alumnos "
                                            "WHERE sql_rowid = %1")
                                 .arg(QString::number(rowId)));
}

QStringList consultationConditions(QChar level, bool afterYearEnd) {
    const QString blank = QStringLiteral("      ");
    switch (level.unicode()) {
        case u'M':
            if (afterYearEnd)
                return {blank, QStringLiteral("LIB."), QStringLiteral("EGPASE"),
                        QStringLiteral("REG."), QStringLiteral("T.E.A.")};
            return {blank, QStringLiteral("LIB."), QStringLiteral("EGPASE")};
        case u'T':
            return acceptedConditions(u'T');
        default:
            return {};
    }
}

QList<Record> readConsultationRecords(sql::Connection& conn, const ConsultationQuery& q) {
    if (keys::gradeTable(q.level).isEmpty()) return {};
    const QString key = base::padRight(q.courseKey, 12);
    QString where =
        QStringLiteral(
            "codigo = %1 AND colegio = %2 AND SUBSTRING(curso, 5, 2) = %3 AND "
            "SUBSTRING(curso, 11, 1) = %4 AND c_lectivo = %5")
            .arg(textLiteral(q.student), textLiteral(q.school), textLiteral(base::left(key, 2)),
                 textLiteral(base::substr(key, 10, 1)), db::CLIPVALUE2SQL(q.year));
    const QStringList conditions = consultationConditions(q.level, q.afterYearEnd);
    if (!conditions.isEmpty())
        where += QStringLiteral(" AND (condicion IS NULL OR condicion IN (%1))")
                     .arg(listLiteral(conditions));
    return allRecords(conn, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY posicion, sql_rowid")
                                .arg(keys::gradeTable(q.level), where));
}

}  // namespace reg
