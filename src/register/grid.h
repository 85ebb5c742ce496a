#pragma once

#include "register/grid_context.h"
#include "register/grid_layout.h"

#include <functional>

namespace gui {
class Browse;
}

// The grade grid: the teacher's register for one subject of a course (by subject) or for one
// student (by student). EDITORS switches the program to the chosen school, reads everything
// once, and shows the rows in BROWMATE (BROWMATEI at kindergarten level).
//
// Hooks, set once by the shell (a hook left empty disables its button):
//
//   gradeEntry      bool(GridContext& grid, RegisterRow& row)
//                   Enter or double-click on a row the teacher may grade (grid.current is its
//                   index). Edits the row in place; returns true when it saved. After it
//                   returns the grid repaints the row, and after a save moves to the next row.
//                   Rows other than the current one that a save changes are repainted through
//                   grid.repaintRow(i) / grid.repaintAll().
//   printGradeSheet void(GridContext& grid)            button 118, the printed grade sheet
//   blankSheet      void(GridContext& grid, int kind)  buttons 4004 (kind 1, attendance
//                                                      sheet) and 4005 (kind 2, grade sheet)
//   progressReport  void(GridContext& grid, int report, int term)
//                   kindergarten by student: buttons 5001 (1, 1), 5002 (1, 2), 5003 (2, 0)
//   pedagogicalReport void(GridContext& grid)          button 4003, the pedagogical report of
//                                                      the current row's student
//   studentNotes    void(GridContext& grid)            button 4001, the notes on the current
//                                                      row's student
//   learningChecklist void(GridContext& grid)          button 5005, the learning checklist of
//                                                      the current row's student and subject
namespace reg {

struct GridHooks {
    GradeEntryHook gradeEntry;
    std::function<void(GridContext&)> printGradeSheet;
    std::function<void(GridContext&, int kind)> blankSheet;
    std::function<void(GridContext&, int report, int term)> progressReport;
    std::function<void(GridContext&)> pedagogicalReport;
    std::function<void(GridContext&)> studentNotes;
    std::function<void(GridContext&)> learningChecklist;
};

// The hooks every grid uses (set them before a grid opens).
GridHooks& gridHooks();
void setGridHooks(GridHooks hooks);

// Opens the grid of the request: switches CODI_COLEGIO, C_LECTIVO, CPZ and NAP to the school
// (they stay switched after the grid closes), builds the rows and shows the dialog. Without a
// parametros row for the school, or without rows, it shows "Atención" and nothing opens.
void EDITORS(const GridRequest& request);
// The same from the work selector's hand-off: the chosen entry rows[index], the grouping, the
// teacher's posts and the forced grading form ("" or "O").
void EDITORS(const SelectionRows& rows, int index, Grouping grouping,
             const TeacherAssignmentList& posts, const QString& forcedForm);
// The request of a selector's hand-off.
GridRequest gridRequest(const SelectionRows& rows, int index, Grouping grouping,
                        const TeacherAssignmentList& posts, const QString& forcedForm);

// Adds the layout's columns to a browse over grid.rows: each cell's text and colour computed
// from the live row when painted. Returns the number of hidden leading columns.
int addGridColumns(gui::Browse& brw, const GradeGridLayout& layout, const GridContext& grid);

// The dialog over rows already read (EDITORS calls it after reading).
void BROWMATE(GridContext& grid);

}  // namespace reg
