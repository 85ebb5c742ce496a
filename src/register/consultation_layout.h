#pragma once

#include "register/grid_layout.h"

// The columns of the grade consultation: the grade grid's by-student column set for the
// student's level and the course's grading form, with the consultation's own differences
// (a red "Asignatura" first, navy marks, form B's short set, row heights, one frozen column).
namespace reg {

// `choice.form` is the course's grading form (level M and P; empty at I and T). The grouping
// is taken as by student whatever it says.
GradeGridLayout consultationLayout(LayoutChoice choice);

}  // namespace reg
