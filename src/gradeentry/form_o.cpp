/*
 * Works out what saving a form O entry will write, without writing it: planFormOSave takes the
 * grid's rows and the dialog's values and returns a plan of row writes, shared texts and a group
 * step. completeFormOLoad goes the other way, filling the dialog's flags and marks from a row.
 * FormOCells lets both levels share this code by mapping each role to a cell of the level. The
 * plan is built on copies, so the rows passed in stay as loaded and supply the "before" side of
 * the student's own writes.
 */
#include "gradeentry/form_o.h"

#include "base/text.h"
#include "gradeentry/scales.h"
#include "grading/context.h"
#include "grading/marks.h"

#include <QSet>
#include <utility>

namespace gradeentry {

namespace {

namespace P = reg::primario;
namespace M = reg::medio;
using base::Value;

// Filled by position, so this table and the secondary one must both follow the order in which
// FormOCells declares its members.
const FormOCells kPrimaryCells{
    P::Traits1,       P::Traits2,       P::Traits3,       P::Traits4,       P::Traits5,
    P::Traits1Stage2, P::Traits2Stage2, P::Traits3Stage2, P::Traits4Stage2, P::Traits5Stage2,
    P::Ppi1,          P::PpiText1,      P::Ppi2,          P::PpiText2,      P::Synthesis};
const FormOCells kSecondaryCells{
    M::Traits1,       M::Traits2,       M::Traits3,       M::Traits4,       M::Traits5,
    M::Traits1Stage2, M::Traits2Stage2, M::Traits3Stage2, M::Traits4Stage2, M::Traits5Stage2,
    M::Ppi1,          M::PpiText1,      M::Ppi2,          M::PpiText2,      M::Synthesis};

// The narrative cells in the order of kNarrativeSlots.
QList<int> narrativeCells(const FormOCells& c) {
    // First stage, then second, five texts each. firstBlankedField returns an index into this
    // order and blankFieldQuestion names the field by the same index, so the three must be
    // reordered together.
    return {c.contents1, c.worked1, c.achieved1, c.progress1, c.pending1,
            c.contents2, c.worked2, c.achieved2, c.progress2, c.pending2};
}

// The columns of the texts and plans, with the cells they come from.
struct TextColumn {
    const char* column;
    // A pointer to member rather than a cell number, so one table serves both levels once
    // formOCells has picked the cells.
    int FormOCells::*cell;
    // Set for the plan switches, which are read with logical() and written as logical values
    // instead of text.
    bool logical = false;
};
// groupColumns looks these columns up by name. A name in kGroupTextColumns with no match here
// would add nothing and raise no error.
const TextColumn kTextColumns[] = {
    {"rasgos_1", &FormOCells::contents1},   {"rasgos_2", &FormOCells::worked1},
    {"rasgos_3", &FormOCells::achieved1},   {"rasgos_4", &FormOCells::progress1},
    {"rasgos_5", &FormOCells::pending1},    {"rasgos_1pe", &FormOCells::contents2},
    {"rasgos_2pe", &FormOCells::worked2},   {"rasgos_3pe", &FormOCells::achieved2},
    {"rasgos_4pe", &FormOCells::progress2}, {"rasgos_5pe", &FormOCells::pending2},
    {"ppi_1", &FormOCells::ppi1, true},     {"ppi_texto_1", &FormOCells::ppiText1},
    {"ppi_2", &FormOCells::ppi2, true},     {"ppi_texto_2", &FormOCells::ppiText2},
    {"sintesis", &FormOCells::synthesis},
};
// What the group step writes of them: the achieved, in-progress and pending texts and the plans.
const char* const kGroupTextColumns[] = {"rasgos_3",   "rasgos_4",    "rasgos_5", "rasgos_3pe",
                                         "rasgos_4pe", "rasgos_5pe",  "ppi_1",    "ppi_texto_1",
                                         "ppi_2",      "ppi_texto_2", "sintesis"};

// Trimmed, so a text that differs from the stored one only by outer blanks does not count as
// changed.
QString slotText(const GradeEntryValues& v, int n) {
    return base::trim(v.at(n).text);
}

// Blank and "--" both mean off; any other text, such as the "EP" that ownRow stores, means on.
bool flagCell(const QString& text) {
    return !base::isBlank(text) && text != u"--";
}

// The index counts from 1. In a list of three, 3 gives the last entry, while 0 (nothing selected)
// or 4 keeps the stored text.
QString entryOr(const QStringList& list, int index, const QString& kept) {
    return index > 0 && index <= list.size() ? list.at(index - 1) : kept;
}

base::Decimal valuation(const GradeEntryValues& v, int slot) {
    return base::val(base::trim(v.at(slot).text));
}

void addColumn(QList<ColumnValue>& out, const QString& column, const Value& value) {
    out << ColumnValue{column, value};
}

// The mark columns of a primary row, with their cells.
const std::pair<const char*, int> kPrimaryMarks[] = {
    {"e_1", P::Mark1}, {"e_2", P::Mark2}, {"definitiva", P::Definitive}};

// The marks of a primary row: what the cells show (a mark never given shows "--") or, as
// loaded, what the table held.
QList<ColumnValue> primaryMarks(const reg::RegisterRow& r, bool asLoaded) {
    QList<ColumnValue> out;
    for (const auto& [column, cell] : kPrimaryMarks)
        addColumn(out, column, asLoaded ? r.tableValue(cell) : Value::text(r.text(cell)));
    return out;
}

// Another student's primary row of the grid: its own marks as it shows them, checked against
// what the grid loaded; the row then keeps them as what the table holds.
RowWrite otherStudentMarks(int index, reg::RegisterRow& r) {
    // Built before the loop below, which replaces the loaded values that the second list is taken
    // from.
    const RowWrite w{index, r.rowId(), primaryMarks(r, false), primaryMarks(r, true)};
    for (const auto& mark : kPrimaryMarks) {
        const Value shown = r.cell(mark.second);
        r.setShown(mark.second, shown, shown);
    }
    return w;
}

// The columns a row of the edited student writes, from its cells.
QList<ColumnValue> ownColumns(const FormOInput& in, const reg::RegisterRow& r) {
    // Which columns come out, and in what order, depends on the level and school and not on the
    // row. The lists made from the row before and after the save therefore match entry by entry.
    const FormOCells& c = formOCells(in.level);
    QList<ColumnValue> out;
    if (in.level == u'P') {
        out << primaryMarks(r, false);
    } else if (entersValuations(in.school)) {
        // Read as table numbers, so the "before" list holds the stored valuations and not what the
        // grid computes.
        const base::Decimal final = tableNumber(r, M::DefinitiveNumber);
        addColumn(out, "e1_1", Value::number(tableNumber(r, M::Mark1_1)));
        addColumn(out, "e2_1", Value::number(tableNumber(r, M::Mark2_1)));
        addColumn(out, "definitiva", Value::number(final));
        // With a pass mark of 6, a final of 7 gets the year-end date and a 5 gets a null date. The
        // test against 0 keeps a zero final from passing if the pass mark itself is 0.
        addColumn(out, "fechaexa",
                  Value::date(final >= in.passMark && final > 0 ? in.yearEnd : QDate()));
    }
    for (const TextColumn& t : kTextColumns)
        addColumn(
            out, t.column,
            t.logical ? Value::logical(r.logical(c.*t.cell)) : Value::text(r.text(c.*t.cell)));
    if (in.level == u'M') {
        addColumn(out, "conduc_3", Value::text(r.text(M::Conduct3)));
        addColumn(out, "conduc_1", Value::text(r.text(M::Conduct1)));
        addColumn(out, "conduc_2", Value::text(r.text(M::Conduct2)));
    }
    return out;
}

// An absent text leaves its cell alone; a present but empty one clears it, so emptying a text is
// shared like any other change.
void setSharedCells(const FormOCells& c, const SharedTexts& t, reg::RegisterRow& r) {
    if (t.contents1) r.setText(c.contents1, *t.contents1);
    if (t.worked1) r.setText(c.worked1, *t.worked1);
    if (t.contents2) r.setText(c.contents2, *t.contents2);
    if (t.worked2) r.setText(c.worked2, *t.worked2);
}

// A row of the edited student after the save.
reg::RegisterRow ownRow(const FormOInput& in, const GradeEntryValues& v, bool only,
                        const SharedTexts& shared, reg::RegisterRow r) {
    // The row arrives by value, so the caller still has the old one to build the "before" columns
    // from.
    const FormOCells& c = formOCells(in.level);
    if (in.level == u'P') {
        r.setText(P::Mark1, entryOr(v.scale, v.selectionAt(1), r.text(P::Mark1)));
        r.setText(P::Mark2, entryOr(v.scale, v.selectionAt(2), r.text(P::Mark2)));
        // "EP" records that the save was for this student alone; completeFormOLoad reads it back
        // into flag 20.
        r.setText(P::Mark3, only ? QStringLiteral("EP") : QStringLiteral("--"));
        r.setText(P::Definitive, entryOr(v.scale, v.selectionAt(3), r.text(P::Definitive)));
    } else {
        r.setText(M::Conduct1, entryOr(v.codes, v.selectionAt(1), r.text(M::Conduct1)));
        r.setText(M::Conduct2, entryOr(v.codes, v.selectionAt(2), r.text(M::Conduct2)));
        if (entersValuations(in.school)) {
            const base::Decimal final = valuation(v, 26);
            const base::Decimal first = valuation(v, 1);
            r.changeShown(M::Mark1_1, Value::text(grading::markText(first)), Value::number(first));
            // The typed final doubles as the stage-2 mark. Slot 7, which shows that mark, is not
            // read on saving.
            r.changeShown(M::Mark2_1, Value::text(grading::markText(final)), Value::number(final));
            r.setText(M::Definitive, grading::markText(final));
            r.setShown(M::DefinitiveNumber, Value::number(final), Value::number(final));
        }
        r.setText(M::Conduct3, only ? QStringLiteral("EP") : QStringLiteral("--"));
    }
    r.setText(c.achieved1, slotText(v, 23));
    r.setText(c.progress1, slotText(v, 33));
    r.setText(c.pending1, slotText(v, 34));
    r.setText(c.achieved2, slotText(v, 30));
    r.setText(c.progress2, slotText(v, 35));
    r.setText(c.pending2, slotText(v, 36));
    r.setLogical(c.ppi1, v.at(37).flag);
    r.setText(c.ppiText1, slotText(v, 38));
    r.setLogical(c.ppi2, v.at(39).flag);
    r.setText(c.ppiText2, slotText(v, 40));
    r.setText(c.synthesis, slotText(v, 41));
    // Contents and worked learning are set only if changed, unlike the texts above, which are
    // rewritten from the dialog each time.
    setSharedCells(c, shared, r);
    r.setChanged(true);
    return r;
}

// The columns of the group step: the edited student's rows of the other subjects of the area.
QList<ColumnValue> groupColumns(const FormOInput& in, const GradeEntryValues& v,
                                const reg::RegisterRow& edited, const SharedTexts& shared) {
    QList<ColumnValue> out;
    const QList<ColumnValue> own = ownColumns(in, edited);
    // Copies a column with the value the edited row is about to write, so the other subjects
    // receive the same one.
    const auto take = [&](const QString& column) {
        for (const ColumnValue& c : own)
            if (c.column == column) out << c;
    };
    if (in.level == u'P') {
        take("e_1");
        take("e_2");
        take("definitiva");
    } else {
        const base::Decimal final = valuation(v, 26);
        const bool passes = final >= in.passMark && final > 0;
        if (entersValuations(in.school)) {
            addColumn(out, "e1_1", Value::number(valuation(v, 1)));
            addColumn(out, "e2_1", Value::number(final));
            // A failing final goes to the group as 0 although the stage mark keeps it. With a pass
            // mark of 6, a 5 gives e2_1 = 5 and definitiva = 0, while the edited student's own
            // rows write definitiva = 5.
            addColumn(out, "definitiva", Value::number(passes ? final : base::Decimal()));
        }
        // Outside the valuation schools too, where slot 26 holds the average put there on loading.
        addColumn(out, "fechaexa", Value::date(passes ? in.yearEnd : QDate()));
        // A conduct of "--" is left out, so the other subjects keep the one they have.
        for (const int cell : {int(M::Conduct1), int(M::Conduct2)})
            if (edited.text(cell) != u"--")
                addColumn(out, cell == M::Conduct1 ? "conduc_1" : "conduc_2",
                          Value::text(edited.text(cell)));
    }
    for (const char* column : kGroupTextColumns) take(column);
    // Paired by index with kSharedColumns, so both must keep this order.
    const std::optional<QString>* texts[4] = {&shared.contents1, &shared.worked1, &shared.contents2,
                                              &shared.worked2};
    for (int k = 0; k < 4; ++k)
        if (*texts[k]) take(kSharedColumns[k][0]);
    return out;
}

}  // namespace

// The whole code is compared as text, leading zeros included: "66" would not match "0066".
bool entersValuations(const QString& school) {
    return school == u"0066" || school == u"0071" || school == u"0095";
}

// Any level other than 'P' gets the secondary cells.
const FormOCells& formOCells(QChar level) {
    return level == u'P' ? kPrimaryCells : kSecondaryCells;
}

QString blankFieldQuestion(int position) {
    static const char* const names[10] = {
        "los Contenidos de la Primer Etapa",
        "los Aprendizajes de la Primer Etapa",
        "los Aprendizajes Logrados de la Primer Etapa",
        "los Aprendizajes En Proceso de la Primer Etapa",
        "los Aprendizajes Pendientes de la Primer Etapa",
        "los Contenidos de la Segunda Etapa",
        "los Aprendizajes de la Segunda Etapa",
        "los Aprendizajes Logrados de la Segunda Etapa",
        "los Aprendizajes En Proceso de la Segunda Etapa",
        "los Aprendizajes Pendientes de la Segunda Etapa",
    };
    // The position must be from 0 to 9, as firstBlankedField returns it.
    return QStringLiteral("Está poniendo en BLANCO ") + QString::fromUtf8(names[position]) +
           QStringLiteral(
               " y su contenido anterior no lo estaba, está seguro de realizar esta operación?");
}

QString thisStudentOnlyQuestion() {
    return QStringLiteral(
        "Está REALMENTE SEGURO que va a grabar la modificación realizada SOLO A ESTE ALUMNO y "
        "ASIGNATURA?");
}

QString sharedTextsQuestion(int students, int subjects) {
    return QStringLiteral(
               "Los Contenidos y Aprendizajes modificados se grabarán también a %1 alumno(s) "
               "del curso en %2 asignatura(s). ¿Desea grabarlos a todos? (No: se graba solamente "
               "este alumno)")
        .arg(students)
        .arg(subjects);
}

std::optional<int> firstBlankedField(QChar level, const reg::RegisterRow& row,
                                     const GradeEntryValues& values) {
    // Looks at the texts as typed. An emptied achieved text is reported even when planFormOSave
    // would later fill it from a changed worked learning.
    const QList<int> cells = narrativeCells(formOCells(level));
    for (int i = 0; i < 10; ++i)
        if (!base::isBlank(row.text(cells[i])) && base::isBlank(values.at(kNarrativeSlots[i]).text))
            return i;
    return std::nullopt;
}

void completeFormOLoad(QChar level, const QString& school, QChar courseForm,
                       const reg::RegisterRow& row, GradeEntryValues& v) {
    if (level == u'P') {
        v.at(20).flag = flagCell(row.text(P::Mark3));
        v.at(37).flag = row.logical(P::Ppi1);
        v.at(39).flag = row.logical(P::Ppi2);
        return;
    }
    v.at(20).flag = flagCell(row.text(M::Conduct3));
    v.at(37).flag = row.logical(M::Ppi1);
    v.at(39).flag = row.logical(M::Ppi2);
    // The grid's figure, kept for schools whose marks are computed; the valuation schools replace
    // it below.
    base::Decimal final = row.number(M::DefinitiveNumber);
    if (entersValuations(school)) {
        // The valuations are typed over what the table holds, not over what the grid computes.
        final = tableNumber(row, M::DefinitiveNumber);
        const auto whole = [](base::Decimal d) {
            // A zero mark is shown as an empty field instead of a 0.
            return d.isZero() ? QString() : base::trim(grading::markText(d));
        };
        v.at(1).text = whole(tableNumber(row, M::Mark1_1));
        // The stage-2 valuation is only shown, with two decimals.
        v.at(7).text = base::str(tableNumber(row, M::Mark2_1), 5, 2);
        v.at(26).text = whole(final);
    } else if (courseForm == u'C') {
        grading::GradingContext ctx;
        ctx.school = school;
        QList<base::Decimal> stage1, stage2;
        // Steps through six marks per stage by adding k to the first cell, so the six cells of a
        // stage must stay consecutive.
        for (int k = 0; k < 6; ++k) {
            stage1 << base::val(row.text(M::Mark1_1 + k));
            stage2 << base::val(row.text(M::Mark2_1 + k));
        }
        v.at(1).text = grading::SACAPROME(ctx, 1, stage1);
        v.at(7).text = grading::SACAPROME(ctx, 2, stage2);
        v.at(26).text = grading::averageText(final);
    } else {
        // Other course forms have no separate stage averages here, so the final stands in all
        // three fields.
        v.at(1).text = v.at(7).text = v.at(26).text = grading::averageText(final);
    }
    v.at(26).number = final;
}

bool thisStudentOnly(const GradeEntryValues& values) {
    return values.at(20).flag;
}

bool markedNo(const reg::RegisterRow& row) {
    // A "NO" in either stage is enough; planFormOSave then leaves the row out unless it is the
    // edited one.
    return row.text(M::Conduct1) == u"NO" || row.text(M::Conduct2) == u"NO";
}

SharedTexts changedTexts(QChar level, const reg::RegisterRow& edited, const GradeEntryValues& v) {
    const FormOCells& c = formOCells(level);
    SharedTexts t;
    const auto changed = [&](int cell, int slot, std::optional<QString>& out) {
        // Set even when the new text is empty, which tells "cleared" from "not changed".
        if (base::trim(edited.text(cell)) != slotText(v, slot)) out = slotText(v, slot);
    };
    changed(c.contents1, 21, t.contents1);
    changed(c.worked1, 22, t.worked1);
    changed(c.contents2, 28, t.contents2);
    changed(c.worked2, 29, t.worked2);
    return t;
}

void applySharedTexts(QChar level, const SharedTexts& t, reg::RegisterRow& row) {
    const FormOCells& c = formOCells(level);
    const auto worked = [&row](int workedCell, int achievedCell, const QString& text) {
        // The achieved text follows the worked one while it is empty or still a copy of it. With
        // both at "A" and a new text "B", both become "B"; an achieved text "C" typed separately
        // stays.
        const QString achieved = base::trim(row.text(achievedCell));
        if (achieved.isEmpty() || achieved == base::trim(row.text(workedCell)))
            row.setText(achievedCell, text);
        // Must come after the comparison above, which needs the old worked text.
        row.setText(workedCell, text);
    };
    if (t.contents1) row.setText(c.contents1, *t.contents1);
    if (t.worked1) worked(c.worked1, c.achieved1, *t.worked1);
    if (t.contents2) row.setText(c.contents2, *t.contents2);
    if (t.worked2) worked(c.worked2, c.achieved2, *t.worked2);
}

FormOPlan planFormOSave(const FormOInput& in, const GradeEntryValues& values) {
    FormOPlan plan;
    plan.values = values;
    GradeEntryValues& v = plan.values;
    // An individual plan switched off keeps no text.
    if (!v.at(37).flag) v.at(38).text.clear();
    if (!v.at(39).flag) v.at(40).text.clear();
    const reg::RegisterRowList& rows = *in.rows;
    const reg::RegisterRow& edited = rows[in.index];
    const bool only = thisStudentOnly(v);
    // Compared with the edited row as loaded, before any row of the plan changes.
    const SharedTexts shared = changedTexts(in.level, edited, v);
    // The worked learning is offered as the achieved learning when none was typed.
    if (shared.worked1 && base::isBlank(v.at(23).text)) v.at(23).text = *shared.worked1;
    if (shared.worked2 && base::isBlank(v.at(30).text)) v.at(30).text = *shared.worked2;

    const QString student = edited.studentDocument();
    const QString subject = edited.subjectKey();
    plan.rows = rows;
    // Other students get texts only if the save is not for this student alone, covers everyone and
    // changed at least one shared text.
    const bool toOthers = !only && in.everyone && shared.any();
    for (int i = 0; i < rows.size(); ++i) {
        const reg::RegisterRow& r = rows[i];
        // The edited subject must belong to the group too, or its own row is skipped here and
        // nothing is planned for it.
        if (!in.group.contains(r.subjectKey())) continue;
        const bool own = r.studentDocument() == student;
        // A save for this student alone leaves just the rows of the same student and subject.
        if (only && !(own && r.subjectKey() == subject)) continue;
        if (in.level == u'M' && i != in.index && markedNo(r)) continue;
        if (own) {
            // The "NO" test is repeated on the result because ownRow copies the dialog's conduct
            // onto the student's other subjects and can turn them into "NO".
            const reg::RegisterRow after = ownRow(in, v, only, shared, r);
            // A row of another subject that the student did not opt for is left alone.
            if (in.level == u'M' && i != in.index && markedNo(after)) continue;
            // The "before" columns come from r, the untouched input row, and not from plan.rows.
            plan.own << RowWrite{i, r.rowId(), ownColumns(in, after), ownColumns(in, r)};
            plan.rows[i] = after;
            continue;
        }
        // Other students who are still in the course, when the save is not kept to this one.
        if (!in.everyone || base::substr(base::padRight(r.cursado(), 3), 3, 1) != u" ") continue;
        // Primary marks of the other students are planned even when no shared text changed, hence
        // its place before the toOthers test.
        if (in.level == u'P') plan.others << otherStudentMarks(i, plan.rows[i]);
        if (!toOthers) continue;
        applySharedTexts(in.level, shared, plan.rows[i]);
        plan.rows[i].setChanged(true);
        plan.otherRows << i;
        // Secondary rows are passed on by id; for primary, courseFanOut is set instead.
        if (in.level == u'M') plan.sharedRowIds << r.rowId();
    }
    const reg::RegisterRow& after = plan.rows[in.index];
    // With one subject in the group the student's own row already covers everything. A secondary
    // row that ends up "NO" does not spread its values to the rest of the area.
    plan.groupStep = !only && in.group.size() > 1 && (in.level == u'P' || !markedNo(after));
    if (plan.groupStep) plan.groupColumns = groupColumns(in, v, after, shared);
    plan.conductInGroup = in.level == u'M';
    if (toOthers) plan.shared = shared;
    plan.courseFanOut = toOthers && in.level == u'P';
    return plan;
}

}  // namespace gradeentry
