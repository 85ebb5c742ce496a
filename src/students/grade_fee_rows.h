#pragma once

#include "base/decimal.h"
#include "base/value.h"
#include "students/plans.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The two row makers of a student: the empty grade row of one subject, with the columns and
// starting values the grade screens expect of a row without marks, and the charge rows of the
// parents' association fee for the school year. Pure rules; grade_fee_row_queries.h writes the
// rows inside the caller's transaction.
namespace students {

// Who writes the rows and for which school and year.
struct RowContext {
    QString school;   // CODI_COLEGIO
    int year = 0;     // C_LECTIVO
    QString teacher;  // the logged-in teacher's document (usuario_q)
};

// The columns of a row to insert and their values, in the same order.
struct RowColumns {
    QStringList columns;
    QList<base::Value> values;
    void add(const QString& column, const base::Value& value);
    // The value of a column; an empty value when the row lacks it.
    base::Value value(const QString& column) const;
};

// The empty grade row of `subject` for a student (`document`, 8 digits) in `planCourse`
// (clave_plan_curso) at `position`: colegio, codigo, curso, materia, posicion, c_lectivo,
// usuario_q, then the starting columns of the level letter (I, P, M, T; any other letter gets
// the common columns alone). Blank texts and empty dates go to the database as NULL.
RowColumns gradeRowColumns(const RowContext& ctx, QChar levelLetter, const PlanSubject& subject,
                           const QString& document, const QString& planCourse, int position);

// A payment row of the student this year (deu_soc with cuota false).
struct FeePayment {
    int month = 0;  // 1-12, or 99 for the yearly fee
    base::Decimal amount;
};
// The student's fee category.
struct FeeCharge {
    QString document;  // 8 digits
    QString category;  // catego.codigo
    base::Decimal amount;
};
// One charge row: its month and the part already paid.
struct FeeRow {
    int month = 0;
    base::Decimal paid;
};
inline constexpr int kYearlyFeeMonth = 99;

// The charge rows: a yearly category gives one row for month 99 paid up to what the month-99
// payments add up to; a monthly one gives a row for each month from `firstMonth` to `lastMonth`
// (none when the first is after the last), each paid up to what that month's payments add up
// to. What is paid never exceeds the category's amount.
std::vector<FeeRow> feeRows(int firstMonth, int lastMonth, bool yearly, base::Decimal amount,
                            const std::vector<FeePayment>& earlier);

// The columns of one charge row (deu_soc): cuota true, fecha empty.
RowColumns feeRowColumns(const RowContext& ctx, const FeeCharge& charge, const FeeRow& row);

}  // namespace students
