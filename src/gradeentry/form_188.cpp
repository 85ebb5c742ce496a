// Forms R and D: eight evaluations with their recoveries and two integrating days (R), or per
// stage four disciplinary marks and an area mark with their E.A.P. recoveries (D). Both show the
// final average and approval date worked out again after every change.
#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/level_m_dialogs.h"
#include "gradeentry/scales.h"
#include "gradeentry/secondary_recompute.h"
#include "grading/dialog_averages.h"
#include "platform/gui/gui.h"

#include <map>
#include <memory>

namespace gradeentry {

namespace {

using gui::Kind;
namespace m = reg::medio;

using typed::kAverage;
using typed::kDate;
using typed::kMark;

// Form R: slot <- cell, the marks of the eight evaluations (mark, first and second recovery)
// and the two integrating days with their recoveries.
const std::pair<int, int> kFormRCells[] = {
    {1, m::Mark1_1},  {2, m::Mark1_2},  {3, m::Mark1_3},  {4, m::Mark1_4},  {5, m::Mark1_5},
    {6, m::Mark1_6},  {7, m::Mark2_1},  {8, m::Mark2_2},  {9, m::Mark2_3},  {10, m::Mark2_4},
    {11, m::Mark2_5}, {12, m::Mark2_6}, {13, m::Mark3_1}, {14, m::Mark3_2}, {15, m::Mark3_3},
    {16, m::Mark3_4}, {17, m::Mark3_5}, {18, m::Mark3_6}, {19, m::Mark_1},  {20, m::Mark_2},
    {21, m::Mark_3},  {22, m::Mark_4},  {23, m::Mark_5},  {24, m::Mark_6},  {25, m::Mark_7},
    {26, m::Mark_8},  {27, m::Mark_9},  {28, m::Mark_10},
};

// Form D: slot <- cell, the form-D scale index of each mark and recovery.
const std::pair<int, int> kFormDCells[] = {
    {1, m::Mark1_1}, {2, m::Mark1_2}, {3, m::Mark1_3}, {4, m::Mark1_4},  {5, m::Mark1_5},
    {19, m::Mark_1}, {20, m::Mark_2}, {21, m::Mark_3}, {22, m::Mark_4},  {23, m::Mark_5},
    {7, m::Mark2_1}, {8, m::Mark2_2}, {9, m::Mark2_3}, {10, m::Mark2_4}, {11, m::Mark2_5},
    {24, m::Mark_6}, {25, m::Mark_7}, {26, m::Mark_8}, {27, m::Mark_9},  {28, m::Mark_10},
};

// Form R: each mark field and the recoveries it opens (first, second; 0 for none).
struct RecoveryChain {
    // These are control ids, not slots; slotOf turns an id into its slot when a recovery has to be
    // emptied.
    int mark;
    int first;
    int second;
};
// The two integrating days, 401 and 403, have one recovery each. Their 0 is no control, so second
// is tested before it is used; first is used untested and must be a real id in each entry.
constexpr RecoveryChain kChains[] = {
    {101, 201, 301}, {102, 202, 302}, {103, 203, 303}, {104, 204, 304}, {105, 205, 305},
    {106, 206, 306}, {107, 207, 307}, {108, 208, 308}, {401, 402, 0},   {403, 404, 0},
};

// Form D: each mark list and its E.A.P. list.
constexpr std::pair<int, int> kDPairs[] = {
    {101, 106}, {102, 107}, {103, 108}, {104, 109}, {105, 110},
    {201, 206}, {202, 207}, {203, 208}, {204, 209}, {205, 210},
};

// Finds the slot through the dialog's own control list, so 201 gives 2 in form R. It returns the
// bare number without looking at the source, so it suits only ids bound to a slot, not to a
// selection.
int slotOf(const DialogSpec& spec, int id) {
    for (const ControlSpec& c : spec.controls)
        if (c.id == id) return c.value.n;
    // Slots count from 1, so 0 points at the spare first element of the slot array and touches no
    // mark.
    return 0;
}

// Builds the working copy the average rules calculate on. With indexes set, slots 1 to 28 go in as
// list positions, as form D holds them; the rest, and every slot of form R, go in as the number
// their text reads as. Dates are not carried over, so slot 31 does not start from the dialog's
// date.
grading::GradeEntryValues averagesIn(const GradeEntryValues& v, bool indexes) {
    grading::GradeEntryValues g;
    for (int s = 1; s <= kSlots; ++s)
        g[s] = indexes && s <= 28 ? base::Value::number(v.at(s).index)
                                  : base::Value::number(fieldNumber(v.at(s).text));
    return g;
}

// Takes back only the final average and the date. The average is stored twice, as number and as
// text with two decimals, because averagesIn reads the text on the next round. The new date goes
// through approvalDateKept together with the one already shown and the limits of the school year.
void averagesOut(const grading::GradeEntryValues& g, const EditorSession& s, GradeEntryValues& v) {
    v.at(29).number = g.number(29);
    v.at(29).text = base::str(g.number(29), 5, 2);
    v.at(31).date =
        approvalDateKept(v.at(31).date, g[31].toDate(), s.level.start, s.level.closing.yearEnd);
}

// Form R: the final average and date again, shown in 405 and 111.
void recomputeR(DialogRun& run) {
    // The calculation runs on a copy, so whatever it does to the mark slots is dropped here; only
    // slots 29 and 31 come back.
    grading::GradeEntryValues g = averagesIn(run.values(), false);
    // The callbacks do nothing because opening and closing the recoveries is left to the handlers
    // in setup188.
    const grading::GradeEntryControls none{[](int) {}, [](int, bool) {}};
    grading::LevelRow level;
    level.yearEnd = run.session().level.closing.yearEnd;
    grading::CALCULAPROMEDIO(gradingOf(run.session()), none, g, level);
    averagesOut(g, run.session(), run.values());
    run.dialog().edit(405).refresh();
    run.dialog().edit(111).refresh();
}

// Wires the chain mark, first recovery, second recovery: leaving one field decides whether the
// next is open, then the final is worked out again. Nothing is recalculated at opening, so the
// stored average and date stay until a field is left.
void setup188(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    const EditorSession& s = run.session();
    const base::Decimal nap = gradingOf(s).passMark;
    for (const RecoveryChain& c : kChains) {
        // Every recovery opens closed; the teacher opens it by passing through its mark.
        dlg.edit(c.first).disable();
        if (c.second) dlg.edit(c.second).disable();
    }
    const auto markValid = [&dlg](int id) {
        return [&dlg, id] { return markFieldValid(dlg.edit(id).text()); };
    };
    // Empties the value before the refresh, since the field redraws from it. A recovery closed
    // this way no longer holds a mark that could count in the average.
    const auto clear = [&run, &dlg](int id) {
        run.values().at(slotOf(run.spec(), id)).text = QString();
        dlg.edit(id).refresh();
        dlg.edit(id).disable();
    };
    for (const RecoveryChain& c : kChains) {
        // The handlers run after setup188 has returned, so they copy the chain, the pass mark and
        // the local helpers, and keep references only to the run and its dialog.
        dlg.edit(c.mark).valid(markValid(c.mark)).onLostFocus([&run, &dlg, c, nap, clear] {
            if (formRRecoveryOpen(fieldNumber(dlg.edit(c.mark).text()), nap)) {
                dlg.edit(c.first).enable();
                // The second recovery is closed but keeps its text: whether it opens or is emptied
                // is decided when the first recovery is left.
                if (c.second) dlg.edit(c.second).disable();
            } else {
                clear(c.first);
                if (c.second) clear(c.second);
            }
            // Comes last, so that the average is taken after the recoveries have been emptied.
            recomputeR(run);
        });
        dlg.edit(c.first).valid(markValid(c.first)).onLostFocus([&run, &dlg, c, nap, clear] {
            // An integrating day has no further recovery to open, so only the recalculation
            // remains.
            if (c.second) {
                if (formRRecoveryOpen(fieldNumber(dlg.edit(c.first).text()), nap))
                    dlg.edit(c.second).enable();
                else
                    clear(c.second);
            }
            recomputeR(run);
        });
        if (c.second)
            dlg.edit(c.second).valid(markValid(c.second)).onLostFocus([&run] { recomputeR(run); });
    }
    dlg.edit(405).valid([&dlg] { return averageFieldValid(dlg.edit(405).text()); });
    const QDate start = s.level.start, end = s.level.closing.yearEnd;
    dlg.edit(111).valid(
        [&dlg, start, end] { return dateWithin(dlg.edit(111).text(), start, end); });
}

// Form D: the E.A.P. list of every mark open or closed by the mark; the final again.
void followD(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    const EditorSession& s = run.session();
    const base::Decimal nap = gradingOf(s).passMark;
    // Opening depends on the mark's list position, not on a typed number. The same test runs at
    // opening in setup188Adultos.
    for (const auto& [mark, recovery] : kDPairs)
        dlg.combo(recovery).setEnabled(formDRecoveryOpen(dlg.combo(mark).value(), nap));
    grading::GradeEntryValues g = averagesIn(run.values(), true);
    const grading::GradeEntryControls controls{[](int) {}, [](int, bool) {}};
    grading::LevelRow level;
    level.yearEnd = s.level.closing.yearEnd;
    grading::CALCULAPROMEDIO_A(gradingOf(s), controls, g, level, run.values().scale);
    // A passing mark resets its recovery to "--".
    for (int slot = 1; slot <= 28; ++slot)
        run.values().at(slot).index = int(g.number(slot).toInt());
    averagesOut(g, run.session(), run.values());
    // The new positions are already in the values; without the refresh the lists would still show
    // the old recoveries.
    for (const auto& [mark, recovery] : kDPairs) dlg.combo(recovery).refresh();
    dlg.edit(301).refresh();
    dlg.edit(302).refresh();
}

// Marks and recoveries share one handler, since either can change the final. At opening only the
// recovery lists are opened or closed, so the stored final and date are shown as loaded.
void setup188Adultos(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    for (const auto& [mark, recovery] : kDPairs) {
        dlg.combo(mark).onChange([&run] { followD(run); });
        dlg.combo(recovery).onChange([&run] { followD(run); });
    }
    const EditorSession& s = run.session();
    const base::Decimal nap = gradingOf(s).passMark;
    for (const auto& [mark, recovery] : kDPairs)
        dlg.combo(recovery).setEnabled(formDRecoveryOpen(dlg.combo(mark).value(), nap));
    const QDate start = s.level.start, end = s.level.closing.yearEnd;
    dlg.edit(302).valid(
        [&dlg, start, end] { return dateWithin(dlg.edit(302).text(), start, end); });
}

// Shared by both forms. The average is filled as number and as text, the pair averagesOut keeps up
// later.
void loadFinalAndDate(const EditorSession& s, GradeEntryValues& v) {
    const reg::RegisterRow& row = (*s.rows)[s.index];
    v.at(29).number = base::val(row.text(m::Definitive));
    v.at(29).text = base::str(v.at(29).number, 5, 2);
    v.at(31).date = approvalDateAtOpening(row.text(m::ExamDate), s.level.closing.yearEnd);
    loadConductAndCode(row, 1, v);
    loadConductAndCode(row, 2, v);
}

}  // namespace

DialogSpec res188Dialog() {
    DialogSpec d = levelMDialog(DialogKind::Res188);
    // Each evaluation takes three consecutive slots: for k = 3, controls 103, 203 and 303 use
    // slots 7, 8 and 9. The eighth ends at 24, and the integrating days go on from 25.
    for (int k = 1; k <= 8; ++k) {
        d.controls.push_back({100 + k, Kind::Edit, inSlot(3 * k - 2), {}, kMark});  // Evaluación k
        d.controls.push_back({200 + k, Kind::Edit, inSlot(3 * k - 1), {}, kMark});  // Rec.1
        d.controls.push_back({300 + k, Kind::Edit, inSlot(3 * k), {}, kMark});      // Rec.2
    }
    d.controls.insert(d.controls.end(),
                      {
                          {401, Kind::Edit, inSlot(25), {}, kMark},  // JIS (1)
                          {402, Kind::Edit, inSlot(26), {}, kMark},  // its Rec.1
                          {403, Kind::Edit, inSlot(27), {}, kMark},  // JIS (2)
                          {404, Kind::Edit, inSlot(28), {}, kMark},  // its Rec.1
                          {109, Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts},  // stage 1
                          {209, Kind::Combo, inSelection(4), ListOf::SpecialGradeTexts},  // stage 2
                          {405, Kind::Edit, inSlot(29), {}, kAverage},  // Promedio Final
                          {111, Kind::Edit, inSlot(31), {}, kDate},     // Fecha Aprobación
                      });
    d.buttons = {
        {4001, Role::Save},              // "Grabar calificaciones"
        {4002, Role::Exit, true, true},  // "Salir", without the field's check
    };
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        v.scale = conductScale();
        const reg::RegisterRow& row = (*s.rows)[s.index];
        // A "--" in the register becomes two blanks, so the field opens empty instead of showing
        // dashes in a mark.
        for (const auto& [slot, cell] : kFormRCells)
            v.at(slot).text = row.text(cell) == u"--" ? QStringLiteral("  ") : row.text(cell);
        loadFinalAndDate(s, v);
    };
    std::vector<int> numbers;
    // The 28 marks and the final average in slot 29; the date in slot 31 is not among them.
    for (int s = 1; s <= 29; ++s) numbers.push_back(s);
    d.saver = levelMSaver(numbers);
    d.setup = setup188;
    return d;
}

DialogSpec res188AdultosDialog() {
    DialogSpec d = levelMDialog(DialogKind::Res188Adultos);
    // Marks and recoveries lie in separate slot ranges: for j = 2, stage 1 uses slot 3 with its
    // E.A.P. in 21, and stage 2 uses slot 9 with its E.A.P. in 26. These numbers must agree with
    // kFormDCells, and the ids with kDPairs.
    for (int j = 0; j < 5; ++j) {
        d.controls.push_back({101 + j, Kind::Combo, inSlot(1 + j), ListOf::Scale});   // stage 1
        d.controls.push_back({106 + j, Kind::Combo, inSlot(19 + j), ListOf::Scale});  // E.A.P.
        d.controls.push_back({201 + j, Kind::Combo, inSlot(7 + j), ListOf::Scale});   // stage 2
        d.controls.push_back({206 + j, Kind::Combo, inSlot(24 + j), ListOf::Scale});  // E.A.P.
    }
    d.controls.insert(
        d.controls.end(),
        {
            {111, Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts},        // stage 1
            {211, Kind::Combo, inSelection(4), ListOf::SpecialGradeTexts},        // stage 2
            {301, Kind::Edit, inSlot(29), {}, kAverage, FieldCheck::None, true},  // Calificación
                                                                                  // Final
            {302, Kind::Edit, inSlot(31), {}, kDate},  // Fecha Aprobación
        });
    d.buttons = {
        {4001, Role::Save},              // "Grabar calificaciones"
        {4002, Role::Exit, true, true},  // "Salir", without the field's check
    };
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        // The scale must be set first, as the loop below looks the cell texts up in it.
        v.scale = formDScale();
        const reg::RegisterRow& row = (*s.rows)[s.index];
        for (const auto& [slot, cell] : kFormDCells) {
            const QString t = row.text(cell);
            // A blank cell is looked up as "--", so it selects that entry like a stored "--".
            v.at(slot).index = listIndex(v.scale, base::isBlank(t) ? QStringLiteral("--") : t);
        }
        loadFinalAndDate(s, v);
    };
    // No slots are listed here, unlike form R: the marks of this form are list positions, not
    // typed texts.
    d.saver = levelMSaver({});
    d.setup = setup188Adultos;
    return d;
}

}  // namespace gradeentry
