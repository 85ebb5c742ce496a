#include "gradeentry/secondary_recompute.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/scales.h"
#include "grading/dialog_averages.h"
#include "grading/marks.h"
#include "register/register_rows.h"

#include <algorithm>
#include <span>

namespace gradeentry {

namespace {

using base::Decimal;
using base::Value;
namespace m = reg::medio;

const QString kDashes = QStringLiteral("--");
const QString kNoAverage = QStringLiteral("--.--");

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

// Schools whose approval date is dropped for a failing definitive.
const QStringList kFailDropsDate{QStringLiteral("0066"), QStringLiteral("0071"),
                                 QStringLiteral("0095")};

QString markCell(Decimal n) {
    return reg::rowMarkText(n);
}

QDate cellDate(const reg::RegisterRow& row, int cell) {
    return base::textToDate(row.text(cell));
}

QString emptyDateText() {
    return base::dateToText(QDate());
}

bool isSchool(const SecondaryContext& ctx, const QStringList& schools) {
    return schools.contains(ctx.grading.school);
}

// ---- values applied to the cells, by kind and form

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

// A letter row's final that is a level of the form's letter scale other than "--".
bool isLetterLevel(const SecondaryContext& ctx, const QString& final) {
    const QStringList scale = ctx.form == u'R' ? cycleScale() : conductScale();
    const QString code = base::padRight(final, 2).left(2);
    return code != kDashes && scale.contains(code);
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

// ---- recomputation

grading::PeriodMarks marksOf(const reg::RegisterRow& row, int first) {
    grading::PeriodMarks p;
    for (int i = 0; i < 6; ++i) p[size_t(i)] = tableNumber(row, first + i);
    return p;
}

grading::AreaModuleMember memberOf(const reg::RegisterRow& row) {
    const QString tag = base::padRight(row.text(m::AreaOrModule), 4);
    grading::AreaModuleMember a;
    a.parent = QStringLiteral("L") + tag.mid(1, 3);
    a.type = tag.at(0);
    a.conduct[0] = row.text(m::Conduct1);
    a.decemberExam = tableNumber(row, m::DecemberExam);
    a.februaryExam = tableNumber(row, m::FebruaryExam);
    a.examDate = row.text(m::ExamDate);
    if (a.type == u'A' || a.type == u'R' || a.type == u'C') {
        a.marks = {marksOf(row, m::Mark1_1), marksOf(row, m::Mark2_1), marksOf(row, m::Mark3_1)};
        a.conduct[1] = row.text(m::Conduct2);
        a.conduct[2] = row.text(m::Conduct3);
        a.otherSchoolAverage = {row.number(m::OtherSchool1), row.number(m::OtherSchool2)};
    } else {
        a.moduleMark = row.number(m::ModuleMark);
    }
    return a;
}

grading::SubjectMarkInput markInput(const SecondaryContext& ctx, const reg::RegisterRow& row,
                                    const grading::AreaModuleTable& table) {
    grading::SubjectMarkInput in;
    in.modality = ctx.modality;
    in.form = QString(ctx.form);
    in.conduct = {row.text(m::Conduct1), row.text(m::Conduct2), row.text(m::Conduct3)};
    in.marks = {marksOf(row, m::Mark1_1), marksOf(row, m::Mark2_1), marksOf(row, m::Mark3_1)};
    in.otherSchoolAverage = {row.number(m::OtherSchool1), row.number(m::OtherSchool2)};
    in.decemberExam = tableNumber(row, m::DecemberExam);
    in.februaryExam = tableNumber(row, m::FebruaryExam);
    in.subject = row.subjectKey();
    in.tag = base::padRight(row.text(m::AreaOrModule), 4);
    in.moduleMark = row.number(m::ModuleMark);
    in.storedDefinitive = row.number(m::DefinitiveNumber);
    in.table = table;
    in.level = ctx.level;
    in.student = row.studentDocument();
    return in;
}

bool hasDate(const grading::SubjectMarkSummary& s) {
    return s.kind == grading::SubjectMarkSummary::AreaHead ||
           s.kind == grading::SubjectMarkSummary::Aggregate;
}

void recomputeNumeric(const SecondaryContext& ctx, const grading::AreaModuleTable& table,
                      reg::RegisterRow& row) {
    const grading::SubjectMarkSummary s =
        grading::FUNPROME(ctx.grading, markInput(ctx, row, table), ctx.absences);
    const Decimal def = s.definitive();
    if (def.isZero() || def == Decimal(98)) row.setText(m::ExamDate, emptyDateText());
    const bool twelve = hasDate(s);
    const bool module = s.kind == grading::SubjectMarkSummary::Module;
    const bool defDiffers = row.number(m::DefinitiveNumber) != def;
    const auto periodsDiffer = [&](int n) {
        static const int kCells[] = {m::Period1, m::Period2, m::Period3};
        for (int p = 0; p < n; ++p)
            if (row.text(kCells[p]) != s.periodText(p + 1)) return true;
        return false;
    };
    bool changed = false;
    switch (ctx.form.unicode()) {
        case u'T':
            changed = twelve && (module ? defDiffers : periodsDiffer(3));
            break;
        case u'E':
            changed = defDiffers;
            break;
        case u'B':
            changed = true;
            break;
        default:
            changed = twelve && (module ? defDiffers : periodsDiffer(2));
    }
    if (changed) row.setChanged(true);
    if (twelve) {
        const QDate d = base::textToDate(s.approvalDate);
        if (d.isValid() &&
            (!cellDate(row, m::ExamDate).isValid() || d > cellDate(row, m::ExamDate))) {
            row.setText(m::ExamDate, s.approvalDate);
            row.setChanged(true);
        }
    }
    row.setText(m::Period1, s.periodText(1));
    row.setText(m::Period2, s.periodText(2));
    row.setText(m::Period3, s.periodText(3));
    row.setText(m::Final, s.finalText());
    row.setText(m::Definitive, s.definitiveText());
    row.setNumber(m::DefinitiveNumber, def);
}

void recomputeAdult(const SecondaryContext& ctx, const QList<SpecialCode>& codes,
                    reg::RegisterRow& row) {
    const QString conduct = row.text(m::Conduct1);
    for (const SpecialCode& c : codes) {
        if (c.code == conduct) {
            row.setText(m::Definitive, c.code);
            row.setNumber(m::DefinitiveNumber, c.number);
            return;
        }
    }
    const Decimal f = tableNumber(row, m::Final);
    if (!f.isZero() && f >= ctx.grading.passMark) {
        row.setText(m::Definitive, base::str(f, 5, 2));
        row.setNumber(m::DefinitiveNumber, f);
    } else {
        row.setText(m::Definitive, kNoAverage);
        row.setNumber(m::DefinitiveNumber, 0);
    }
}

// The C-type area members of the student: all dated with the latest of their dates when every
// one has a definitive, else all undated.
void dateCMembers(reg::RegisterRowList& rows, const QString& student) {
    QList<int> members;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].studentDocument() == student && rows[i].text(m::AreaOrModule).startsWith(u'C'))
            members << i;
    if (members.isEmpty()) return;
    bool all = true;
    QDate latest;
    for (int i : members) {
        if (rows[i].number(m::DefinitiveNumber).isZero()) all = false;
        const QDate d = cellDate(rows[i], m::ExamDate);
        if (d.isValid() && (!latest.isValid() || d > latest)) latest = d;
    }
    for (int i : members)
        rows[i].setText(m::ExamDate, all ? base::dateToText(latest) : emptyDateText());
}

bool inGroup(const reg::RegisterRow& row, const QStringList& group) {
    return group.contains(row.subjectKey());
}

// ---- columns written, as tables

enum class As {
    Value,    // the number the text cell reads as
    Number,   // a number cell
    Text,     // the text as it stands
    Trimmed,  // the text without its outer blanks
    Logical,
    DMark,  // form D mark: "--" 0, "SN" 99, else its value
    Cycle,  // cycle level text to its number
};
struct ColumnFrom {
    const char* column;
    int cell;
    As as;
};

const ColumnFrom kNumericColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"EO_C", m::OtherSchool1, As::Number},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"E2_4", m::Mark2_4, As::Value},
    {"E2_5", m::Mark2_5, As::Value},
    {"E2_6", m::Mark2_6, As::Value},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"EO_C2", m::OtherSchool2, As::Number},
    {"E3_1", m::Mark3_1, As::Value},
    {"E3_2", m::Mark3_2, As::Value},
    {"E3_3", m::Mark3_3, As::Value},
    {"E3_4", m::Mark3_4, As::Value},
    {"E3_5", m::Mark3_5, As::Value},
    {"E3_6", m::Mark3_6, As::Value},
    {"CONDUC_3", m::Conduct3, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Trimmed},
    {"RASGOS_2", m::Traits2, As::Trimmed},
    {"RASGOS_3", m::Traits3, As::Trimmed},
    {"RASGOS_1pe", m::Traits1Stage2, As::Trimmed},
    {"RASGOS_2pe", m::Traits2Stage2, As::Trimmed},
    {"RASGOS_3pe", m::Traits3Stage2, As::Trimmed},
    {"NOTAMODU", m::ModuleMark, As::Number},
    {"rasgos_4", m::Traits4, As::Trimmed},
    {"rasgos_5", m::Traits5, As::Trimmed},
    {"rasgos_4pe", m::Traits4Stage2, As::Trimmed},
    {"rasgos_5pe", m::Traits5Stage2, As::Trimmed},
    {"ppi_1", m::Ppi1, As::Logical},
    {"ppi_texto_1", m::PpiText1, As::Trimmed},
    {"ppi_2", m::Ppi2, As::Logical},
    {"ppi_texto_2", m::PpiText2, As::Trimmed},
    {"sintesis", m::Synthesis, As::Trimmed},
};

const ColumnFrom kFormRColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"E2_4", m::Mark2_4, As::Value},
    {"E2_5", m::Mark2_5, As::Value},
    {"E2_6", m::Mark2_6, As::Value},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"E3_1", m::Mark3_1, As::Value},
    {"E3_2", m::Mark3_2, As::Value},
    {"E3_3", m::Mark3_3, As::Value},
    {"E3_4", m::Mark3_4, As::Value},
    {"E3_5", m::Mark3_5, As::Value},
    {"E3_6", m::Mark3_6, As::Value},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Trimmed},
    {"RASGOS_2", m::Traits2, As::Trimmed},
    {"e_1", m::Mark_1, As::Value},
    {"e_2", m::Mark_2, As::Value},
    {"e_3", m::Mark_3, As::Value},
    {"e_4", m::Mark_4, As::Value},
    {"e_5", m::Mark_5, As::Value},
    {"e_6", m::Mark_6, As::Value},
    {"e_7", m::Mark_7, As::Value},
    {"e_8", m::Mark_8, As::Value},
    {"e_9", m::Mark_9, As::Value},
    {"e_10", m::Mark_10, As::Value},
};

const ColumnFrom kFormDColumns[] = {
    {"E1_1", m::Mark1_1, As::DMark},
    {"E1_2", m::Mark1_2, As::DMark},
    {"E1_3", m::Mark1_3, As::DMark},
    {"E1_4", m::Mark1_4, As::DMark},
    {"E1_5", m::Mark1_5, As::DMark},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"E2_1", m::Mark2_1, As::DMark},
    {"E2_2", m::Mark2_2, As::DMark},
    {"E2_3", m::Mark2_3, As::DMark},
    {"E2_4", m::Mark2_4, As::DMark},
    {"E2_5", m::Mark2_5, As::DMark},
    {"CONDUC_2", m::Conduct2, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"e_1", m::Mark_1, As::DMark},
    {"e_2", m::Mark_2, As::DMark},
    {"e_3", m::Mark_3, As::DMark},
    {"e_4", m::Mark_4, As::DMark},
    {"e_5", m::Mark_5, As::DMark},
    {"e_6", m::Mark_6, As::DMark},
    {"e_7", m::Mark_7, As::DMark},
    {"e_8", m::Mark_8, As::DMark},
    {"e_9", m::Mark_9, As::DMark},
    {"e_10", m::Mark_10, As::DMark},
};

const ColumnFrom kModuleColumns[] = {
    {"E1_1", m::Mark1_1, As::Value},
    {"E1_2", m::Mark1_2, As::Value},
    {"E1_3", m::Mark1_3, As::Value},
    {"E1_4", m::Mark1_4, As::Value},
    {"E1_5", m::Mark1_5, As::Value},
    {"E1_6", m::Mark1_6, As::Value},
    {"E2_1", m::Mark2_1, As::Value},
    {"E2_2", m::Mark2_2, As::Value},
    {"E2_3", m::Mark2_3, As::Value},
    {"CONDUC_1", m::Conduct1, As::Text},
    {"DEFINITIVA", m::DefinitiveNumber, As::Number},
    {"RASGOS_1", m::Traits1, As::Text},
    {"NOTAMODU", m::ModuleMark, As::Number},
};

const ColumnFrom kLetterFormRColumns[] = {
    {"L1_1", m::Mark1_1, As::Text}, {"e_7", m::Mark_7, As::Cycle}, {"e_8", m::Mark_8, As::Cycle},
    {"L3_1", m::Mark3_1, As::Text}, {"e_9", m::Mark_9, As::Cycle}, {"e_10", m::Mark_10, As::Cycle},
    {"PF", m::Final, As::Text},
};

const ColumnFrom kLetterColumns[] = {
    {"L1_1", m::Mark1_1, As::Text},      {"L1_2", m::Mark1_2, As::Text},
    {"L1_3", m::Mark1_3, As::Text},      {"PL_1", m::Period1, As::Text},
    {"CONDUC_1", m::Conduct1, As::Text}, {"L2_1", m::Mark2_1, As::Text},
    {"L2_2", m::Mark2_2, As::Text},      {"L2_3", m::Mark2_3, As::Text},
    {"PL_2", m::Period2, As::Text},      {"CONDUC_2", m::Conduct2, As::Text},
    {"L3_1", m::Mark3_1, As::Text},      {"L3_2", m::Mark3_2, As::Text},
    {"L3_3", m::Mark3_3, As::Text},      {"PL_3", m::Period3, As::Text},
    {"CONDUC_3", m::Conduct3, As::Text}, {"PF", m::Final, As::Text},
    {"RASGOS_1", m::Traits1, As::Text},  {"RASGOS_2", m::Traits2, As::Text},
    {"RASGOS_3", m::Traits3, As::Text},
};

const ColumnFrom kAdultColumns[] = {
    {"R1", m::Mark1_4, As::Text}, {"R2", m::Mark1_5, As::Text}, {"R3", m::Mark1_6, As::Text},
    {"R4", m::Mark2_4, As::Text}, {"R5", m::Mark2_5, As::Text}, {"R6", m::Mark2_6, As::Text},
    {"R7", m::Mark3_4, As::Text}, {"R8", m::Mark3_5, As::Text},
};

const ColumnFrom kAnnualModuleColumns[] = {
    {"R1", m::Mark1_4, As::Text},
    {"rasgos_1pe", m::Traits1Stage2, As::Text},
    {"rasgos_2pe", m::Traits2Stage2, As::Text},
};

Value valueOf(const reg::RegisterRow& row, const ColumnFrom& c) {
    switch (c.as) {
        case As::Value:
            return Value::number(tableNumber(row, c.cell));
        case As::Number:
            return Value::number(row.number(c.cell));
        case As::Text:
            return Value::text(row.text(c.cell));
        case As::Trimmed:
            return Value::text(row.text(c.cell).trimmed());
        case As::Logical:
            return Value::logical(row.logical(c.cell));
        case As::DMark: {
            const Value& v = row.tableValue(c.cell);
            if (v.type() == base::ValueType::Number) return v;
            const QString t = v.toText();
            if (t == kDashes) return Value::number(0);
            if (t == u"SN") return Value::number(99);
            return Value::number(base::val(t));
        }
        case As::Cycle: {
            const Value& v = row.tableValue(c.cell);
            if (v.type() == base::ValueType::Number) return v;
            return Value::number(grading::CICLA(v.toText(), true));
        }
    }
    return Value();
}

// The tables of the columns a row of `kind` writes, in their order.
QList<std::span<const ColumnFrom>> columnTables(const SecondaryContext& ctx, RowKind kind) {
    switch (kind) {
        case RowKind::Numeric:
            if (ctx.form == u'R') return {kFormRColumns};
            if (ctx.form == u'D') return {kFormDColumns};
            return {kNumericColumns};
        case RowKind::Module:
            return {kModuleColumns};
        default:
            break;
    }
    if (ctx.form == u'R') return {kLetterFormRColumns};
    if (kind == RowKind::Adult) return {kLetterColumns, kAdultColumns};
    if (kind == RowKind::AnnualModule) return {kLetterColumns, kAnnualModuleColumns};
    return {kLetterColumns};
}

}  // namespace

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

void recomputeFinal(const SecondaryContext& ctx, GradeEntryValues& values) {
    if (ctx.form != u'R' && ctx.form != u'D') return;
    grading::GradeEntryValues g;
    for (int s = 1; s <= kSlots; ++s) {
        const Slot& slot = values.at(s);
        g[s] = ctx.form == u'D' && s >= 1 && s <= 28 ? Value::number(slot.index)
                                                     : Value::number(slot.number);
    }
    const grading::GradeEntryControls none{[](int) {}, [](int, bool) {}};
    if (ctx.form == u'R') {
        grading::CALCULAPROMEDIO(ctx.grading, none, g, ctx.level);
    } else {
        const QStringList scale = values.scale.isEmpty() ? grading::formDScale() : values.scale;
        grading::CALCULAPROMEDIO_A(ctx.grading, none, g, ctx.level, scale);
    }
    values.at(29).number = g.number(29);
    values.at(31).date =
        approvalDateKept(values.at(31).date, g[31].toDate(), ctx.yearStart, ctx.level.yearEnd);
}

QDate approvalDateKept(const QDate& typed, const QDate& computed, const QDate& start,
                       const QDate& end) {
    if (!computed.isValid()) return QDate();
    const bool inYear =
        typed.isValid() && (!start.isValid() || typed >= start) && (!end.isValid() || typed <= end);
    return inYear ? typed : computed;
}

int findStudentRow(const reg::RegisterRowList& rows, const QString& student, const QString& subject,
                   int year) {
    for (int i = 0; i < rows.size(); ++i) {
        const reg::RegisterRow& r = rows[i];
        if (r.studentDocument() == student && r.subjectKey() == subject &&
            r.number(m::Year).toInt() == year)
            return i;
    }
    return -1;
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

void recomputeSecondary(const SecondaryContext& ctx, const GradeEntryValues& values,
                        const QStringList& group, reg::RegisterRowList& rows, int edited) {
    reg::RegisterRow& row = rows[edited];
    row.setChanged(true);
    const QString student = row.studentDocument();
    const int year = row.number(m::Year).toInt();
    const QStringList subjects = group.isEmpty() ? QStringList{row.subjectKey()} : group;
    for (const QString& subject : subjects) {
        const int i =
            subject == row.subjectKey() ? edited : findStudentRow(rows, student, subject, year);
        if (i >= 0) applyValues(ctx, values, rows[i]);
    }
    if (ctx.form != u'R' && ctx.form != u'D') {
        // The student's area and module table, then the student's rows.
        grading::AreaModuleTable table;
        for (const reg::RegisterRow& r : rows)
            if (r.studentDocument() == student && !base::isBlank(r.text(m::AreaOrModule)) &&
                !r.text(m::AreaOrModule).isEmpty())
                table << memberOf(r);
        const QList<SpecialCode> codes = specialCodeTable(ctx.form);
        for (reg::RegisterRow& r : rows) {
            if (r.studentDocument() != student) continue;
            switch (rowKind(r)) {
                case RowKind::Numeric:
                case RowKind::Module:
                    recomputeNumeric(ctx, table, r);
                    break;
                case RowKind::Letter:
                    r.setText(m::Definitive, r.text(m::Final));
                    r.setNumber(m::DefinitiveNumber, 99);
                    break;
                case RowKind::Adult:
                case RowKind::AnnualModule:
                    recomputeAdult(ctx, codes, r);
                    break;
            }
        }
    }
    dateCMembers(rows, student);
}

QDate latestGroupDate(const reg::RegisterRowList& rows, const QString& student,
                      const QStringList& group) {
    QDate latest;
    for (const reg::RegisterRow& r : rows) {
        if (r.studentDocument() != student || !inGroup(r, group)) continue;
        const QDate d = cellDate(r, m::ExamDate);
        if (d.isValid() && (!latest.isValid() || d > latest)) latest = d;
    }
    return latest;
}

QDate approvalDateToWrite(const SecondaryContext& ctx, const reg::RegisterRow& row,
                          const QDate& groupDate) {
    const RowKind kind = rowKind(row);
    if (kind == RowKind::Letter)
        return isLetterLevel(ctx, row.text(m::Final)) ? ctx.level.yearEnd : groupDate;
    // Adult and annual-module rows are dated by their final average, whatever special code
    // gives their definitive (secondaryColumns drops the date of a failing final).
    if (kind == RowKind::Adult || kind == RowKind::AnnualModule) return groupDate;
    if (!base::isBlank(row.text(m::BookAndFolio)) && !row.text(m::BookAndFolio).isEmpty())
        return groupDate;
    Decimal def = row.number(m::DefinitiveNumber);
    // Form B keeps its marks in tenths.
    if (ctx.form == u'B' && kind == RowKind::Numeric) def = def / Decimal(10);
    if (isSchool(ctx, kFailDropsDate) && def < ctx.grading.passMark) return QDate();
    static const QList<int> kApprovedCodes{99, 93, 91, 90};
    const bool dated =
        def > Decimal() && (def <= Decimal(10) ||
                            (def == def.truncated(0) && kApprovedCodes.contains(int(def.toInt()))));
    return dated ? groupDate : QDate();
}

QList<ColumnValue> secondaryColumns(const SecondaryContext& ctx, const reg::RegisterRow& row,
                                    const QDate& date) {
    QList<ColumnValue> out;
    const RowKind kind = rowKind(row);
    for (std::span<const ColumnFrom> table : columnTables(ctx, kind))
        for (const ColumnFrom& c : table)
            out << ColumnValue{QString::fromLatin1(c.column), valueOf(row, c)};
    if (kind == RowKind::Numeric || kind == RowKind::Module || ctx.form == u'R') {
        out << ColumnValue{QStringLiteral("FECHAEXA"), Value::date(date)};
        return out;
    }
    if (kind == RowKind::Adult || kind == RowKind::AnnualModule) {
        const Decimal f = tableNumber(row, m::Final);
        const bool passes = f >= ctx.grading.passMark && f != Decimal(98);
        out << ColumnValue{QStringLiteral("DEFINITIVA"),
                           Value::number(passes ? row.number(m::DefinitiveNumber) : Decimal())};
        out << ColumnValue{QStringLiteral("FECHAEXA"), Value::date(passes ? date : QDate())};
    }
    return out;
}

bool unchangedSinceLoad(const SecondaryContext& ctx, const reg::RegisterRow& loaded,
                        const reg::Record& stored) {
    // Every column the save writes back from the grid; the definitive is derived.
    for (std::span<const ColumnFrom> table : columnTables(ctx, rowKind(loaded)))
        for (const ColumnFrom& c : table) {
            const QString column = QString::fromLatin1(c.column);
            if (column == u"DEFINITIVA") continue;
            if (!sameAsLoaded(valueOf(loaded, c), stored.value(column.toLower()))) return false;
        }
    return true;
}

std::array<bool, 3> stagesFilled(const reg::RegisterRow& row) {
    std::array<bool, 3> f{};
    const auto notDashes = [&](std::initializer_list<int> cells) {
        return std::any_of(cells.begin(), cells.end(), [&](int c) {
            return row.text(c).trimmed() != kDashes && !row.text(c).trimmed().isEmpty();
        });
    };
    switch (rowKind(row)) {
        case RowKind::Numeric:
        case RowKind::Module: {
            const auto marked = [&](int first, int conduct) {
                for (int c = first; c < first + 6; ++c)
                    if (!tableNumber(row, c).isZero()) return true;
                return grading::isSpecialGrade(row.text(conduct));
            };
            f = {marked(m::Mark1_1, m::Conduct1), marked(m::Mark2_1, m::Conduct2),
                 marked(m::Mark3_1, m::Conduct3)};
            break;
        }
        case RowKind::Letter:
            f = {notDashes({m::Mark1_1, m::Mark1_2, m::Mark1_3, m::Period1}),
                 notDashes({m::Mark2_1, m::Mark2_2, m::Mark2_3, m::Period2}),
                 notDashes({m::Mark3_1, m::Mark3_2, m::Mark3_3, m::Period3, m::Final})};
            break;
        case RowKind::Adult:
        case RowKind::AnnualModule:
            f[0] =
                notDashes({m::Mark1_1, m::Mark1_2, m::Mark1_3, m::Mark2_1, m::Mark2_2, m::Mark2_3,
                           m::Mark3_1, m::Mark3_2, m::Mark3_3, m::Final, m::Mark1_4, m::Mark1_5,
                           m::Mark1_6, m::Mark2_4, m::Mark2_5, m::Mark2_6, m::Mark3_4, m::Mark3_5});
            break;
    }
    return f;
}

QString transcriptNumbers(Decimal colloquium) {
    return QStringLiteral("  ") + grading::averageText(colloquium) + QStringLiteral("   ");
}

}  // namespace gradeentry
