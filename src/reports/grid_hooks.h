#pragma once

#include "register/grid.h"

namespace reports {

// Puts the grade grid's printouts on its buttons (the print button 118; the others as they
// are built), leaving the grid's other hooks as they are.
void installGridHooks(reg::GridHooks& hooks);

}  // namespace reports
