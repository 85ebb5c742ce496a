#pragma once

#include "gradeentry/choice.h"
#include "gradeentry/entry_rules.h"
#include "grading/context.h"
#include "register/register_row.h"

#include <QList>

// The grade editor of one register row: the checks, the choice of dialog and its run.
namespace gradeentry {

// What the grade grid hands the editor.
struct EditorArgs {
    LevelInfo level;                       // the course's `niveles` row
    grading::ModalityFlags modality;       // the course's `modali` row (for the secondary save)
    CourseInfo course;                     // the `cursos` row
    QList<PlanRow> plan;                   // `m_plan` rows of the course's plan
    QList<PlanRow> secondPlan;             // `a_plan` rows
    QChar form;                            // the grading form in force
    int grouping = 1;                      // 1 by subject, 2 by student
    reg::RegisterRowList* rows = nullptr;  // the grid's rows; a save changes them in place
    int current = 0;  // the grid's current row (0-based); the next row after a save
};

// Edits the current row: refuses when registration has closed, the teacher does not hold the
// subject, the student has left (or is gone) or, at level M, the subject is graded through
// its modules or members; else opens the row's dialog. After a save the current row moves
// to the next one (not past the last). True when a save took place; the grid repaints in
// every case.
bool MODICALI(EditorArgs& args);

// The refusal texts of the editor.
QString studentLeftText();
QString studentMissingText();
QString refusalText(Refusal why, const QString& subjectName);

}  // namespace gradeentry
