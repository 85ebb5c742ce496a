/*
 * Builds the SQL text of the grade consultation without running it. studentRow gives the shared
 * FROM and WHERE, used both to read the student's row and to make sub-selects that stand in for
 * its keys. consultationRecordsStatement picks the grade records, filtered by what
 * consultationConditions returns for the level.
 */
#include "register/consultation_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "register/register_rows.h"

namespace reg {

namespace {

QString studentRow(qint64 rowId) {
    return QStringLiteral("FROM alumnos WHERE sql_rowid = %1").arg(QString::number(rowId));
}

}  // namespace

QString consultedStudentStatement(qint64 rowId) {
    return QStringLiteral("SELECT colegio, codigo, clave, nombre ") + studentRow(rowId);
}

// The three members hold SQL sub-selects, not values, so they belong in a statement unquoted.
// COALESCE turns a null column into '', but a missing row still yields NULL, which equals nothing.
SchoolKeys consultedStudentKeys(qint64 rowId) {
    // As keysOf writes the values the row holds: a text that stays a text when blank, the
    // modality characters 6 to 9 of the course key.
    const auto column = [rowId](const QString& expression) {
        return QStringLiteral("(SELECT COALESCE(%1, '') %2)").arg(expression, studentRow(rowId));
    };
    return {column(QStringLiteral("colegio")), column(QStringLiteral("clave")),
            column(QStringLiteral("SUBSTRING(clave, 6, 4)"))};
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

std::optional<QString> consultationRecordsStatement(const ConsultationQuery& q) {
    if (keys::gradeTable(q.level).isEmpty()) return std::nullopt;
    // Padding gives a short key its position 10 too, where the level letter stands; curso has the
    // year at 5-6 and the letter at 11.
    const QString key = base::padRight(q.courseKey, 12);
    QString where = QStringLiteral(
                        "codigo = %1 AND colegio = %2 AND SUBSTRING(curso, 5, 2) = %3 AND "
                        "SUBSTRING(curso, 11, 1) = %4 AND c_lectivo = %5")
                        .arg(db::textLiteral(q.student), db::textLiteral(q.school),
                             db::textLiteral(base::left(key, 2)),
                             db::textLiteral(base::substr(key, 10, 1)), db::CLIPVALUE2SQL(q.year));
    const QStringList conditions = consultationConditions(q.level, q.afterYearEnd);
    // IN is not true for NULL, so records without a condition need their own test.
    if (!conditions.isEmpty())
        where += QStringLiteral(" AND (condicion IS NULL OR condicion IN (%1))")
                     .arg(db::textInList(conditions));
    // sql_rowid settles ties in posicion, so the order is repeatable.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY posicion, sql_rowid")
        .arg(gradeRecordColumns(q.level), keys::gradeTable(q.level), where);
}

}  // namespace reg
