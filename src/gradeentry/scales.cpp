/*
 * Holds the fixed lists of the grade combos and the two functions that go between an entry and its
 * 1-based position. Codes and their shown texts pair by position, so a change of order in one list
 * needs the same change in its partner.
 */
#include "gradeentry/scales.h"

#include "base/text.h"
#include "grading/marks.h"

namespace gradeentry {

QStringList commonPrimaryScale() {
    return {"--", "E ", "MB", "B ", "S ", "NS", "AC", "A ", "ML", "L ", "EL"};
}

QStringList primaryScale(const QString& school, const QString& courseKey) {
    if (school != u"0091") return commonPrimaryScale();
    // The year is read from the first two characters of the course key: "03" gives the letters,
    // "04" the numbers.
    if (base::val(base::left(courseKey, 2)) <= 3) return {"--", "SB", "MB", "B ", "R ", "IN"};
    return {"--", "10", " 9", " 8", " 7", " 6", " 5", " 4", " 3", " 2", " 1"};
}

QStringList conductScale() {
    return QStringList{"--"} + grading::conductLetters();
}

QStringList codeList() {
    return grading::specialGradeCodes();
}

QStringList specialGradeTexts() {
    return grading::specialGradeChoiceTexts();
}

QStringList cycleScale() {
    return {"--", "AV", "SA", "BÁ", "DB"};
}

QStringList cycleScaleTexts() {
    return {"Ninguna OPCIÓN", "Avanzado", "Satisfactorio", "Básico", "Debajo del Básico"};
}

QStringList formDScale() {
    return {"--", "10", " 9", " 8", " 7", " 6", " 5", " 4", " 3", " 2", " 1", "SN"};
}

QStringList tpiScale() {
    return {"--", "AP", "NA"};
}

QStringList conditionTexts() {
    return {"Cursa", "Regular", "Libre", "No Regular", "Trayecto", "Coloquio"};
}

// Same order as conditionTexts: index 4 is "No Regular" there and "NO REG" here.
QStringList conditionCodes() {
    return {"CURSA", "REG.", "LIB.", "NO REG", "TRAY.", "COLOQ."};
}

// The match is by prefix, so pass a code with its blank: in the common primary scale "A" finds
// "AC" at 7, while "A " finds its own entry at 8.
int listIndex(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(text)) return i + 1;
    return 0;
}

QString listEntry(const QStringList& list, int index) {
    return index >= 1 && index <= list.size() ? list[index - 1] : QString();
}

}  // namespace gradeentry
