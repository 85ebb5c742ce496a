#pragma once

#include "base/decimal.h"
#include "base/value.h"
#include "gradeentry/closing.h"
#include "gradeentry/dialog_spec.h"
#include "register/register_row.h"
#include "register/register_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of grade entry as pure functions: what the editor and its dialogs work with, the
// load of a dialog's values from a register row, and what a save makes of them (the row's new
// cells, the columns written, the student's stage flags).
namespace gradeentry {

// The school being worked on and the teacher.
struct EntryContext {
    QString school;   // CODI_COLEGIO
    int year = 0;     // C_LECTIVO
    QString teacher;  // the logged-in teacher's document (usuario_q)
    QDate today;      // the server's date
};

// The `niveles` columns grade entry reads.
struct LevelInfo {
    ClosingDates closing;             // letter, cierre_fin_1..4, final
    QDate start;                      // inicio
    bool realMarks = false;           // notareal
    bool withConduct = false;         // si_conduct
    bool extendedDay = false;         // jornada
    base::Decimal firstReadmission;   // p_reinc
    base::Decimal secondReadmission;  // s_reinc
    base::Decimal thirdReadmission;   // t_reinc
    QChar letter() const { return closing.level; }
};

// The `cursos` columns.
struct CourseInfo {
    QString key;   // codigo (clave_curso, 12)
    QString plan;  // plan (clave_plan, 15)
    QChar form;    // forma_calificacion
};

// The `alumnos` row of the student, as read when the editor opens.
struct StudentRow {
    qint64 rowId = 0;  // sql_rowid
    QString code;      // codigo (8)
    QString name;      // nombre
    QString cursado;   // 3 characters; the third not blank: left the school
    bool hasLeft() const;
};

// ---- lists

// The list a combo of the dialog shows.
QStringList listTexts(ListOf list, const GradeEntryValues& values);
// The conditions shown for the stored codes of the row (the six, and an unknown stored
// condition as its own entry).
QStringList conditionShownTexts(const QStringList& codes);
// The six condition codes and, when the stored condition is none of them, the stored one.
QStringList conditionCodesFor(const QString& stored);

// ---- load

// The dialog's values from the row: the lists its combos choose from, then the load table.
GradeEntryValues loadValues(const DialogSpec& spec, const reg::RegisterRow& row,
                            const QStringList& scale, const QStringList& codes = {});

// ---- save

// The tertiary mark of a typed text: "A" 99, "P" 98, "N" 97, blank 0, else the number.
base::Decimal tertiaryMarkNumber(const QString& text);
// The column value of a typed tertiary mark: no value (NULL) for a blank field, so that a typed 0
// stays told apart from no mark.
base::Value tertiaryMarkValue(const QString& text);
// The two-character form of a tertiary mark number: reg::tertiaryMarkText.
// The check of a tertiary mark field: VALIDATO's tertiary mode over the two-character field,
// so an emptied field reads as two blanks; a number has no leading zero ("05" is refused).
bool tertiaryMarkValid(const QString& text);

// Form A at level M, before anything is written: the first of slots 1 to 18 but 10 whose text
// is not a mark of 1 to 10, one of E, MB, B, R, M, SB, IN or empty, then the final average
// (slot 10's text) outside 0 to 10. Every slot counts, the ones loaded and left alone too.
struct EntryRefusal {
    int slot;
    QString text;
};
std::optional<EntryRefusal> formAMarksRefusal(const GradeEntryValues& values);

// The row after the save: the save table applied to a copy of `row`, changed flag set.
reg::RegisterRow savedRow(const DialogSpec& spec, const GradeEntryValues& values,
                          const reg::RegisterRow& row);

// One column of a save, with the value a row's cell gives it.
struct ColumnValue {
    QString column;
    base::Value value;
};
// The columns the save writes, from the cells of `row`.
QList<ColumnValue> columnsOf(const DialogSpec& spec, const reg::RegisterRow& row);

// The number a mark or average cell stands for: the stored one while the cell shows it, else
// the number its text reads as (a mark the dialog wrote as text).
base::Decimal tableNumber(const reg::RegisterRow& row, int cell);
using base::sameColumnValue;
// True when a column as the grid loaded it still stands in the table: besides sameColumnValue,
// texts without their outer blanks and "--" (how the grid shows a blank mark) as empty.
bool sameAsLoaded(const base::Value& loaded, const base::Value& stored);
// Puts a column value read from the table back into the row's cell, in the cell's form.
void setCellFromColumn(const SaveStep& step, const base::Value& column, reg::RegisterRow& row);
// The student's stage flags after the save, from the saved row.
QList<ColumnValue> stageFlagsOf(const DialogSpec& spec, const reg::RegisterRow& row);

// ---- behaviours shared by the dialogs

// The remark warning shows when the trimmed text goes from within the limit to beyond it;
// not again while it stays beyond.
bool remarkPassesLimit(const QString& before, const QString& after);
// The conduct combo of a period is enabled while its special grade is index 1 and the level
// grades conduct.
bool conductEnabled(int specialGradeIndex, bool levelGradesConduct);
// The "NO" rule applied to the later periods' selections.
void applyNoRule(const NoRule& rule, const std::vector<int>& loaded, GradeEntryValues& values);
// Index of "NO" in the code list.
inline constexpr int kNoOptionIndex = 9;

// ---- the primary dialog's recovery mark

// The recovery combo is enabled for a final mark that fails in the school's scale.
bool recoveryEnabled(const QString& school, const QString& courseKey, const QString& finalMark);

}  // namespace gradeentry
