#pragma once

#include "grading/context.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The December and February-March exam cells of a level-M row.
namespace grading {

// What one exam cell reads from its register row (cell numbers of the row in comments).
struct ExamCellInput {
    QString form;                           // grading form in force
    int rowYear = 0;                        // cell 50: the row's school year
    bool december = true;                   // true: December cell; false: February-March cell
    QString bookAndFolio;                   // cell 34: colloquium book and folio, blank when none
    QString lastPeriodAverage;              // cell 42 under form T, else cell 18
    QString finalText;                      // cell 19
    QString decemberMark;                   // cell 20
    QString definitiveText;                 // cell 25
    bool absent = false;                    // cell 23: absent at the exam
    QString dateText;                       // cell 21: approval or exam date, dd-mm-yyyy
    QString februaryMark;                   // cell 30
    QString typeLetter;                     // first character of cell 28 (area or module type)
    ModalityFlags modality;                 // the course's modali flags
    QString subjectKey;                     // cell 24, characters 9-12
    QString rowKind;                        // cell 33: numolet
    QStringList planReferences;             // `referencia` of the m_plan rows of the plan
    QStringList alternativePlanReferences;  // `referencia` of the a_plan rows of the plan
    std::array<QString, 3> conduct;         // cells 9, 17, 41
};

// The answer of an exam cell and the branch of the rules that gave it ("D3.2", "F3.5"...:
// D for December, F for February-March, A for the adult cells, then the rule's number).
struct ExamCellAnswer {
    std::optional<QString> text;  // nullopt: the cell stays empty
    QString branch;
};

// The exam cell of a numeric or letter level-M row other than adult rows: a mark text,
// "AUSEN", "_____" or five blanks; nullopt in the few cases where the cell stays empty.
std::optional<QString> RETCAL(const GradingContext& ctx, const ExamCellInput& in);
ExamCellAnswer explainRETCAL(const GradingContext& ctx, const ExamCellInput& in);

// The exam cell of an adult row (grading form A).
struct AdultExamCellInput {
    bool december = true;
    QString averageText;     // cell 19
    QString definitiveText;  // cell 25
    QString decemberMark;    // cell 20
    bool absent = false;     // cell 23
    QString dateText;        // cell 21
    QString februaryMark;    // cell 30
    QString bookAndFolio;    // cell 34
};
QString RETCALA(const GradingContext& ctx, const AdultExamCellInput& in);
ExamCellAnswer explainRETCALA(const GradingContext& ctx, const AdultExamCellInput& in);

}  // namespace grading
