/*
 * Reads one text from the carreras table, keeping a failed query (no value) apart from a school
 * without a row (empty text), so callers must test for both.
 */
#include "gradeentry/numeric_queries.h"

#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

std::optional<QString> firstCareerInspection(sql::Connection& conn, const QString& school) {
    auto q = conn.Query(QStringLiteral("SELECT inspeccion FROM carreras WHERE colegio=%1 LIMIT 1")
                            .arg(db::CLIPVALUE2SQL(school)));
    if (!q->ok()) return std::nullopt;
    if (q->LastRec() == 0) return QString();
    return q->text(u"inspeccion");
}

}  // namespace gradeentry
