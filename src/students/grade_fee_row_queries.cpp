/*
 * Inserts a student's grade and fee rows and reads fees back, taking the columns and values of
 * each insert from the row builders. The list feePayments returns has the type ACOARCHI_A takes as
 * `earlier`. No transaction is opened here, so undoing a partly written set is up to the caller.
 */
#include "students/grade_fee_row_queries.h"

#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace students {

bool REC_NOTAS(sql::Connection& conn, const RowContext& ctx, const QString& table,
               QChar levelLetter, int& position, const PlanSubjectList& subjects, int index,
               const QString& document, const QString& planCourse) {
    // Advanced before the row is built, so a caller starting at 0 numbers its first row 1. The
    // number stays used even when the insert fails.
    ++position;
    const RowColumns row = gradeRowColumns(ctx, levelLetter, subjects.at(size_t(index)), document,
                                           planCourse, position);
    return conn.Insert(table, row.columns, row.values);
}

bool ACOARCHI_A(sql::Connection& conn, const RowContext& ctx, int firstMonth, int lastMonth,
                bool yearly, const FeeCharge& charge, const std::vector<FeePayment>& earlier) {
    for (const FeeRow& fee : feeRows(firstMonth, lastMonth, yearly, charge.amount, earlier)) {
        const RowColumns row = feeRowColumns(ctx, charge, fee);
        // Stops at the first failed insert, with the earlier months already sent. No fee rows at
        // all counts as success.
        if (!conn.Insert(QStringLiteral("deu_soc"), row.columns, row.values)) return false;
    }
    return true;
}

db::Rows<FeePayment> feePayments(sql::Connection& conn, const RowContext& ctx,
                                 const QString& document) {
    return db::readRows<FeePayment>(
        conn,
        QStringLiteral("SELECT mes, importe FROM deu_soc WHERE colegio = %1 AND codigo = %2 "
                       "AND ano = %3 AND IFNULL(cuota, 0) = 0 ORDER BY mes, sql_rowid")
            .arg(db::CLIPVALUE2SQL(ctx.school), db::CLIPVALUE2SQL(document),
                 db::CLIPVALUE2SQL(ctx.year)),
        [](const sql::QueryResult& r) {
            return FeePayment{r.toInt(u"mes"), r.number(u"importe")};
        });
}

}  // namespace students
