#include "reports/grid_hooks.h"

#include "reports/grade_sheet.h"

namespace reports {

void installGridHooks(reg::GridHooks& hooks) {
    hooks.printGradeSheet = IMPRCALI;
}

}  // namespace reports
