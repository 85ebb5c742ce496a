#pragma once

#include "base/decimal.h"
#include "gradeentry/entry_rules.h"
#include "gradeentry/entry_values.h"
#include "grading/context.h"
#include "register/register_row.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

// The rules of the secondary numeric dialogs (stage form E, bimester form B, term forms T and
// C) as pure functions: the common load of a numeric row, form B's packed sub-marks, the
// averages the dialogs show, and which fields they open.
namespace gradeentry {

// ---- the common load of a numeric row (forms E, O, B, T, C and the other numeric forms)

// Marks 1-18, the other-school averages 19-20, the texts 21-23, 28-30, 33-36, the approval
// date 24 (the level's last day when the row has none), the plan texts 37-41, the conduct and
// special-grade selections 1-6, and the lists (conduct scale, special-grade codes). Form B
// keeps its bimester marks in tenths: slots 1-4 are the cells divided by ten.
void loadNumericRow(const reg::RegisterRow& row, const LevelInfo& level, QChar form,
                    GradeEntryValues& values);
// A period's conduct and special-grade indexes from its stored cell: a special-grade code
// gives its position and conduct 1; a conduct letter its position and special grade 1;
// anything else 1 and 1.
struct ConductAndSpecial {
    int conduct = 1;
    int special = 1;
};
ConductAndSpecial conductAndSpecial(const QString& cell);

// ---- form B

inline constexpr int kSubMarksPerBimester = 20;
// The 20 sub-marks of a packed text: field k at characters 4k-3 to 4k, read as its numeric
// value; a missing or blank field reads 0.
QList<base::Decimal> unpackSubMarks(const QString& packed);
// The final average (slot 25) when all four bimester marks are above 0; else no value.
std::optional<base::Decimal> bimesterAverage(const grading::GradingContext& ctx,
                                             const GradeEntryValues& values);

// ---- form E

// The student is readmitted (the final summative average stays 0) when the school does not
// grade with learning contents and the absence total passes the level's first limit.
bool readmitted(const grading::GradingContext& ctx, const base::Decimal& absenceTotal,
                const base::Decimal& limit);
// The final summative average: the pass-only average of the twelve stage marks (a failing
// mark voids it, raised to the next half point).
base::Decimal stageAverage(const grading::GradingContext& ctx, const GradeEntryValues& values);
// Slot 25 at opening, and whether it follows the marks afterwards.
struct StageFinal {
    base::Decimal value;
    bool live = true;
};
StageFinal stageFinalAtOpening(const grading::GradingContext& ctx, const GradeEntryValues& values,
                               bool readmission, const base::Decimal& definitive);

// ---- forms T and C

// A term's average (1-3): its six marks and, for terms 1 and 2 when asked, the average
// brought from the previous school as one more mark.
base::Decimal termAverage(const grading::GradingContext& ctx, const GradeEntryValues& values,
                          int term, bool withOtherSchool);
// Entered with a transfer: the second character of `cursado` is "2" or "3".
bool transferredStudent(const QString& cursado);
// A technical school: its first career's inspection names "TÉCNICA".
bool technicalInspection(const QString& inspection);
// Which fields a term dialog creates editable: the term-1 fields, the term-2 conduct, special
// grade and remarks, and (form C) the term-2 marks.
enum class TermFields { Term1, Term2Conduct, Term2Marks, Other };
bool termFieldEditable(TermFields fields, QChar form, bool technical, int period);

}  // namespace gradeentry
