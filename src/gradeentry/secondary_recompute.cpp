/*
 * Brings the register rows up to date after the dialog's values are in. recomputeSecondary puts
 * the values into the edited subject or its whole group, builds the student's table of areas and
 * modules, runs the grading rules over the student's rows and finally dates the C members. That
 * order matters, because each step reads what the one before has written. Forms R and D skip the
 * rules there; recomputeFinal works out their final from the dialog's slots instead.
 */
#include "gradeentry/secondary_recompute.h"

#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/secondary_cells.h"
#include "grading/dialog_averages.h"
#include "grading/marks.h"
#include "register/register_rows.h"

// The edited student's rows computed again with the grading rules once the dialog's values are
// in, and the final of forms R and D computed again from the dialog's marks.
namespace gradeentry {

using namespace secondary;

namespace {

// Reads six neighbouring cells from `first`, so a stage's marks must stay consecutive in the
// register.
grading::PeriodMarks marksOf(const reg::RegisterRow& row, int first) {
    grading::PeriodMarks p;
    for (int i = 0; i < 6; ++i) p[size_t(i)] = tableNumber(row, first + i);
    return p;
}

grading::AreaModuleMember memberOf(const reg::RegisterRow& row) {
    // Padding to four characters keeps at(0) and mid(1, 3) within a short tag. "A012" gives type A
    // and parent "L012".
    const QString tag = base::padRight(row.text(m::AreaOrModule), 4);
    grading::AreaModuleMember a;
    a.parent = QStringLiteral("L") + tag.mid(1, 3);
    a.type = tag.at(0);
    a.conduct[0] = row.text(m::Conduct1);
    a.decemberExam = tableNumber(row, m::DecemberExam);
    a.februaryExam = tableNumber(row, m::FebruaryExam);
    a.examDate = row.text(m::ExamDate);
    // These three types bring the marks of all stages; the rest count with their module mark and
    // first conduct only.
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
    // The definitive as it is before the recompute, so this input must be built before
    // recomputeNumeric overwrites the cell.
    in.storedDefinitive = row.number(m::DefinitiveNumber);
    in.table = table;
    in.level = ctx.level;
    in.student = row.studentDocument();
    return in;
}

// Only these two kinds can pass an approval date on to their row in recomputeNumeric.
bool hasDate(const grading::SubjectMarkSummary& s) {
    return s.kind == grading::SubjectMarkSummary::AreaHead ||
           s.kind == grading::SubjectMarkSummary::Aggregate;
}

void recomputeNumeric(const SecondaryContext& ctx, const grading::AreaModuleTable& table,
                      reg::RegisterRow& row) {
    const grading::SubjectMarkSummary s =
        grading::FUNPROME(ctx.grading, markInput(ctx, row, table), ctx.absences);
    const Decimal def = s.definitive();
    // Clears the old date before the summary's date is looked at below; done afterwards, it would
    // wipe a date just set.
    if (def.isZero() || def == Decimal(98)) row.setText(m::ExamDate, emptyDateText());
    const bool twelve = hasDate(s);
    const bool module = s.kind == grading::SubjectMarkSummary::Module;
    // The comparisons must run while the row still has its old cells; the new texts and definitive
    // are set at the end.
    const bool defDiffers = row.number(m::DefinitiveNumber) != def;
    // The table holds another definitive than the rules give now (a module of an area failed
    // since, or the row was never written): the row is written, so that what the grid shows and
    // prints is what the table holds.
    const bool storedDiffers = row.tableValue(m::DefinitiveNumber).toNumber() != def;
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
        // Form B rows are written at each recompute, with no comparison.
        case u'B':
            changed = true;
            break;
        default:
            changed = twelve && (module ? defDiffers : periodsDiffer(2));
    }
    if (changed || storedDiffers) row.setChanged(true);
    if (twelve) {
        const QDate d = base::textToDate(s.approvalDate);
        // The summary's date is taken only when the row has none or an earlier one, so a later
        // date in the row survives.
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

// A special code in the first conduct cell decides the definitive by itself, and the final is then
// not looked at. Otherwise a final that reaches the pass mark becomes the definitive, and a lower
// or empty one gives "--.--" and 0.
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
    // The indexes are gathered first because no member can be dated until all have been seen.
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
    // When all have a definitive but none a valid date, `latest` is invalid and gives the same
    // empty date text.
    for (int i : members)
        rows[i].setText(m::ExamDate, all ? base::dateToText(latest) : emptyDateText());
}

}  // namespace

void recomputeFinal(const SecondaryContext& ctx, GradeEntryValues& values) {
    if (ctx.form != u'R' && ctx.form != u'D') return;
    grading::GradeEntryValues g;
    for (int s = 1; s <= kSlots; ++s) {
        // For form D, slots 1 to 28 carry the position chosen in the list, which is why the scale
        // goes along to the calculation; the other slots carry numbers.
        const Slot& slot = values.at(s);
        g[s] = ctx.form == u'D' && s >= 1 && s <= 28 ? Value::number(slot.index)
                                                     : Value::number(slot.number);
    }
    // The calculation expects dialog controls to act on. There are none here, so both callbacks do
    // nothing.
    const grading::GradeEntryControls none{[](int) {}, [](int, bool) {}};
    if (ctx.form == u'R') {
        grading::CALCULAPROMEDIO(ctx.grading, none, g, ctx.level);
    } else {
        const QStringList scale = values.scale.isEmpty() ? grading::formDScale() : values.scale;
        grading::CALCULAPROMEDIO_A(ctx.grading, none, g, ctx.level, scale);
    }
    // Of the calculated values only the final in slot 29 and the date in slot 31 go back to the
    // dialog's values.
    values.at(29).number = g.number(29);
    values.at(31).date =
        approvalDateKept(values.at(31).date, g[31].toDate(), ctx.yearStart, ctx.level.yearEnd);
}

// A typed date is kept when it lies within the year, both ends included; outside it the computed
// one replaces it. An invalid bound is not tested. With no computed date the result is empty, even
// if a date was typed.
QDate approvalDateKept(const QDate& typed, const QDate& computed, const QDate& start,
                       const QDate& end) {
    if (!computed.isValid()) return QDate();
    const bool inYear =
        typed.isValid() && (!start.isValid() || typed >= start) && (!end.isValid() || typed <= end);
    return inYear ? typed : computed;
}

// The year is part of the match, as a student can have the same subject in more than one year.
// Gives the first match, or -1.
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

void recomputeSecondary(const SecondaryContext& ctx, const GradeEntryValues& values,
                        const QStringList& group, reg::RegisterRowList& rows, int edited) {
    reg::RegisterRow& row = rows[edited];
    // Set whatever the recompute finds, so the edited row is written even if its averages stay the
    // same.
    row.setChanged(true);
    const QString student = row.studentDocument();
    const int year = row.number(m::Year).toInt();
    const QStringList subjects = group.isEmpty() ? QStringList{row.subjectKey()} : group;
    for (const QString& subject : subjects) {
        // The edited row is taken by its index, since a search would stop at the first match.
        // Group subjects the student has no row for give -1 and are skipped.
        const int i =
            subject == row.subjectKey() ? edited : findStudentRow(rows, student, subject, year);
        if (i >= 0) applyValues(ctx, values, rows[i]);
    }
    if (ctx.form != u'R' && ctx.form != u'D') {
        // The student's area and module table, then the student's rows.
        grading::AreaModuleTable table;
        // The table has to be complete before the loop below, as each numeric or module row hands
        // all of it to the rules.
        for (const reg::RegisterRow& r : rows)
            if (r.studentDocument() == student && !base::isBlank(r.text(m::AreaOrModule)) &&
                !r.text(m::AreaOrModule).isEmpty())
                table << memberOf(r);
        const QList<SpecialCode> codes = specialCodeTable(ctx.form);
        for (reg::RegisterRow& r : rows) {
            // All the student's rows are computed again, not just the edited one, because a
            // module's mark can change the result of its area.
            if (r.studentDocument() != student) continue;
            switch (rowKind(r)) {
                case RowKind::Numeric:
                case RowKind::Module:
                    recomputeNumeric(ctx, table, r);
                    break;
                case RowKind::Letter:
                    r.setText(m::Definitive, r.text(m::Final));
                    // A letter row always gets 99 as its number, even when its final is "--".
                    r.setNumber(m::DefinitiveNumber, 99);
                    break;
                case RowKind::Adult:
                case RowKind::AnnualModule:
                    recomputeAdult(ctx, codes, r);
                    break;
            }
        }
    }
    // Comes last because it reads the definitives and dates set above; it runs for forms R and D
    // too.
    dateCMembers(rows, student);
}

}  // namespace gradeentry
