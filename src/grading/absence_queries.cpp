/*
 * Loads a school's absence types and a student's absence rows from the database and hands them to
 * the counting rules, which run no queries themselves. The types must be in the table before rows
 * are counted, since each row is matched by code to a type whose counter it may advance.
 * absenceTotalFrom packs both steps, the load and then SUMATODO, into one callable. A refused read
 * comes back as false or as no value, except from that callable, which can only return a number.
 */
#include "grading/absence_queries.h"

#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace grading {

namespace {

// Reads every row of a result from the first and puts it back where it was.
template <typename Row, typename Read>
QList<Row> readAll(sql::QueryResult& result, Read read) {
    QList<Row> out;
    // Position and end flag are taken before GoTop moves the cursor; the restore below depends on
    // both.
    const int at = result.RecNo();
    const bool wasEof = result.Eof();
    result.GoTop();
    while (result.LastRec() > 0 && !result.Eof()) {
        out << read(result);
        result.Skip();
    }
    if (wasEof) {
        result.GoTo(result.LastRec() + 1);  // on the last row with Eof set, as before
    } else if (at > 0) {
        result.GoTo(at);
    }
    return out;
}

// A column the query did not select gives an empty Value, so the row readers below also accept
// results with fewer columns.
base::Value column(const sql::QueryResult& r, QStringView name) {
    return r.hasColumn(name) ? r.value(name) : base::Value();
}

}  // namespace

QString absenceTypesStatement(const QString& school) {
    return QStringLiteral(
               "SELECT codigo, nombre, tipofalta, acumula, hastacu, incide, tardjusti, "
               "tardacumu FROM t_faltas WHERE colegio=%1 ORDER BY codigo")
        .arg(db::CLIPVALUE2SQL(school));
}

void readAbsenceTypes(sql::QueryResult& q, AbsenceTypeTable& table, bool withTotals) {
    table.withTotals = withTotals;
    // Rows are appended without clearing the table, so loading twice would duplicate the types.
    // The cursor is left at the end, not put back as readAll does.
    for (q.GoTop(); q.LastRec() > 0 && !q.Eof(); q.Skip()) {
        AbsenceType t;
        t.code = q.text(u"codigo");
        t.name = q.text(u"nombre");
        t.kind = q.toInt(u"tipofalta");
        t.accumulates = q.logical(u"acumula");
        t.occurrences = q.toInt(u"hastacu");
        t.countsBeyond = q.logical(u"incide");
        t.accumulatedJustified = q.logical(u"tardjusti");
        t.accumulatedAmount = q.number(u"tardacumu");
        table.types << t;
    }
}

bool CAR_TFALTA(sql::Connection& conn, const QString& school, AbsenceTypeTable& table,
                bool withTotals) {
    // Set before the query, so the layout asked for holds even when the read is refused and no
    // types arrive.
    table.withTotals = withTotals;
    auto q = conn.Query(absenceTypesStatement(school));
    if (!q->ok()) return false;
    readAbsenceTypes(*q, table, withTotals);
    return true;
}

QString studentAbsencesStatement(const GradingContext& ctx, const QString& student,
                                 const QDate& date) {
    // `ausentes` has no school-year column: the year's rows are those from 1 January of it.
    QString from;
    // A year of 0 leaves out the lower bound, and rows of any year up to the date are counted.
    if (ctx.year > 0) {
        from = QStringLiteral(" AND fecha>=%1").arg(db::CLIPVALUE2SQL(QDate(ctx.year, 1, 1)));
    }
    // The order decides which row completes an accumulation and which one reaches the limit;
    // sql_rowid settles rows of the same day.
    return QStringLiteral(
               "SELECT fecha, codi_falta, cantidad, justifica, tipofalta, sql_rowid "
               "FROM ausentes WHERE colegio=%1 AND codigo=%2%3 AND fecha<=%4 "
               "ORDER BY fecha, sql_rowid")
        .arg(db::CLIPVALUE2SQL(ctx.school), db::CLIPVALUE2SQL(student), from,
             db::CLIPVALUE2SQL(date));
}

std::optional<Decimal> SUMATODO(sql::Connection& conn, const GradingContext& ctx,
                                const LevelRow& level, const QString& student,
                                AbsenceTypeTable& table, const QDate& date) {
    auto q = conn.Query(studentAbsencesStatement(ctx, student, date));
    if (!q->ok()) return std::nullopt;
    return countUpToLimit(level, table, absenceRows(*q));
}

AbsenceTotal absenceTotalFrom(sql::Connection& conn, const GradingContext& ctx,
                              const LevelRow& level) {
    // The connection is captured by reference and must outlive the returned callable; ctx and
    // level are copied.
    return [&conn, ctx, level](const QString& school, const QString& student, const QDate& date) {
        // A new table for each call gives counters at 0, which countUpToLimit needs.
        AbsenceTypeTable table;
        GradingContext at = ctx;
        // The statement filters by the context's school, so the copy takes the school of this call
        // and keeps the year.
        at.school = school;
        std::optional<Decimal> total;
        if (CAR_TFALTA(conn, school, table, false))
            total = SUMATODO(conn, at, level, student, table, date);
        // Refused: the transaction has failed and the save rolls back; the count is not used.
        return total ? *total : Decimal();
    };
}

QList<AbsenceRow> absenceRows(sql::QueryResult& result) {
    return readAll<AbsenceRow>(result, [](const sql::QueryResult& r) {
        AbsenceRow row;
        row.date = column(r, u"fecha").toDate();
        row.code = column(r, u"codi_falta").toText();
        row.amount = column(r, u"cantidad").toNumber();
        row.justified = column(r, u"justifica").toBool();
        row.kind = column(r, u"tipofalta").toInt();
        row.rowId = column(r, u"sql_rowid").toNumber().toInt();
        return row;
    });
}

QList<SanctionRow> sanctionRows(sql::QueryResult& result) {
    return readAll<SanctionRow>(result, [](const sql::QueryResult& r) {
        return SanctionRow{column(r, u"cantidad").toNumber(), column(r, u"firme").toBool()};
    });
}

void CUENTAFALTAS(sql::QueryResult& rows, AbsenceTypeTable& table, Decimal& justified,
                  Decimal& unjustified, AbsenceRunningTotals* running) {
    CUENTAFALTAS(absenceRows(rows), table, justified, unjustified, running);
}

void CUENTASANCION(sql::QueryResult& rows, Decimal& total) {
    CUENTASANCION(sanctionRows(rows), total);
}

}  // namespace grading
