#pragma once

#include "base/decimal.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_values.h"
#include "grading/context.h"
#include "register/register_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

// The level-M dialogs of rows that are not plain numeric rows of the common forms: forms R and
// D, module, letter, cycled-letter, adult and annual-module rows. Each is a DialogSpec (built in
// form_188.cpp, form_letters.cpp and form_modules.cpp) that saves through the secondary save;
// the rules they share are pure functions here.
namespace gradeentry {

struct EditorSession;

// The pictures of the typed level-M fields (forms R and D, module and adult rows).
namespace typed {
inline const QString kMark = QStringLiteral("@K 99");  // the first key replaces the mark
inline const QString kAverage = QStringLiteral("@K 99.99");
inline const QString kDate = QStringLiteral("99-99-9999");
}  // namespace typed

DialogSpec res188Dialog();         // REG_CAL_188
DialogSpec res188AdultosDialog();  // REG_CAL_188_ADULTOS
DialogSpec modulosDialog();        // REG_CAL_MEDIO_MODULOS
DialogSpec letrasDialog();         // REG_CAL_MEDIO_LETRAS
DialogSpec cicladasDialog();       // REG_CAL_CICLADAS
DialogSpec adultosDialog();        // REG_CAL_MEDIO_ADULTOS
DialogSpec adultos1Dialog();       // REG_CAL_MEDIO_ADULTOS_1

// ---- shared by the level-M dialogs

// A level-M dialog's frame: the grade table, the row's id, fonts and the subject caption.
DialogSpec levelMDialog(DialogKind kind);

// The grading context of the session (the pass mark and learning contents of the program).
grading::GradingContext gradingOf(const EditorSession& session);
// The save of these dialogs: the typed numbers of `slots` taken, then the secondary save.
GradeSaver levelMSaver(std::vector<int> numberSlots);

// The conduct and special grade of period p (1-3) from its cell (9, 17, 41): selection 2p-1
// the conduct index, 2p the special-grade index. A code of the code list gives its index and
// conduct 1; else a conduct letter gives its index and special grade 1; else both are 1.
void loadConductAndCode(const reg::RegisterRow& row, int period, GradeEntryValues& values);

// A two-character mark field holds nothing, or a whole number from 0 to 10.
bool markFieldValid(const QString& text);
// A typed average ("99.99"): nothing, or a number from 0 to 10.
bool averageFieldValid(const QString& text);
// A date field whose date must fall within the level's school year (empty passes).
bool dateWithin(const QString& text, const QDate& start, const QDate& end);

// The number a mark field holds (blank 0).
base::Decimal fieldNumber(const QString& text);
// What a mark field shows for a number: nothing for 0, else the whole number.
QString markFieldText(base::Decimal n);
// What an average field shows: nothing for 0, else the number in five characters.
QString averageFieldText(base::Decimal n);

// The approval date a dialog opens with: the row's date, or the level's year end when the row
// has none.
QDate approvalDateAtOpening(const QString& cellText, const QDate& yearEnd);

// ---- forms R and D

// Form R: a mark (evaluation, integrating day or first recovery) leaves the next recovery open
// while it is above 0 and below the pass mark.
bool formRRecoveryOpen(base::Decimal mark, base::Decimal passMark);
// Form D: a mark's E.A.P. list is open unless the mark is "--" or passes without being "SN".
bool formDRecoveryOpen(int markIndex, base::Decimal passMark);

// ---- module rows

// The module average as the dialog opens: the plain average of the non-zero marks, truncated.
base::Decimal moduleAverageAtOpening(const grading::GradingContext& ctx,
                                     const GradeEntryValues& values);

// ---- annual-module rows

// The captions of the four module groups by the course year (characters 1-2 of the course
// key); an empty caption hides its group; no captions at all keep the template's.
QStringList annualModuleCaptions(const QString& courseKey);
// The definitive of the four module marks: their average raised to the next half point.
base::Decimal annualDefinitive(const grading::GradingContext& ctx, const GradeEntryValues& values);
// The definitive an annual-module row's dialog opens with: its final average (pf), or the
// definitive the row stores when it has no final average and that definitive is a mark (not the
// number of a special code).
base::Decimal annualDefinitiveAtOpening(const reg::RegisterRow& row);

// ---- letter rows (other forms than R)

// The controls of each term that the current period leaves open.
bool letterTermOpen(int term, int period);

}  // namespace gradeentry
