#pragma once

#include "base/decimal.h"
#include "register/grid_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace print {
class Printer;
}

// The kindergarten progress report of one student: the report of one stage (portrait) or the
// annual booklet (landscape: cover, two learning areas per page, a last page with the
// observations, the absences, the signatures and the record of changes of kindergarten).
namespace reports {

enum class ProgressReportKind : int { Stage = 1, Booklet = 2 };

struct ReportAbsence {
    QDate date;
    bool justified = false;
    base::Decimal amount;
};
// Justified and unjustified absences of stages 1 and 2 ([0] and [1]).
struct StageAbsences {
    std::array<base::Decimal, 2> justified{};
    std::array<base::Decimal, 2> unjustified{};
};
// An absence on or before `stage1End` counts in stage 1, later ones in stage 2.
StageAbsences countStageAbsences(const QList<ReportAbsence>& rows, const QDate& stage1End);
// A count in three characters, "---" for 0.
QString absenceCountText(base::Decimal n);

struct ReportPlace {
    QString city, province, country, department;
};

// One learning area of the student: its field name, learning text and the two narratives.
struct ReportArea {
    QString field;
    QString learning;
    QString stage1, stage2;
};

struct ReportStudent {
    QString docType, sex, code, firstNames, surnames, birthPlaceCode, course, address, enrolment;
    QDate birth;
    ReportPlace birthPlace;
    QList<ReportArea> areas;
    QString observations1, observations2;
    StageAbsences absences;
};

struct ProgressReportData {
    int year = 0;
    QString schoolName;             // niveles.nomcolegio
    QString schoolAddress;          // niveles.direcole
    QString schoolDomicile;         // niveles.sft_domic
    QDate yearEnd;                  // niveles.final
    std::array<QString, 4> titles;  // parametros.tit1..tit4
    ReportPlace schoolPlace;        // locali of parametros.ciudad
    QList<ReportStudent> students;
};

// "Alumna" / "Alumno", the name, the document "DNI - 12.345.678", the shift.
QString studentLabel(const ReportStudent& s);
QString studentName(const ReportStudent& s);
QString studentDocument(const ReportStudent& s);
QString studentShift(const ReportStudent& s);

void drawStageReport(print::Printer& prn, const ProgressReportData& data, int stage);
void drawBooklet(print::Printer& prn, const ProgressReportData& data);

// Buttons 5001 (report 1, stage 1), 5002 (report 1, stage 2) and 5003 (report 2) of the
// kindergarten grid, by student.
void ININFORME(reg::GridContext& grid, int report, int stage);

}  // namespace reports
