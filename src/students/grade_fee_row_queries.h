#pragma once

#include "db/rows.h"
#include "students/grade_fee_rows.h"

#include <QChar>
#include <QString>
#include <vector>

namespace sql {
class Connection;
}

// The writes of the row makers. Each runs inside the caller's transaction and reports whether
// the server took every statement; neither reads the table it writes, so a caller that must
// avoid duplicates deletes or checks the old rows first.
namespace students {

// REC_NOTAS: adds 1 to `position` and inserts the empty grade row of `subjects[index]` into the
// grade `table` (keys::gradeTable) at that position, with the starting columns of the level
// letter (gradeRowColumns). A caller starts `position` at 0 for a new set of rows, or at the
// position of the last row it keeps.
bool REC_NOTAS(sql::Connection& conn, const RowContext& ctx, const QString& table,
               QChar levelLetter, int& position, const PlanSubjectList& subjects, int index,
               const QString& document, const QString& planCourse);

// ACOARCHI_A: inserts the student's charge rows of the fee (feeRows) for months `firstMonth` to
// `lastMonth`, or the one yearly row when `yearly` (catego.anual).
bool ACOARCHI_A(sql::Connection& conn, const RowContext& ctx, int firstMonth, int lastMonth,
                bool yearly, const FeeCharge& charge, const std::vector<FeePayment>& earlier);

// The student's payment rows of the school year (deu_soc rows with cuota false), in month order.
[[nodiscard]] db::Rows<FeePayment> feePayments(sql::Connection& conn, const RowContext& ctx,
                                               const QString& document);

}  // namespace students
