#pragma once

#include <QDate>
#include <QString>

// The pedagogical report of one student, opened from the grade grid.
namespace learning {

// The closing dates of the grid's level row (niveles) that the report's deadline reads.
struct ReportLevel {
    QChar level;    // codigo
    QDate close1;   // cierre_fin_1
    QDate close2;   // cierre_fin_2
};

// Checks the deadline, builds the list and shows it (INFORME); Enter or a double click edits
// the current subject's texts (INFORME_DETALLE); the print button prints the report (PRINFORME).
void MODI_INF_PED(const ReportLevel& level, const QString& studentDocument);

}  // namespace learning
