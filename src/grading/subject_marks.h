#pragma once

#include "grading/context.h"
#include "grading/marks.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

// Secondary subject marks: period marks, final and definitive of one level-M grade row, with
// the areas (a head subject graded through its members) and the modules (a parent subject
// graded through its modules).
namespace grading {

// The marks of one period: six marks (0 none).
using PeriodMarks = std::array<Decimal, 6>;

// One area member or module among a student's grade rows (an element of the
// AreaModuleTable). Area members (types A, R, C) fill every field; modules (type M) fill
// conduct[0], moduleMark, decemberExam, februaryExam and examDate only.
struct AreaModuleMember {
    QString parent;                    // "L" followed by characters 2-4 of the member's tag
    QChar type;                        // character 1 of the tag: A, R, C or M
    std::array<QString, 3> conduct;    // conduc_1 .. conduc_3
    std::array<PeriodMarks, 3> marks;  // e1_*, e2_*, e3_*
    std::array<Decimal, 2> otherSchoolAverage;  // eo_c, eo_c2
    Decimal moduleMark;                         // notamodu
    Decimal decemberExam;                       // coloquio
    Decimal februaryExam;                       // complement
    QString examDate;                           // fechaexa as dd-mm-yyyy ("  -  -    " none)
};

// The area and module members among one student's rows of the course and year, in the
// order of the student's rows.
using AreaModuleTable = QList<AreaModuleMember>;

// The result of FUNPROME: values 1-5 (periods 1-3, final, definitive; under form B the four
// bimesters and their average), texts 6-10 of those values, the kind and, for the
// aggregates, the approval date.
struct SubjectMarkSummary {
    enum Kind { Plain = 1, AreaMember = 2, AreaHead = 3, Aggregate = 4, Module = 5 };

    std::array<Decimal, 5> values;
    std::array<QString, 5> texts;
    int kind = Plain;
    QString approvalDate;  // kinds 3 and 4: dd-mm-yyyy, the empty-date text when none

    Decimal period(int p) const { return values[p - 1]; }
    Decimal finalMark() const { return values[3]; }
    Decimal definitive() const { return values[4]; }
    QString periodText(int p) const { return texts[p - 1]; }
    QString finalText() const { return texts[3]; }
    QString definitiveText() const { return texts[4]; }
};

// The inputs of FUNPROME: one `medio` row with numeric marks and what surrounds it.
struct SubjectMarkInput {
    ModalityFlags modality;
    QString form;                               // grading form in force
    std::array<QString, 3> conduct;             // conduc_1 .. conduc_3
    std::array<PeriodMarks, 3> marks;           // e1_*, e2_*, e3_*
    std::array<Decimal, 2> otherSchoolAverage;  // eo_c, eo_c2
    Decimal decemberExam;                       // coloquio
    Decimal februaryExam;                       // complement
    QString subject;                            // materia (4)
    QString tag;                                // areaomodu (4), blanks for none
    Decimal moduleMark;                         // notamodu
    Decimal storedDefinitive;                   // definitiva
    AreaModuleTable table;                      // the student's members (empty by subject)
    LevelRow level;
    QString student;  // codigo (8)
};

// The student's absence total up to a date (the grid backs it with SUMATODO).
using AbsenceTotal =
    std::function<Decimal(const QString& school, const QString& student, const QDate& date)>;

// The final mark of period values under a grading form.
Decimal RETUCF(QStringView form, Decimal p1, Decimal p2, Decimal p3,
               const SpecialGradeGroups& groups = SpecialGradeGroups());

// Period marks, final and definitive of one row. `absences` is asked only under form E
// without learning contents, and only when the final is a mark.
SubjectMarkSummary FUNPROME(const GradingContext& ctx, const SubjectMarkInput& in,
                            const AbsenceTotal& absences = {});

}  // namespace grading
