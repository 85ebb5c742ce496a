// Letter rows: three terms of conduct-scale letters with a final letter (every form but R), or
// the cycle levels of the stages, their integrating days and the final (form R).
#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/level_m_dialogs.h"
#include "gradeentry/scales.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

using gui::Kind;
namespace m = reg::medio;

// Letters: slot <- cell, each a conduct-scale index.
const std::pair<int, int> kLetterCells[] = {
    {1, m::Mark1_1},  {2, m::Mark1_2},  {3, m::Mark1_3}, {4, m::Period1}, {5, m::Mark2_1},
    {6, m::Mark2_2},  {7, m::Mark2_3},  {8, m::Period2}, {9, m::Mark3_1}, {10, m::Mark3_2},
    {11, m::Mark3_3}, {12, m::Period3}, {13, m::Final},
};

// Cycled letters: selection <- cell, each a cycle-scale index.
const std::pair<int, int> kCycleCells[] = {
    {1, m::Mark1_1}, {4, m::Mark_7},  {5, m::Mark_8}, {2, m::Mark3_1},
    {6, m::Mark_9},  {7, m::Mark_10}, {3, m::Final},
};

// The controls of each term (the conduct combo apart, which also follows the level).
const QList<int> kTermControls[] = {
    {101, 102, 103, 104, 106, 107},
    {201, 202, 203, 204, 206, 207},
    {301, 302, 303, 304, 305, 307, 308},
};
constexpr int kTermConduct[] = {105, 205, 306};

// The index of a stored letter: the first two characters, a blank one counting as "--".
int letterIndex(const QStringList& scale, const QString& cell) {
    const QString code = base::padRight(cell, 2).left(2);
    return listIndex(scale, base::isBlank(code) ? QStringLiteral("--") : code);
}

}  // namespace

DialogSpec letrasDialog() {
    DialogSpec d = levelMDialog(DialogKind::Letras);
    const ListOf scale = ListOf::Scale, codes = ListOf::SpecialGradeTexts;
    d.controls = {
        // term 1: Calif.(1), Calif.(2), Integración, Pr.Trim., Conducta, special grade, remarks
        {101, Kind::Combo, inSlot(1), scale},
        {102, Kind::Combo, inSlot(2), scale},
        {103, Kind::Combo, inSlot(3), scale},
        {104, Kind::Combo, inSlot(4), scale},
        {105, Kind::Combo, inSelection(1), scale},
        {106, Kind::Combo, inSelection(2), codes},
        {107, Kind::Memo, inSlot(21), {}, {}, {}, false, Look::Narrative, true},
        // term 2
        {201, Kind::Combo, inSlot(5), scale},
        {202, Kind::Combo, inSlot(6), scale},
        {203, Kind::Combo, inSlot(7), scale},
        {204, Kind::Combo, inSlot(8), scale},
        {205, Kind::Combo, inSelection(3), scale},
        {206, Kind::Combo, inSelection(4), codes},
        {207, Kind::Memo, inSlot(22), {}, {}, {}, false, Look::Narrative, true},
        // term 3 and the final letter
        {301, Kind::Combo, inSlot(9), scale},
        {302, Kind::Combo, inSlot(10), scale},
        {303, Kind::Combo, inSlot(11), scale},
        {304, Kind::Combo, inSlot(12), scale},
        {305, Kind::Combo, inSlot(13), scale},  // Pr.Final
        {306, Kind::Combo, inSelection(5), scale},
        {307, Kind::Combo, inSelection(6), codes},
        {308, Kind::Memo, inSlot(23), {}, {}, {}, false, Look::Narrative, true},
        {309, Kind::Date, inSlot(24)},  // Fecha Aprobación
    };
    d.buttons = {
        {4001, Role::Save},          // "Grabar calificaciones"
        {4002, Role::Exit},          // "Salir"
        {4020, Role::Consultation},  // "Consulta Total de Calificaciones"
    };
    d.conductLinks = {
        {106, 105, LinkTrigger::Change},
        {206, 205, LinkTrigger::Change},
        {307, 306, LinkTrigger::Change},
    };
    d.noRule = NoRule{106, inSelection(2), {inSelection(4), inSelection(6)}, {206, 307}};
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        v.scale = conductScale();
        const reg::RegisterRow& row = (*s.rows)[s.index];
        for (const auto& [slot, cell] : kLetterCells)
            v.at(slot).index = letterIndex(v.scale, row.text(cell));
        v.at(21).text = row.text(m::Traits1);
        v.at(22).text = row.text(m::Traits2);
        v.at(23).text = row.text(m::Traits3);
        v.at(24).date = approvalDateAtOpening(row.text(m::ExamDate), s.level.closing.yearEnd);
        for (int p = 1; p <= 3; ++p) loadConductAndCode(row, p, v);
    };
    d.saver = levelMSaver({});
    d.setup = [](DialogRun& run) {
        gui::Dialog& dlg = run.dialog();
        const EditorSession& s = run.session();
        for (int term = 1; term <= 3; ++term) {
            const bool open = letterTermOpen(term, s.period);
            for (int id : kTermControls[term - 1]) {
                if (id == 107 || id == 207 || id == 308)
                    dlg.memo(id).setEnabled(open);
                else
                    dlg.combo(id).setEnabled(open);
            }
            dlg.combo(kTermConduct[term - 1]).setEnabled(open && s.level.withConduct);
        }
        dlg.date(309).disable();
        dlg.combo(305).onChange(
            [&dlg] { dlg.date(309).setEnabled(dlg.combo(305).text() != u"--"); });
    };
    return d;
}

DialogSpec cicladasDialog() {
    DialogSpec d = levelMDialog(DialogKind::Cicladas);
    d.controls = {
        {101, Kind::Combo, inSelection(1), ListOf::Scale},  // 1º Etapa
        {201, Kind::Combo, inSelection(4), ListOf::Scale},  // JIS (1º Etapa)
        {202, Kind::Combo, inSelection(5), ListOf::Scale},  // JIS (Recup.)
        {102, Kind::Combo, inSelection(2), ListOf::Scale},  // 2º Etapa
        {203, Kind::Combo, inSelection(6), ListOf::Scale},  // JIS (2º Etapa)
        {204, Kind::Combo, inSelection(7), ListOf::Scale},  // JIS (Recup.)
        {103, Kind::Combo, inSelection(3), ListOf::Scale},  // Nota Final
    };
    d.buttons = {
        {108, Role::Save},  // "Grabar calificaciones"
        {109, Role::Exit},  // "Salir"
    };
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        v.scale = cycleScale();  // the codes saved; the lists show their texts
        const reg::RegisterRow& row = (*s.rows)[s.index];
        for (const auto& [selection, cell] : kCycleCells)
            v.selectionAt(selection) = letterIndex(v.scale, row.text(cell));
    };
    d.saver = levelMSaver({});
    d.setup = [](DialogRun& run) {
        for (const ControlSpec& c : run.spec().controls)
            run.dialog().combo(c.id).items(cycleScaleTexts());
    };
    return d;
}

}  // namespace gradeentry
