#pragma once

#include "grading/context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Absence counting: a school's absence types (t_faltas) turn a student's absence rows
// (ausentes) into totals; late arrivals accumulate into absences, pooled across the shift
// and counter-shift kinds. Also the firm-sanction total, the SQL expressions for the period
// of a dated row and the label of an absence kind, and the attendance options of tertiary rows.
namespace grading {

using base::Decimal;

// One absence type of a school, with its running counter and, in the table with totals,
// its justified and unjustified totals.
struct AbsenceType {
    QString code;                       // codigo (ausentes.codi_falta refers to it)
    int counter = 0;                    // occurrences counted so far
    Decimal justified;                  // with totals only
    Decimal unjustified;                // with totals only
    bool accumulates = false;           // acumula: occurrences are counted
    int occurrences = 0;                // hastacu
    bool countsBeyond = false;          // incide: with acumula, occurrences beyond hastacu count
    int kind = 0;                       // tipofalta, 1-7
    bool accumulatedJustified = false;  // tardjusti
    Decimal accumulatedAmount;          // tardacumu: the absences one full accumulation adds
    QString name;                       // nombre
};

// A school's absence types in codigo order. `withTotals` is the layout that keeps the
// justified and unjustified totals of every type (the absence register and the grade
// consultation); without them the table only carries the counters (the grade rules).
struct AbsenceTypeTable {
    bool withTotals = false;
    QList<AbsenceType> types;

    AbsenceType* find(QStringView code);
    const AbsenceType* find(QStringView code) const;
};

// One absence row as the counting reads it.
struct AbsenceRow {
    QDate date;              // fecha
    QString code;            // codi_falta
    Decimal amount;          // cantidad: 99 is an abandonment and counts 0
    bool justified = false;  // justifica
    int kind = 0;            // tipofalta
    qint64 rowId = 0;        // sql_rowid
};

// Per counted row: its id, the running total of justified and unjustified absences after it
// (two decimals in six characters) and its type's name.
struct AbsenceRunningTotals {
    QList<qint64> rowIds;
    QStringList totals;
    QStringList typeNames;
};

struct SanctionRow {
    Decimal amount;     // cantidad
    bool firm = false;  // firme
};

// Counts one absence into the table. An absence whose code matches no type adds nothing.
void ACU_TFALTA(AbsenceTypeTable& table, QStringView code, Decimal amount, bool justified);
// Adds every type's justified and unjustified totals to the two totals.
void SUM_TFALTA(const AbsenceTypeTable& table, Decimal& justified, Decimal& unjustified);
// Recounts the rows from the first: counters and totals restart at 0; the running lists,
// when given, are emptied and receive one element per row.
void CUENTAFALTAS(const QList<AbsenceRow>& rows, AbsenceTypeTable& table, Decimal& justified,
                  Decimal& unjustified, AbsenceRunningTotals* running = nullptr);
// The counting of SUMATODO over rows already in date order: the amounts of the rules above,
// each added only while the total is below p_reinc + s_reinc + t_reinc of the level.
// Counts into the table's counters, which are expected at 0.
Decimal countUpToLimit(const LevelRow& level, AbsenceTypeTable& table,
                       const QList<AbsenceRow>& rows);
// The sum of the firm sanctions' amounts.
void CUENTASANCION(const QList<SanctionRow>& rows, Decimal& total);

// An SQL expression giving the period ('1' to '4') of the aliased row's `fecha` by the
// level's period end dates; for a level letter other than I, P, M, T it puts the row in no
// period ('').
QString SACATRI(QStringView alias, const LevelRow& level);
// An SQL expression giving the kind label of the aliased row's `tipofalta`.
QString SACATIPOFALTA(QStringView alias);

// The attendance options of a school's tertiary rows (options 1 to 5); empty for a school
// without a list.
QStringList attendanceOptions(QStringView school);
// The text of an option (0 gives the first); "" for a school without a list or an option
// past the end.
QString TIPOS_DE_ASISTENCIA(QStringView school, int option);

}  // namespace grading
