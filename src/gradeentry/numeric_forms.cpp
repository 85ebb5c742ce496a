/*
 * Moves a numeric register row into dialog slots and computes averages and field states from them.
 * loadNumericRow fixes the slot layout, and the averages depend on it: they collect a range of
 * slot numbers, pass it to grading::SACAPROME and turn the result into a value. The functions keep
 * no state, so a dialog calls them again whenever its marks change.
 */
#include "gradeentry/numeric_forms.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/scales.h"
#include "grading/marks.h"

namespace gradeentry {

namespace {

namespace m = reg::medio;
using base::Decimal;

// The common load's number slots: a run of cells into a run of slots.
struct CellRun {
    // Both cell ends are inclusive and the cells must be consecutive: the third cell of the run
    // starting at slot 7 lands in slot 9.
    int firstCell, lastCell, firstSlot;
};
// The first slots 1, 7 and 13 must agree with the 6 * (term - 1) + 1 used by termAverage.
const CellRun kMarkRuns[] = {
    {m::Mark1_1, m::Mark1_6, 1},
    {m::Mark2_1, m::Mark2_6, 7},
    {m::Mark3_1, m::Mark3_6, 13},
};
// Text slots and their cells.
const std::pair<int, int> kTextSlots[] = {
    {21, m::Traits1},       {22, m::Traits2},       {23, m::Traits3},  {28, m::Traits1Stage2},
    {29, m::Traits2Stage2}, {30, m::Traits3Stage2}, {33, m::Traits4},  {34, m::Traits5},
    {35, m::Traits4Stage2}, {36, m::Traits5Stage2}, {38, m::PpiText1}, {40, m::PpiText2},
    {41, m::Synthesis},
};
const int kConductCells[] = {m::Conduct1, m::Conduct2, m::Conduct3};

// A mark cell's number: a two-character text read as its value ("--" and blanks are 0).
Decimal cellNumber(const reg::RegisterRow& row, int cell) {
    return base::val(base::trim(row.text(cell)));
}

// Both ends are included, and the marks keep their slot order.
QList<Decimal> slotNumbers(const GradeEntryValues& v, int first, int last) {
    QList<Decimal> out;
    for (int s = first; s <= last; ++s) out << v.at(s).number;
    return out;
}

}  // namespace

// The code list is searched first, so a text found in both lists counts as a code and conduct
// stays 1.
ConductAndSpecial conductAndSpecial(const QString& cell) {
    ConductAndSpecial out;
    if (cell.isEmpty()) return out;
    const int code = listIndex(codeList(), cell);
    if (code > 0) {
        out.special = code;
        return out;
    }
    const int conduct = listIndex(conductScale(), cell);
    if (conduct > 0) out.conduct = conduct;
    return out;
}

void loadNumericRow(const reg::RegisterRow& row, const LevelInfo& level, QChar form,
                    GradeEntryValues& v) {
    v.scale = conductScale();
    v.codes = codeList();
    for (const CellRun& run : kMarkRuns)
        for (int c = run.firstCell; c <= run.lastCell; ++c)
            v.at(run.firstSlot + c - run.firstCell).number = cellNumber(row, c);
    // Must follow the mark loop, since it rescales the numbers just loaded: a cell of 75 becomes
    // 7.5. The other slots are left as read.
    if (form == u'B')
        for (int s = 1; s <= 4; ++s) v.at(s).number = (v.at(s).number / Decimal(10)).rounded(1);
    v.at(19).number = row.number(m::OtherSchool1);
    v.at(20).number = row.number(m::OtherSchool2);
    for (const auto& [slot, cell] : kTextSlots) v.at(slot).text = row.text(cell);
    const QString date = row.text(m::ExamDate);
    // The year end is chosen by the text being empty, before any conversion to a date.
    v.at(24).date = grading::isEmptyDateText(date) ? level.closing.yearEnd : base::textToDate(date);
    v.at(37).flag = row.logical(m::Ppi1);
    v.at(39).flag = row.logical(m::Ppi2);
    // Each period fills a pair of selections, conduct at the odd index and special grade at the
    // even one; period 2 fills 3 and 4.
    for (int p = 1; p <= 3; ++p) {
        const ConductAndSpecial cs = conductAndSpecial(row.text(kConductCells[p - 1]));
        v.selectionAt(2 * p - 1) = cs.conduct;
        v.selectionAt(2 * p) = cs.special;
    }
}

// Here k counts from 0, so the last field starts at offset 76. Reading past the end of a short
// text gives an empty piece, which is why the list has 20 entries whatever the length.
QList<Decimal> unpackSubMarks(const QString& packed) {
    QList<Decimal> out;
    for (int k = 0; k < kSubMarksPerBimester; ++k) out << base::val(packed.mid(4 * k, 4).trimmed());
    return out;
}

// One missing mark is enough to give no value, which lets the caller tell an unfinished bimester
// set from a real average.
std::optional<Decimal> bimesterAverage(const grading::GradingContext& ctx,
                                       const GradeEntryValues& v) {
    const QList<Decimal> marks = slotNumbers(v, 1, 4);
    for (const Decimal& b : marks)
        if (b <= Decimal()) return std::nullopt;
    return grading::averageValue(grading::SACAPROME(ctx, 1, marks));
}

// The limit itself is still allowed: with a limit of 20, a total of 20 does not readmit and 21
// does.
bool readmitted(const grading::GradingContext& ctx, const Decimal& absenceTotal,
                const Decimal& limit) {
    return !ctx.learningContents && absenceTotal > limit;
}

// The final `true` asks for the pass-only average; the other averages in these functions leave it
// out.
Decimal stageAverage(const grading::GradingContext& ctx, const GradeEntryValues& v) {
    return grading::averageValue(grading::SACAPROME(ctx, 1, slotNumbers(v, 1, 12), true));
}

// The order of the cases matters. Readmission forces 0 even when a definitive is stored. A stored
// definitive is used only with learning contents, as a whole number: 7.8 opens as 8. Both of these
// are not live, so later mark changes leave them alone. Otherwise the stage average is shown and
// follows the marks.
StageFinal stageFinalAtOpening(const grading::GradingContext& ctx, const GradeEntryValues& v,
                               bool readmission, const Decimal& definitive) {
    if (readmission) return {Decimal(), false};
    if (ctx.learningContents && !definitive.isZero()) return {definitive.rounded(0), false};
    const Decimal average = stageAverage(ctx, v);
    return {ctx.learningContents ? average.rounded(0) : average, true};
}

// Term 2 takes slots 7 to 12 and, when asked, slot 20 as a seventh mark. Term 3 has no such slot,
// so the flag has no effect there.
Decimal termAverage(const grading::GradingContext& ctx, const GradeEntryValues& v, int term,
                    bool withOtherSchool) {
    const int first = 6 * (term - 1) + 1;
    QList<Decimal> marks = slotNumbers(v, first, first + 5);
    if (withOtherSchool && term <= 2) marks << v.at(18 + term).number;
    return grading::averageValue(grading::SACAPROME(ctx, term, marks));
}

// The length is tested first because indexing a shorter text would read out of range.
bool transferredStudent(const QString& cursado) {
    return cursado.size() >= 2 && (cursado[1] == u'2' || cursado[1] == u'3');
}

bool technicalInspection(const QString& inspection) {
    return inspection.contains(QStringLiteral("TÉCNICA"));
}

// Without a technical school every group is open. With one, period 3 closes the term-1 fields and
// the term-2 conduct, and form C's term-2 marks as well; on other forms those marks stay open.
bool termFieldEditable(TermFields fields, QChar form, bool technical, int period) {
    switch (fields) {
        case TermFields::Term1:
            return !technical || period == 1;
        case TermFields::Term2Conduct:
            return !technical || period == 2;
        case TermFields::Term2Marks:
            return form != u'C' || !technical || period == 2;
        case TermFields::Other:
            break;
    }
    return true;
}

}  // namespace gradeentry
