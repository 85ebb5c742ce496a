#pragma once

#include "db/rows.h"
#include "staff_services/salary.h"

namespace sql {
class Connection;
}

// The SQL of the salary receipts: read only (the receipts are written outside this program).
// A refused statement gives nothing (the connection's error routine has reported it).
namespace services {

// The schools of the teacher's receipts, with their names, by school code.
[[nodiscard]] db::Rows<SalarySchool> receiptSchools(sql::Connection& conn, const QString& document);
// The school's levels, subjects and the revista situations.
[[nodiscard]] std::optional<SalaryTables> salaryTables(sql::Connection& conn,
                                                       const QString& school);
// The teacher's receipts of the school, by number.
[[nodiscard]] db::Rows<Receipt> teacherReceipts(sql::Connection& conn, const QString& school,
                                                const QString& document);
// The lines of a receipt: by concept kind, remunerative concepts first, then position.
[[nodiscard]] db::Rows<ReceiptLine> receiptLines(sql::Connection& conn, const QString& school,
                                                 qint64 number);
// The school's row and the teacher's row of the printed receipt.
[[nodiscard]] db::FirstRow<ReceiptSchool> receiptSchool(sql::Connection& conn,
                                                        const QString& school);
[[nodiscard]] db::FirstRow<ReceiptTeacher> receiptTeacher(sql::Connection& conn,
                                                          const QString& document);

}  // namespace services
