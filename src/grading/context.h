#pragma once

#include "base/decimal.h"

#include <QDate>
#include <QString>

// What the grading rules need to know about the school being worked on. The screens that
// switch school build one of these and hand it to every rule they call; no rule reads the
// process-wide values behind it.
namespace grading {

struct GradingContext {
    QString school;                 // the school's four-character code (CODI_COLEGIO)
    int year = 0;                   // its school year (C_LECTIVO)
    base::Decimal passMark = 6;     // NAP: a mark passes when it is at least this
    bool learningContents = false;  // CPZ: the school grades with learning contents
    QDate today;                    // FECHASIS: the server's date
};

// The columns of a `niveles` row that the rules read.
struct LevelRow {
    QChar letter;                     // codigo: I, P, M or T
    QDate periodEnd1;                 // fin_1
    QDate periodEnd2;                 // fin_2
    QDate periodEnd3;                 // fin_3
    QDate yearEnd;                    // final: last day of the school year
    base::Decimal firstReadmission;   // p_reinc
    base::Decimal secondReadmission;  // s_reinc
    base::Decimal thirdReadmission;   // t_reinc
};

// The two flags of a course's `modali` row that the rules read.
struct ModalityFlags {
    bool final = false;       // final
    bool noRounding = false;  // noredondeo: marks are not raised to the next half point
};

}  // namespace grading
