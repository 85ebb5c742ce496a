#pragma once

#include "register/grid_context.h"

#include <QDate>
#include <QString>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// Reading a grade grid: the school's parameters, the level, course, plan and subjects, the
// grade records and their students, all once, and the register rows built from them.
namespace reg {

enum class GridLoad {
    Opened,        // rows were built
    NoParameters,  // the school has no parametros row: nothing was read past it
    NoRows,        // no grade record, or none whose student or subject was found
    Refused,       // a read was refused: the error routine has said so, and nothing was built
};

// The sort prefix of a student by the level's order: "F" puts girls first ("A" girls, "M"
// boys), "M" boys first ("F" girls, "A" boys), anything else "A" for everybody.
QString sortPrefix(QChar orden, const QString& sexo);

// The levels row read as the grading rules take it.
grading::LevelRow levelRowOf(const Record& niveles, QChar letter);

// The referencia of each plan row.
QStringList references(const QList<Record>& planRows);
// The student's area and module table from the records (level M by student): every record with
// an area or module tag whose row kind is neither "L" nor "A".
grading::AreaModuleTable areaModuleTableOf(const QList<Record>& records);

// The first day the absence totals of form E count: 1 January of the school year.
QDate absencesFrom(const GridContext& grid);
// FUNPROME's absence totals of form E from the results of one read of the school's types
// (grading::absenceTypesStatement) and of the students' absences (absencesStatement or
// absencesOfRecordsStatement), counted in memory per student.
grading::AbsenceTotal absenceTotals(sql::QueryResult& types, sql::QueryResult& absences,
                                    const grading::LevelRow& level);

// Reads everything the grid shows for `request` into `grid` and builds its rows. `today` is
// the date the absence totals of form E run up to.
GridLoad loadGrid(sql::Connection& conn, const GridRequest& request, const QDate& today,
                  GridContext& grid);

// Reads the grid's records again and builds their rows as the grid builds them when it opens,
// in place: after a save the rows show what the table holds, every cell. A row whose record is
// gone stays as it was. False when the read was refused (the error routine has said so; the rows
// stay as they were).
bool reloadRows(sql::Connection& conn, GridContext& grid);

}  // namespace reg
