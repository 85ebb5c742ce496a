#pragma once

#include "register/grid_context.h"
#include "register/grid_load.h"

#include <QDate>
#include <QString>

namespace sql {
class Connection;
}

// The grade consultation (button 4020 of the grade-entry dialogs): every grade row of one
// student in the school year, read-only, with the grade grid's columns for the student's level
// and the course's grading form. Everything is read for the student's own school, with that
// school's year and pass mark.
namespace reg {

// The student as the consultation reads it.
struct ConsultedStudent {
    QString school;     // colegio
    QString document;   // codigo
    QString courseKey;  // clave (the course's key, 12)
    QString name;       // nombre
};

// Reads the student's rows into `grid` (school, grading context, level, course, plan, subjects,
// rows). `today` decides the conditions of level M against the level's year end. Opened when
// rows were built; Refused when a read was refused (the error routine has said so).
GridLoad loadConsultation(sql::Connection& conn, const ConsultedStudent& student, QChar level,
                          const QDate& today, GridContext& grid);

// Opens the consultation (mode 3) of the alumnos row `studentRowId` at `level`: the dialog,
// or the notice that the student has no grades; nothing more after a refused read.
void CONSUFALSA(int mode, qint64 studentRowId, QChar level);

}  // namespace reg
