/*
 * Connects three button hooks of the grade grid to the report functions that print for them.
 */
#include "reports/grid_hooks.h"

#include "reports/class_sheets.h"
#include "reports/grade_sheet.h"
#include "reports/progress_report.h"

namespace reports {

void installGridHooks(reg::GridHooks& hooks) {
    hooks.printGradeSheet = IMPRCALI;
    hooks.blankSheet = PLANILLA;
    hooks.progressReport = ININFORME;
}

}  // namespace reports
