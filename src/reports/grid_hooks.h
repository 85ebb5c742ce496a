#pragma once

#include "register/grid.h"

namespace reports {

// Puts the grade grid's printouts on its buttons: the grade sheet (118), the blank class sheets
// (4004, 4005) and the kindergarten progress report (5001-5003), leaving the grid's other hooks
// as they are.
void installGridHooks(reg::GridHooks& hooks);

}  // namespace reports
