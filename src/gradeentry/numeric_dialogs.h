#pragma once

#include "gradeentry/dialog_spec.h"
#include "gradeentry/level_m_dialogs.h"
#include "grading/context.h"

// The secondary numeric dialogs: stage form E (REG_CAL_ETAPAS), bimester form B
// (REG_CAL_MEDIO_NUMEROS_3), term forms T (REG_CAL_MEDIO_NUMEROS) and C and the other numeric
// forms (REG_CAL_MEDIO_NUMEROS_2). Each loads through the common load of a numeric row and
// saves through the secondary save.
namespace gradeentry {

struct EditorSession;
class DialogRun;

DialogSpec etapasDialog();
// Form E without learning contents: the question before a save whose typed final summative
// average is not what the rules store.
QString typedFinalReplacedQuestion(const base::Decimal& typed, const base::Decimal& stored);
DialogSpec numeros3Dialog();
DialogSpec numerosDialog();
DialogSpec numeros2Dialog();

// ---- shared by the four

// A level-M numeric dialog with its caption, the common load and the secondary save.
DialogSpec numericDialog(DialogKind kind);
// gradingOf(session): see level_m_dialogs.h.

// Mark 6's label (107, 207, 307): "Integración" when the level grades real marks.
void labelMarkSix(DialogRun& run, std::initializer_list<int> labelIds);
// The approval date picker keeps a date of the school year (the level's start to its last
// day); another date is refused and the field returns to what it held.
void keepApprovalDateInYear(DialogRun& run, int id);
// Shows the number fields again after a rule changed their numbers.
void redraw(DialogRun& run, std::initializer_list<int> ids);

}  // namespace gradeentry
