#pragma once

#include "gradeentry/choice.h"
#include "gradeentry/entry_rules.h"
#include "gradeentry/entry_values.h"
#include "grading/context.h"
#include "grading/subject_marks.h"
#include "register/register_row.h"
#include "register/register_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The in-memory half of the secondary grade save: what the dialog's values make of the edited
// student's register rows, the recomputation of the rows with the grading rules, the approval
// dates, and the columns each changed row writes. Pure: no statements, no messages.
namespace gradeentry {

// What the secondary rules read of the school being worked on and of the course.
struct SecondaryContext {
    grading::GradingContext grading;  // school, year, pass mark (NAP), learning contents (CPZ)
    grading::LevelRow level;          // the level's year end (`final`) and readmission limit
    grading::ModalityFlags modality;
    QDate yearStart;  // the level's inicio: typed approval dates lie from here to the year end
    QChar form;       // the grading form in force
    // The student's absence total, asked by the rules under form E without learning contents.
    grading::AbsenceTotal absences{};
};

// One entry of the special-code table of forms A and U: the code kept in the conduct column,
// its label and the definitive number it gives adult and annual-module rows.
struct SpecialCode {
    QString code;
    QString label;
    int number;
};
// The table under forms A and U; empty under every other form.
QList<SpecialCode> specialCodeTable(QChar form);

// Row kinds of a secondary register row.
enum class RowKind { Numeric, Module, Letter, Adult, AnnualModule };
RowKind rowKind(const reg::RegisterRow& row);

// Forms R and D: the final average and the approval date (slots 29 and 31) computed again from
// the marks, so that a value typed into the computed fields never becomes the definitive. A
// date the teacher typed stays (approvalDateKept).
void recomputeFinal(const SecondaryContext& ctx, GradeEntryValues& values);

// The approval date of forms R and D once the final is computed again: none when the final
// fails (`computed` empty); else the date the teacher typed when it lies inside the school year
// (`start` to `end`); else `computed`, the year end.
QDate approvalDateKept(const QDate& typed, const QDate& computed, const QDate& start,
                       const QDate& end);

// The rows of `rows` holding `student` in `subject` (register-row subject key, 4 characters)
// for the school year `year`: the edited student's rows of an area group.
int findStudentRow(const reg::RegisterRowList& rows, const QString& student, const QString& subject,
                   int year);

// Applies the dialog's values to one row of the edited student, by the row's kind and the form.
void applyValues(const SecondaryContext& ctx, const GradeEntryValues& values,
                 reg::RegisterRow& row);

// Every step of the save that works on the rows in memory: the edited row is flagged, the
// values go to the edited student's row of every subject of `group` (the edited subject alone
// when empty), the student's rows are recomputed (forms other than R and D) and the
// C-member dates set. `edited` is the index of the edited row in `rows`.
void recomputeSecondary(const SecondaryContext& ctx, const GradeEntryValues& values,
                        const QStringList& group, reg::RegisterRowList& rows, int edited);

// The latest approval date among `student`'s rows whose subject is in `group` (the row's own
// subject when empty); the empty date when none has one.
QDate latestGroupDate(const reg::RegisterRowList& rows, const QString& student,
                      const QStringList& group);

// The approval date a changed row is written with: `groupDate` kept or dropped by the row's
// definitive, the level's year end for a letter row whose final is a level of its scale;
// `groupDate` for adult and annual-module rows (their final average decides) and for a row
// whose colloquium is kept in a book.
QDate approvalDateToWrite(const SecondaryContext& ctx, const reg::RegisterRow& row,
                          const QDate& groupDate);

// The columns a changed row writes to every subject of its group (usuario_q aside), with the
// approval date `date` already settled by approvalDateToWrite.
QList<ColumnValue> secondaryColumns(const SecondaryContext& ctx, const reg::RegisterRow& row,
                                    const QDate& date);

// True when the stored row still holds what the grid loaded in `loaded`, in every column the
// save writes for it but the computed definitive and approval date.
bool unchangedSinceLoad(const SecondaryContext& ctx, const reg::RegisterRow& loaded,
                        const reg::Record& stored);
// Which of the three stages the row shows as filled.
std::array<bool, 3> stagesFilled(const reg::RegisterRow& row);

// The transcript's numbers text of a passing colloquium mark: two blanks, the mark in five
// characters, three blanks.
QString transcriptNumbers(base::Decimal colloquium);

}  // namespace gradeentry
