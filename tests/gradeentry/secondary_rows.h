/*
 * Builds register rows in memory for tests. medioRecord makes a table record, buildContext the
 * school, year and form settings, and addRow hands both to reg::ARMAMATRIXW, which adds the row to
 * the list, so call order sets the row index. Record and context both use 2026 unless a test
 * passes another year.
 */
#pragma once

#include "base/dates.h"
#include "register/register_rows.h"

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

// Secondary register rows built the way the grade grid builds them, from medio records.
namespace secondarytest {

// Padded to 15 characters: curso is this plan followed by the division, and the plan is cut back
// out as its first 15.
inline const QString kPlan = QStringLiteral("2012 40303M    ");
inline const QString kDivision = QStringLiteral("A M");

inline reg::RowBuildContext buildContext(const QString& form, const QString& school = "0087") {
    reg::RowBuildContext ctx;
    ctx.grading.school = school;
    ctx.grading.year = 2026;
    ctx.grading.passMark = 6;
    ctx.grading.today = QDate(2026, 5, 13);
    ctx.level = u'M';
    ctx.levelRow.letter = u'M';
    ctx.levelRow.yearEnd = QDate(2026, 12, 18);
    ctx.form = form;
    return ctx;
}

using Columns = std::vector<std::pair<const char*, base::Value>>;

inline reg::Record medioRecord(const QString& student, const QString& subject, int rowId,
                               Columns columns, int year = 2026) {
    reg::Record r;
    r.set("codigo", base::Value::text(student));
    r.set("materia", base::Value::text(subject));
    r.set("sql_rowid", base::Value::number(rowId));
    r.set("c_lectivo", base::Value::number(year));
    r.set("areaomodu", base::Value::text("    "));
    r.set("numolet", base::Value::text(" "));
    r.set("libfolcol", base::Value::text("        "));
    // Runs last so that a test's columns replace the defaults above, as numolet "L" replaces the
    // blank.
    for (const auto& [c, v] : columns) r.set(QString::fromLatin1(c), v);
    return r;
}

inline void addRow(reg::RegisterRowList& rows, const reg::Record& record,
                   const reg::RowBuildContext& ctx, const QString& plan = kPlan) {
    reg::ARMAMATRIXW(record, rows, record.text("materia"), record.text("materia"), reg::Record(),
                     ctx, {}, plan, kDivision, QString());
}

inline base::Value n(double d) {
    return base::Value::number(base::Decimal::fromDouble(d));
}
inline base::Value t(const char* s) {
    return base::Value::text(QString::fromUtf8(s));
}
inline base::Value d(int y, int m, int dd) {
    return base::Value::date(QDate(y, m, dd));
}

}  // namespace secondarytest
