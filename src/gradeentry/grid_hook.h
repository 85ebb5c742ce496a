#pragma once

namespace reg {
struct GridContext;
class RegisterRow;
}  // namespace reg

// Grade entry as the grade grid calls it (reg::GradeEntryHook): MODICALI over the grid's rows
// for its current row. True when the row was saved; the grid repaints it and moves on.
namespace gradeentry {

bool editGridRow(reg::GridContext& grid, reg::RegisterRow& row);

}  // namespace gradeentry
