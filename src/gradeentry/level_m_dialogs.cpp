/*
 * Holds the common base of the level-M dialogs: the spec frame, the conversions between row cells,
 * slot texts and numbers, the field checks, and the rules that open fields or work out averages. A
 * dialog starts from levelMDialog, fills its slots from the register row, and lets the field
 * checks accept or refuse typed text. On saving, levelMSaver reads the typed texts into numbers
 * before it hands over to the secondary save. The averages read the slots through the same
 * fieldNumber, so what is shown and what is saved rest on one reading of the text.
 */
#include "gradeentry/level_m_dialogs.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_save.h"
#include "grading/marks.h"
#include "platform/gui/palette.h"

namespace gradeentry {

using base::Decimal;

namespace {

// Indexed by period - 1, so a period passed to loadConductAndCode must be 1, 2 or 3.
const int kConductCells[] = {reg::medio::Conduct1, reg::medio::Conduct2, reg::medio::Conduct3};

// toInt refuses fractions and stray characters, so "7.5" fails at the conversion while "11" fails
// at the range.
bool wholeNumberUpTo10(const QString& t) {
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && n <= 10;
}

}  // namespace

// The values are positional and must follow the field order of DialogSpec. No saver or load is
// given here; the caller sets them on the spec it receives, as numericDialog does.
DialogSpec levelMDialog(DialogKind kind) {
    return DialogSpec{kind,
                      u'M',
                      QStringLiteral("medio"),
                      ScaleKind::None,
                      reg::medio::RowId,
                      gui::palette::dialogFont(11),
                      100,
                      QStringLiteral("Asignatura: "),
                      reg::medio::SubjectName,
                      gui::palette::dialogFont(15, true)};
}

grading::GradingContext gradingOf(const EditorSession& s) {
    grading::GradingContext g;
    g.school = s.context.school;
    g.year = s.context.year;
    g.passMark = app::NAP;
    g.learningContents = app::CPZ;
    g.today = s.context.today;
    return g;
}

// The lambda keeps its own copies of the slot list and the secondary saver, because it runs long
// after this call returns. Slots that are not listed keep the number they already hold.
GradeSaver levelMSaver(std::vector<int> numberSlots) {
    const auto save = secondarySaver();
    return [save, numberSlots](sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
                               GradeEntryValues& v, SaveChecks& checks) {
        for (int n : numberSlots) v.at(n).number = fieldNumber(v.at(n).text);
        return save(conn, spec, s, v, checks);
    };
}

// Index 0 from a lookup counts as "not found", and both selections then stay at 1. The code is
// tested before the letter, so at most one of the two leaves 1. Period 3, for example, writes
// selections 5 and 6.
void loadConductAndCode(const reg::RegisterRow& row, int period, GradeEntryValues& values) {
    const QString cell = row.text(kConductCells[period - 1]);
    int conduct = 1, code = 1;
    const int asCode = grading::isSpecialGrade(cell) ? listIndex(codeList(), cell) : 0;
    const int asLetter = base::isBlank(cell) || cell == u"--" ? 0 : listIndex(conductScale(), cell);
    if (asCode > 0)
        code = asCode;
    else if (asLetter > 0)
        conduct = asLetter;
    values.selectionAt(2 * period - 1) = conduct;
    values.selectionAt(2 * period) = code;
}

bool markFieldValid(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || wholeNumberUpTo10(t);
}

bool averageFieldValid(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d >= 0 && d <= 10;
}

// The dashes are dropped first because an untouched date picture still contains them and would not
// look blank. Both ends are inclusive, and an invalid start or end leaves that side unlimited.
bool dateWithin(const QString& text, const QDate& start, const QDate& end) {
    if (base::isBlank(QString(text).remove(u'-'))) return true;
    const QDate d = base::textToDate(text);
    if (!d.isValid()) return false;
    return (!start.isValid() || d >= start) && (!end.isValid() || d <= end);
}

Decimal fieldNumber(const QString& text) {
    return base::val(text.trimmed());
}

// Zero and blank are the same thing here: fieldNumber reads the empty text back as 0.
QString markFieldText(Decimal n) {
    return n.isZero() ? QString() : base::str(n, 2).trimmed();
}

// Unlike markFieldText, the leading blank stays: 7.5 gives " 7.50".
QString averageFieldText(Decimal n) {
    return n.isZero() ? QString() : base::str(n, 5, 2);
}

// Blank and unreadable cell texts both end in the year end, since the test is made on the
// converted date.
QDate approvalDateAtOpening(const QString& cellText, const QDate& yearEnd) {
    const QDate d = base::textToDate(cellText);
    return d.isValid() ? d : yearEnd;
}

// Both comparisons are strict. With a pass mark of 5, a mark of 4 opens the recovery, while 5 and
// 0 do not.
bool formRRecoveryOpen(Decimal mark, Decimal passMark) {
    return mark > Decimal() && mark < passMark;
}

// Position 12 is answered before any text is read as a number, so the pass mark has no say in it.
// Positions 1 and below count as no mark.
bool formDRecoveryOpen(int markIndex, Decimal passMark) {
    static const int kSN = 12;
    if (markIndex <= 1) return false;
    if (markIndex == kSN) return true;
    return base::val(listEntry(formDScale(), markIndex)) < passMark;
}

// Takes the texts of slots 1 to 9, so the result does not depend on levelMSaver having filled
// their numbers.
Decimal moduleAverageAtOpening(const grading::GradingContext& ctx, const GradeEntryValues& v) {
    QList<Decimal> marks;
    for (int s = 1; s <= 9; ++s) marks << fieldNumber(v.at(s).text);
    return grading::averageValue(grading::SACAPROME(ctx, 1, marks));
}

// Only the leading two characters count: a key starting "02" gives year 2, whose empty fourth
// caption hides that group.
QStringList annualModuleCaptions(const QString& courseKey) {
    switch (base::val(base::left(courseKey, 2)).toInt()) {
        case 1:
            return {"Módulo 1", "Módulo 2", "Módulo 3", "Módulo 8"};
        case 2:
            return {"Módulo 4", "Módulo 5", "Módulo 8", ""};
        case 3:
            return {"Módulo 6", "Módulo 7", "Módulo 8", "Módulo 9"};
        default:
            return {};
    }
}

// The four module marks sit in every third slot from 2 and are followed by eight zeros, making a
// list of twelve.
Decimal annualDefinitive(const grading::GradingContext& ctx, const GradeEntryValues& v) {
    QList<Decimal> marks;
    for (int s : {2, 5, 8, 11}) marks << fieldNumber(v.at(s).text);
    for (int i = 0; i < 8; ++i) marks << Decimal();
    return grading::averageValue(grading::SACAPROME(ctx, 1, marks, false, true));
}

// A stored value of 7.5 is returned as it is, but 15 lies above the mark range and gives 0. A
// non-zero final average wins before the stored value is looked at.
Decimal annualDefinitiveAtOpening(const reg::RegisterRow& row) {
    const Decimal final = base::val(row.text(reg::medio::Final));
    if (!final.isZero()) return final;
    const Decimal stored = row.tableValue(reg::medio::Definitive).toNumber();
    return stored > Decimal() && stored <= Decimal(10) ? stored : Decimal();
}

// Exactly one term is open for a given period; a period other than 1 or 2 opens term 3.
bool letterTermOpen(int term, int period) {
    switch (period) {
        case 1:
            return term == 1;
        case 2:
            return term == 2;
        default:
            return term == 3;
    }
}

}  // namespace gradeentry
