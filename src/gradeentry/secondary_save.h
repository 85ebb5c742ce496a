#pragma once

#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_values.h"
#include "gradeentry/secondary_recompute.h"

#include <QChar>
#include <QString>

namespace sql {
class Connection;
}

// The grade save of the secondary level for every grading form but O.
//
// How a level-M dialog uses it: its DialogSpec sets `.saver = secondarySaver()`. The dialog
// binds its controls to the slots, selections and sub-marks of its GradeEntryValues as its
// form asks (numeric rows: marks in slots 1-18 as numbers, other-school averages 19-20,
// remarks 21-23 as texts, the approval date 24 as a date, form E's definitive 25 and texts
// 28-29; form B: the four bimesters 1-4 on the 0-5 scale and the 80 sub-marks; forms R and D:
// marks 1-28 as numbers (R) or scale indexes (D), final 29, date 31; module rows: marks 1-9,
// module mark 10; letter rows: scale indexes in slots 1-13 (form R: selections 1-7);
// adult rows: letter texts in slots 1-9 and 11-18, final 10; annual-module rows: T.P.I.
// index, mark and date of the four modules in slots 1-12, final 13, date 14; every form but
// R and D: conduct letter and special code of the periods in selections 1-6), and fills
// `scale` and `codes` with the lists its combos show. The save button runs GRABATOR, which
// checks the teacher's post and the closing rule, then calls the saver with the values as
// the dialog holds them; the saver reads the row kind from the register row and the form in
// force from the session.
//
// The save applies the values to the edited student's rows of the area group, recomputes the
// student's rows, and in one transaction reads the student's grade rows of the course once
// (locked), refuses when another user changed a row it is about to write, writes every changed
// row to every subject of its area group, fills or resets the transcript rows of pending
// subjects and raises the student's stage flags. The register rows take the result only after the
// commit, with their changed flags cleared. True when saved; false leaves the dialog open.
// Three round trips at most: the checks, the absences the rules count, BEGIN and the locked
// reads; the transcript rows of pending subjects, when there are any; the writes and COMMIT.
namespace gradeentry {

struct EditorSession;

class SaveChecks;

// What the secondary rules read of the session: the school, year, pass mark and learning
// contents in force, the level, the modality and the grading form `form`.
SecondaryContext secondaryContext(const EditorSession& session, QChar form);

// `checks`, when given, go in the save's first round trip and stop it when they do not pass.
bool saveSecondaryGrades(sql::Connection& conn, EditorSession& session,
                         const GradeEntryValues& values, QChar form, SaveChecks* checks = nullptr);

// The DialogSpec::saver of the level-M dialogs (every form but O).
GradeSaver secondarySaver();

// The refusal when another user changed one of the rows being written.
QString secondaryChangedMeanwhileText();

}  // namespace gradeentry
