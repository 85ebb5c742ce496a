#pragma once

#include "grading/absences.h"
#include "grading/subject_marks.h"

#include <optional>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The absence counting over the database: the school's absence types, the student's total
// up to a date, and the counting of query results of absence and sanction rows.
namespace grading {

// CAR_TFALTA's statement, for a batch, and the reading of its result into the table.
QString absenceTypesStatement(const QString& school);
void readAbsenceTypes(sql::QueryResult& result, AbsenceTypeTable& table, bool withTotals);
// Appends the school's `t_faltas` rows in `codigo` order to the table, in the layout asked
// for. False when the query was refused (the connection's error routine has reported it).
bool CAR_TFALTA(sql::Connection& conn, const QString& school, AbsenceTypeTable& table,
                bool withTotals);

// The student's absence total at the school being worked on, from 1 January of its school
// year up to `date`, counted in date order with the limit p_reinc + s_reinc + t_reinc.
// `table` is the school's types freshly loaded (counters at 0). Nothing when the read was
// refused (the connection's error routine has reported it): never a total of none.
std::optional<Decimal> SUMATODO(sql::Connection& conn, const GradingContext& ctx,
                                const LevelRow& level, const QString& student,
                                AbsenceTypeTable& table, const QDate& date);
// SUMATODO's statement, for a batch: the student's rows to count.
QString studentAbsencesStatement(const GradingContext& ctx, const QString& student,
                                 const QDate& date);

// What FUNPROME asks for form E: the school's types loaded without totals, then SUMATODO.
// For a save's transaction only: a read it refuses fails the transaction, so that the total it
// stands in for (none) is never written.
AbsenceTotal absenceTotalFrom(sql::Connection& conn, const GradingContext& ctx,
                              const LevelRow& level);

// The rows of a query result over `ausentes` (fecha, codi_falta, cantidad, justifica,
// tipofalta, sql_rowid; missing columns read as empty), from the first row. The result is
// left where it was.
QList<AbsenceRow> absenceRows(sql::QueryResult& result);
// The rows of a query result over `sancion` (cantidad, firme).
QList<SanctionRow> sanctionRows(sql::QueryResult& result);

void CUENTAFALTAS(sql::QueryResult& rows, AbsenceTypeTable& table, Decimal& justified,
                  Decimal& unjustified, AbsenceRunningTotals* running = nullptr);
void CUENTASANCION(sql::QueryResult& rows, Decimal& total);

}  // namespace grading
