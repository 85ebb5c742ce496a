#pragma once

#include "register/grid_queries.h"
#include "register/register_rows.h"

#include <QDate>
#include <QString>
#include <optional>

// The statements of the grade consultation.
namespace reg {

// The alumnos row (colegio, codigo, clave, nombre) with the row id; no row when gone.
QString consultedStudentStatement(qint64 rowId);
// The school, course key and modality of the alumnos row with the row id, read by the
// statements themselves, so that they go in the same round trip as the row's own read (no
// row: no school, and the statements find nothing).
SchoolKeys consultedStudentKeys(qint64 rowId);

// Which grade records the consultation shows.
struct ConsultationQuery {
    QChar level;
    QString school;     // the student's own school
    QString student;    // the student's document
    QString courseKey;  // the student's clave (12): course year and level letter
    int year = 0;       // the school's school year
    // Level M: records with the conditions of the end of the year ("REG.", "T.E.A.") too.
    bool afterYearEnd = false;
};
// The student's records of the level's grade table in the school and year, of every division
// and plan of the course year at that level, by posicion; nothing for a level without a grade
// table.
std::optional<QString> consultationRecordsStatement(const ConsultationQuery& q);
// The conditions a level's records are shown with ("" no filter; six blanks and NULL always).
QStringList consultationConditions(QChar level, bool afterYearEnd);

}  // namespace reg
