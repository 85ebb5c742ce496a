#pragma once

#include "base/decimal.h"
#include "base/text.h"
#include "base/value.h"
#include "grading/context.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// Special grades, conduct letters, cycle levels and the number and text forms of marks:
// the small rules that turn stored grade values into the texts of the grid and back.
namespace grading {

using base::Decimal;

// ---- codes of final and definitive marks

// The numbers a final or definitive mark takes beside the marks 1 to 85 (finalText gives
// their texts).
enum class FinalCode {
    Approved = 99,      // "APROB"
    NotApproved = 98,   // "NOAPR"
    Exempt = 93,        // "EXIMI"
    NotChosen = 92,     // "NOOPT"
    Fat = 91,           // "F.A.T"
    Cycled = 90,        // "CICLA"
    Excluded = 89,      // "EXCLU"
    Assisted = 88,      // "T.E.A."
    Approved1825 = 87,  // "R1825"
    Approved311 = 86,   // "R 311", and the lowest code
};
inline Decimal value(FinalCode code) {
    return Decimal(int(code));
}

// ---- special grades (calificacion_especial)

enum class SpecialGroup { Approved, NotApproved, Own };

struct SpecialGrade {
    QStringView code;        // the two letters kept in the conduct column
    int number;              // 99 .. 86
    QStringView label;       // five characters
    SpecialGroup group;      // group in the final-mark rules
    QStringView choiceText;  // text of the grade-entry combo
};

// The 14 special grades in the order of the grade-entry list (SC first, SA last).
const std::array<SpecialGrade, 14>& specialGrades();
// The grade whose two letters a conduct-column value holds; nullptr for "--", a conduct
// letter or anything else.
const SpecialGrade* findSpecialGrade(QStringView conductValue);
const SpecialGrade* specialGradeByNumber(int number);
inline bool isSpecialGrade(QStringView conductValue) {
    return findSpecialGrade(conductValue);
}
// "--" followed by the 14 codes; "Ninguna OPCIÓN" followed by the 14 choice texts.
QStringList specialGradeCodes();
QStringList specialGradeChoiceTexts();

// The groups of the final-mark rules, each as a list of numbers.
struct SpecialGradeGroups {
    QList<int> approved{99, 95, 87, 86};
    QList<int> notApproved{98, 97, 96, 94, 88};
    QList<int> own93{93};
    QList<int> own92{92};
    QList<int> own91{91};
    QList<int> own90{90};
    QList<int> own89{89};
};

// Conduct letters sharing the conduct columns with the codes: "E ", "MB", "B ", "R ", "M ",
// "AP", "SB", "IN".
QStringList conductLetters();

// A mark is a value from 1 to 85 (anything above 0 and below 86); a code one from 86 to 99.
bool isMark(Decimal v);
bool isCode(Decimal v);

// ---- number and text forms

// Single mark: the whole number right-aligned in two characters, "--" for none.
QString markText(Decimal n);
// Average or final: two decimals in five characters (" 7.50"), "--.--" for none.
QString averageText(Decimal n);
// Truncation to two decimals: rounded to three decimals, then the third dropped
// (6.6666 -> 6.66, 6.9996 -> 7.00).
Decimal truncateTwo(Decimal n);
// Raised to the next half point: 6.25 -> 6.5, 6.75 -> 7, 6.5 and 7 stay.
Decimal raiseToHalf(Decimal n);
// Final-mark text of a final or definitive number: a mark as averageText, 0 "--.--",
// 99 "APROB", 98 "NOAPR", 93 "EXIMI", 92 "NOOPT", 91 "F.A.T", 90 "CICLA", 89 "EXCLU",
// 88 "T.E.A.", 87 "R1825", any other number from 86 up "R 311".
QString finalText(Decimal n);
// Definitive text: as finalText, but 98 gives "--.--" and, unless `showFailingMarks`, so does
// a mark below the pass mark.
QString definitiveText(Decimal n, Decimal passMark, bool showFailingMarks = false);
// A date text is empty when its first eight characters are blanks and dashes.
bool isEmptyDateText(QStringView dateText);
// Month and year read from a dd-mm-yyyy text (0 when empty or unreadable).
int monthOfDateText(QStringView dateText);
int yearOfDateText(QStringView dateText);

// ---- the rules

// With `asNumber`: the code's number when the conduct value is a special grade, else the
// number the average text reads. Without: the code's label, else the average text itself.
Decimal C_NOTA_number(QStringView conductValue, QStringView averageText);
QString C_NOTA_text(QStringView conductValue, QStringView averageText);
// Both readings behind the one flag: a number with `asNumber`, else a text.
inline base::Value C_NOTA(bool asNumber, QStringView conductValue, QStringView averageText) {
    return asNumber ? base::Value::number(C_NOTA_number(conductValue, averageText))
                    : base::Value::text(C_NOTA_text(conductValue, averageText));
}

// The conduct value itself, or "--" when it holds a special grade.
QString C_COND(QStringView conductValue);

// Cycle levels: 2 "AV", 3 "SA", 4 "BÁ", 5 "DB"; any other number "--".
QString CICLA(Decimal level);
// The reverse reading (the direction flag set): "AV", "SA", "BÁ", "DB" give 2 to 5, any
// other text 1.
int CICLA(QStringView levelText, bool toNumber);

// The period average of up to twelve marks as a five-character text ("--.--" for none).
// 0 counts as no mark. `period` is accepted and changes nothing.
QString SACAPROME(const GradingContext& ctx, int period, const QList<Decimal>& marks,
                  bool passOnly = false, bool halfPoint = false);
// The number a SACAPROME text reads back as.
inline Decimal averageValue(QStringView text) {
    return base::val(text);
}

// The check of a typed text mark: `tertiary` true for the twelve mark fields of a tertiary
// row, false for the annual marks and recoveries of an adult row.
bool VALIDATO(QStringView text, bool tertiary = true);

// The refusal of a save of grades that another user changed while they were being edited
// (grade entry and the exam records).
QString changedMeanwhileText();

}  // namespace grading
