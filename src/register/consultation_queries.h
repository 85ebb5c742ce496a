#pragma once

#include "register/register_rows.h"

#include <QDate>
#include <QString>

namespace sql {
class Connection;
}

// The statements of the grade consultation.
namespace reg {

// The alumnos row (colegio, codigo, clave, nombre) with the row id; empty when gone.
Record readConsultedStudent(sql::Connection& conn, qint64 rowId);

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
// and plan of the course year at that level, by posicion.
QList<Record> readConsultationRecords(sql::Connection& conn, const ConsultationQuery& q);
// The conditions a level's records are shown with ("" no filter; six blanks and NULL always).
QStringList consultationConditions(QChar level, bool afterYearEnd);

}  // namespace reg
