#include "gradeentry/secondary_recompute.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_cells.h"
#include "grading/dialog_averages.h"
#include "register/register_rows.h"

// The dialog's values applied to the edited student's row, by the row's kind and the form.
namespace gradeentry {

using namespace secondary;

namespace {

// The special-code table of forms A and U.
struct SpecialCodeEntry {
    const char* code;
    const char* label;
    int number;
};
const SpecialCodeEntry kSpecialCodes[] = {
    {"SC", "S/CLF", 99}, {"RL", " RLD ", 98}, {"LP", " LPF ", 98}, {"RP", " RPT ", 98},
    {"EQ", "EQUIV", 99}, {"NA", "N/APR", 98}, {"AC", "ADCUR", 93}, {"NO", "NOOPT", 92},
    {"FP", "F.A.T", 91}, {"CI", "CICLA", 90}, {"EX", "EXCLU", 89}, {"TA", " TEA ", 88},
    {"AA", "R1825", 99}, {"SA", "R 311", 99},
};

QString markCell(Decimal n) {
    return reg::rowMarkText(n);
}

// A run of cells taking consecutive slots.
struct SlotRun {
    int firstCell;
    int lastCell;
    int firstSlot;
};

// A mark typed in the dialog: the cell shows its text, the row keeps the number (or the stored
// one, when the dialog gives back what the cell shows).
void setMark(reg::RegisterRow& row, int cell, Decimal n) {
    row.changeShown(cell, Value::text(markCell(n)), Value::number(n));
}

void marksFromSlots(const GradeEntryValues& v, reg::RegisterRow& row,
                    std::initializer_list<SlotRun> runs, Decimal factor = Decimal(1)) {
    for (const SlotRun& r : runs)
        for (int c = r.firstCell; c <= r.lastCell; ++c)
            setMark(row, c, v.at(r.firstSlot + c - r.firstCell).number * factor);
}

void scaleTextsFromSlots(const GradeEntryValues& v, reg::RegisterRow& row,
                         std::initializer_list<SlotRun> runs) {
    for (const SlotRun& r : runs)
        for (int c = r.firstCell; c <= r.lastCell; ++c)
            if (const int index = v.at(r.firstSlot + c - r.firstCell).index; index > 0)
                row.setText(c, listEntry(v.scale, index));
}

QString dateTextIf(bool when, const QDate& d) {
    return when ? base::dateToText(d) : emptyDateText();
}

QString trimmed(const GradeEntryValues& v, int slot) {
    return v.at(slot).text.trimmed();
}

// Form B: 20 sub-marks with one decimal in three characters and a blank.
QString packedSubMarks(const GradeEntryValues& v, int first) {
    QString s;
    for (int i = first; i < first + 20; ++i) s += base::str(v.subMarks.at(i), 3, 1) + u' ';
    return s;
}

QString twoBlanksAsDashes(const QString& text) {
    return base::isBlank(text) ? kDashes : text;
}

void applyNumeric(const SecondaryContext& ctx, const GradeEntryValues& v, reg::RegisterRow& row) {
    const QChar form = ctx.form;
    if (form == u'B') {
        marksFromSlots(v, row, {{m::Mark1_1, m::Mark1_4, 1}}, Decimal(10));
        row.setText(m::Traits1, packedSubMarks(v, 1));
        row.setText(m::Traits2, packedSubMarks(v, 21));
        row.setText(m::Traits3, packedSubMarks(v, 41));
        row.setText(m::Traits1Stage2, packedSubMarks(v, 61));
    } else {
        marksFromSlots(v, row, {{m::Mark1_1, m::Mark1_4, 1}});
        row.setText(m::Traits1, trimmed(v, 21));
        row.setText(m::Traits2, trimmed(v, 22));
    }
    marksFromSlots(
        v, row,
        {{m::Mark1_5, m::Mark1_6, 5}, {m::Mark2_1, m::Mark2_6, 7}, {m::Mark3_1, m::Mark3_6, 13}});
    row.setNumber(m::OtherSchool1, v.at(19).number);
    row.setNumber(m::OtherSchool2, v.at(20).number);
    if (form == u'E') {
        row.setText(m::Traits3, trimmed(v, 23));
        const Decimal def = v.at(25).number;
        if (ctx.grading.learningContents)
            row.setNumber(m::DefinitiveNumber, def.rounded(0));
        else if (def >= ctx.grading.passMark)
            row.setNumber(m::DefinitiveNumber, def);
        row.setText(m::Traits1Stage2, v.at(28).text);
        row.setText(m::Traits2Stage2, v.at(29).text);
    } else if (form != u'B') {
        row.setText(m::Traits3, trimmed(v, 23));
    }
    const bool cMember = row.text(m::AreaOrModule).startsWith(u'C');
    row.setText(m::ExamDate, dateTextIf(!cMember, v.at(24).date));
}

void applyFormR(const GradeEntryValues& v, reg::RegisterRow& row) {
    marksFromSlots(v, row,
                   {{m::Mark1_1, m::Mark1_6, 1},
                    {m::Mark2_1, m::Mark2_6, 7},
                    {m::Mark3_1, m::Mark3_6, 13},
                    {m::Mark_1, m::Mark_10, 19}});
}

void applyFormD(const GradeEntryValues& v, reg::RegisterRow& row) {
    scaleTextsFromSlots(
        v, row,
        {{m::Mark1_1, m::Mark1_5, 1}, {m::Mark2_1, m::Mark2_5, 7}, {m::Mark_1, m::Mark_10, 19}});
}

void applyFinalOfFormsRD(const GradeEntryValues& v, reg::RegisterRow& row) {
    const Decimal f = v.at(29).number;
    row.setText(m::Definitive, f > Decimal() ? base::str(f, 5, 2) : kNoAverage);
    row.setNumber(m::DefinitiveNumber, f);
    row.setText(m::ExamDate, base::dateToText(v.at(31).date));
}

void applyModule(const GradeEntryValues& v, reg::RegisterRow& row) {
    marksFromSlots(v, row, {{m::Mark1_1, m::Mark1_6, 1}, {m::Mark2_1, m::Mark2_3, 7}});
    const Decimal mark = v.at(10).number;
    row.setNumber(m::ModuleMark, mark);
    row.setText(m::Traits1, trimmed(v, 21));
    row.setText(m::ExamDate, dateTextIf(mark > Decimal(), v.at(24).date));
}

// Selection 0 means "unchanged": a code the list cannot show stays as loaded.
void applyLetterFormR(const SecondaryContext& ctx, const GradeEntryValues& v,
                      reg::RegisterRow& row) {
    const auto take = [&](int cell, int n) {
        if (v.selectionAt(n) > 0) row.setText(cell, listEntry(v.scale, v.selectionAt(n)));
    };
    take(m::Mark1_1, 1);
    take(m::Mark3_1, 2);
    for (int i = 0; i < 4; ++i) take(m::Mark_7 + i, 4 + i);
    if (v.selectionAt(3) == 0) return;
    const QString final = listEntry(v.scale, v.selectionAt(3));
    row.setText(m::Final, final);
    row.setText(m::Definitive, final);
    row.setText(m::DefinitiveNumber, final);
    row.setText(m::ExamDate, dateTextIf(isLetterLevel(ctx, final), ctx.level.yearEnd));
}

void applyLetter(const GradeEntryValues& v, reg::RegisterRow& row) {
    scaleTextsFromSlots(v, row,
                        {{m::Mark1_1, m::Mark1_3, 1},
                         {m::Period1, m::Period1, 4},
                         {m::Mark2_1, m::Mark2_3, 5},
                         {m::Period2, m::Period2, 8},
                         {m::Mark3_1, m::Mark3_3, 9},
                         {m::Period3, m::Period3, 12},
                         {m::Final, m::Final, 13}});
    row.setText(m::Traits1, trimmed(v, 21));
    row.setText(m::Traits2, trimmed(v, 22));
    row.setText(m::Traits3, trimmed(v, 23));
    const bool final = listEntry(v.scale, v.at(13).index) != kDashes;
    row.setText(m::ExamDate, dateTextIf(final, v.at(24).date));
}

void applyAdult(const SecondaryContext& ctx, const GradeEntryValues& v, reg::RegisterRow& row) {
    // cell <- slot, each slot of two blanks giving "--"
    static const std::pair<int, int> kCells[] = {
        {m::Mark1_1, 1},  {m::Mark1_2, 2},  {m::Mark1_3, 3},  {m::Mark2_1, 4},  {m::Mark2_2, 5},
        {m::Mark2_3, 6},  {m::Mark3_1, 7},  {m::Mark3_2, 8},  {m::Mark3_3, 9},  {m::Mark1_4, 11},
        {m::Mark1_5, 12}, {m::Mark1_6, 13}, {m::Mark2_4, 14}, {m::Mark2_5, 15}, {m::Mark2_6, 16},
        {m::Mark3_4, 17}, {m::Mark3_5, 18},
    };
    for (const auto& [cell, slot] : kCells) row.setText(cell, twoBlanksAsDashes(v.at(slot).text));
    const Decimal final = v.at(10).number;
    row.setText(m::Final, grading::averageText(final));
    row.setText(m::Traits1, trimmed(v, 21));
    row.setText(m::ExamDate, dateTextIf(final >= ctx.grading.passMark, v.at(24).date));
}

void applyAnnualModule(const SecondaryContext& ctx, const GradeEntryValues& v,
                       reg::RegisterRow& row) {
    QString marks, dates;
    for (int i = 0; i < 4; ++i) {
        const int first = 1 + 3 * i;  // T.P.I. index, module mark, date
        const int index = v.at(first).index;
        if (index > 0) row.setText(m::Mark1_1 + i, listEntry(v.scale, index));
        const Decimal mark = v.at(first + 1).number;
        marks += mark > Decimal() ? base::str(mark, 5, 2) : QStringLiteral("     ");
        const QDate d = v.at(first + 2).date;
        dates += d.isValid() ? base::dateToText(d) : QString(10, u' ');
    }
    row.setText(m::Traits1Stage2, marks);
    row.setText(m::Traits2Stage2, dates);
    const Decimal final = v.at(13).number;
    const bool passes = final >= ctx.grading.passMark;
    row.setText(m::Final, passes ? base::str(final, 5, 2) : kNoAverage);
    row.setText(m::ExamDate, dateTextIf(passes, v.at(14).date));
}

// The conduct or special code of a period: the code chosen when there is one, else the
// conduct letter; an index 0 ("unchanged") keeps the cell.
void setConduct(const GradeEntryValues& v, reg::RegisterRow& row, int cell, int codeSel,
                int scaleSel) {
    const int code = v.selectionAt(codeSel);
    if (code > 1) {
        row.setText(cell, listEntry(v.codes, code));
        return;
    }
    const int letter = v.selectionAt(scaleSel);
    if (letter > 0) row.setText(cell, listEntry(v.scale, letter));
}

void setCode(const GradeEntryValues& v, reg::RegisterRow& row, int cell, int codeSel) {
    const int code = v.selectionAt(codeSel);
    if (code > 0) row.setText(cell, listEntry(v.codes, code));
}

}  // namespace

bool secondary::isLetterLevel(const SecondaryContext& ctx, const QString& final) {
    const QStringList scale = ctx.form == u'R' ? cycleScale() : conductScale();
    const QString code = base::padRight(final, 2).left(2);
    return code != kDashes && scale.contains(code);
}

QList<SpecialCode> specialCodeTable(QChar form) {
    QList<SpecialCode> out;
    if (form != u'A' && form != u'U') return out;
    for (const SpecialCodeEntry& e : kSpecialCodes)
        out << SpecialCode{QString::fromLatin1(e.code), QString::fromLatin1(e.label), e.number};
    return out;
}

RowKind rowKind(const reg::RegisterRow& row) {
    const QString kind = row.text(m::RowKind);
    if (kind.startsWith(u'L')) return RowKind::Letter;
    if (kind.startsWith(u'A')) return RowKind::Adult;
    if (kind.startsWith(u'U')) return RowKind::AnnualModule;
    if (row.text(m::AreaOrModule).startsWith(u'M')) return RowKind::Module;
    return RowKind::Numeric;
}

void applyValues(const SecondaryContext& ctx, const GradeEntryValues& v, reg::RegisterRow& row) {
    const QChar form = ctx.form;
    const bool rd = form == u'R' || form == u'D';
    const RowKind kind = rowKind(row);
    switch (kind) {
        case RowKind::Numeric:
            if (form == u'R') {
                applyFormR(v, row);
                applyFinalOfFormsRD(v, row);
            } else if (form == u'D') {
                applyFormD(v, row);
                applyFinalOfFormsRD(v, row);
            } else {
                applyNumeric(ctx, v, row);
            }
            break;
        case RowKind::Module:
            applyModule(v, row);
            break;
        case RowKind::Letter:
            if (form == u'R')
                applyLetterFormR(ctx, v, row);
            else
                applyLetter(v, row);
            break;
        case RowKind::Adult:
            applyAdult(ctx, v, row);
            break;
        case RowKind::AnnualModule:
            applyAnnualModule(ctx, v, row);
            break;
    }
    if (!rd) {
        setConduct(v, row, m::Conduct1, 2, 1);
        if (kind == RowKind::Numeric || kind == RowKind::Letter) {
            setConduct(v, row, m::Conduct2, 4, 3);
            setConduct(v, row, m::Conduct3, 6, 5);
        }
        // The colloquium mark, its absence and its book and folio stay as stored: the
        // dialogs do not edit them, and the definitive and the transcript depend on them.
    } else if (kind != RowKind::Letter) {
        setCode(v, row, m::Conduct1, 2);
        setCode(v, row, m::Conduct2, 4);
    }
}

}  // namespace gradeentry
