// Module rows (nine partial marks and their average), adult rows (annual marks typed as
// letters or numbers, their recoveries and a typed final) and annual-module rows (up to four
// modules of the course year with a T.P.I. result, a mark and a date each).
#include "base/dates.h"
#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/level_m_dialogs.h"
#include "gradeentry/scales.h"
#include "grading/dialog_averages.h"
#include "grading/marks.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

using gui::Kind;
namespace m = reg::medio;

using typed::kAverage;
using typed::kDate;
using typed::kMark;
const QString kLetter = QStringLiteral("@!");
// An adult mark is kept in two characters: a whole number or letters, never decimals.
const QString kAdultMarkKinds = QStringLiteral(
    "la calificación es un número entero de 1 (uno) a 10 (diez), o E, MB, B, R, "
    "M, SB o IN.");

// Module rows: slot <- cell of the nine partial marks.
const std::pair<int, int> kModuleCells[] = {
    {1, m::Mark1_1}, {2, m::Mark1_2}, {3, m::Mark1_3}, {4, m::Mark1_4}, {5, m::Mark1_5},
    {6, m::Mark1_6}, {7, m::Mark2_1}, {8, m::Mark2_2}, {9, m::Mark2_3},
};

// Adult rows: slot <- cell of the nine annual marks and the eight recoveries.
const std::pair<int, int> kAdultCells[] = {
    {1, m::Mark1_1},  {2, m::Mark1_2},  {3, m::Mark1_3},  {4, m::Mark2_1},  {5, m::Mark2_2},
    {6, m::Mark2_3},  {7, m::Mark3_1},  {8, m::Mark3_2},  {9, m::Mark3_3},  {11, m::Mark1_4},
    {12, m::Mark1_5}, {13, m::Mark1_6}, {14, m::Mark2_4}, {15, m::Mark2_5}, {16, m::Mark2_6},
    {17, m::Mark3_4}, {18, m::Mark3_5},
};

// Annual-module rows: the T.P.I. result of each module.
const int kTpiCells[] = {m::Mark1_1, m::Mark1_2, m::Mark1_3, m::Mark1_4};

// What module and adult rows share: conduct, approval date, average, special grade, remarks.
void addConductAndRemarks(DialogSpec& d, bool averageReadOnly) {
    d.controls.insert(d.controls.end(),
                      {
                          {110, Kind::Combo, inSelection(1), ListOf::Scale},  // Conducta
                          {111, Kind::Date, inSlot(24)},                      // Fecha Aprobación
                          {112,
                           Kind::Edit,
                           inSlot(10),
                           {},
                           kAverage,
                           FieldCheck::None,
                           averageReadOnly},  // Promedio Calificaciones
                          {113, Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts},
                          {114,
                           Kind::Memo,
                           inSlot(21),
                           {},
                           {},
                           {},
                           false,
                           Look::Narrative,
                           true},  // Rasgos de
                                   // Conducta/Conductas
                                   // Valorativas
                      });
    d.buttons = {
        {4001, Role::Save},          // "Grabar calificaciones"
        {4002, Role::Exit},          // "Salir"
        {4020, Role::Consultation},  // "Consulta Total de Calificaciones"
    };
    d.conductLinks = {{113, 110, LinkTrigger::Change}};
}

void loadConductAndRemarks(const EditorSession& s, GradeEntryValues& v) {
    const reg::RegisterRow& row = (*s.rows)[s.index];
    v.scale = conductScale();
    v.at(21).text = row.text(m::Traits1);
    v.at(24).date = approvalDateAtOpening(row.text(m::ExamDate), s.level.closing.yearEnd);
    loadConductAndCode(row, 1, v);
}

// Module rows: the average of the marks raised to the next half point, and the approval date
// open while it passes.
void moduleAverage(DialogRun& run) {
    GradeEntryValues& v = run.values();
    grading::GradeEntryValues g;
    for (int s = 1; s <= 9; ++s) g.setNumber(s, fieldNumber(v.at(s).text));
    gui::Dialog& dlg = run.dialog();
    const grading::GradeEntryControls controls{
        [](int) {}, [&dlg](int, bool enabled) { dlg.date(111).setEnabled(enabled); }};
    grading::CALCUPRO(gradingOf(run.session()), 2, run.session().period, g, controls);
    v.at(10).number = g.number(10);
    v.at(10).text = base::str(g.number(10), 5, 2);
    dlg.edit(112).refresh();
}

}  // namespace

DialogSpec modulosDialog() {
    DialogSpec d = levelMDialog(DialogKind::Modulos);
    for (int k = 1; k <= 9; ++k)
        d.controls.push_back({100 + k, Kind::Edit, inSlot(k), {}, kMark});  // Calificación k
    addConductAndRemarks(d, true);
    d.otherControls = {{99, Kind::Label}, {115, Kind::Label}};  // the marks' heading, a caption
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        loadConductAndRemarks(s, v);
        const reg::RegisterRow& row = (*s.rows)[s.index];
        for (const auto& [slot, cell] : kModuleCells)
            v.at(slot).text = row.text(cell) == u"--" ? QStringLiteral("  ") : row.text(cell);
        // The module's mark as stored, which the grid's definitive comes from; the average of
        // the marks when none is stored.
        const base::Decimal stored = row.number(m::ModuleMark);
        v.at(10).number = stored.isZero() ? moduleAverageAtOpening(gradingOf(s), v) : stored;
        v.at(10).text = base::str(v.at(10).number, 5, 2);
    };
    d.saver = levelMSaver({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    d.setup = [](DialogRun& run) {
        gui::Dialog& dlg = run.dialog();
        dlg.label(99).setText(QStringLiteral("Calificaciones parciales del Módulo"));
        dlg.date(111).setEnabled(run.values().at(10).number > base::Decimal());
        for (int id = 101; id <= 109; ++id)
            dlg.edit(id)
                .valid([&dlg, id] { return markFieldValid(dlg.edit(id).text()); })
                .onChange([&run] { moduleAverage(run); });
    };
    return d;
}

DialogSpec adultosDialog() {
    DialogSpec d = levelMDialog(DialogKind::Adultos);
    for (int k = 1; k <= 9; ++k)
        d.controls.push_back({100 + k, Kind::Edit, inSlot(k), {}, kLetter});  // Calificación k
    for (int k = 1; k <= 8; ++k)
        d.controls.push_back({120 + k, Kind::Edit, inSlot(10 + k), {}, kLetter});  // Rec.k
    addConductAndRemarks(d, false);
    d.otherControls = {{99, Kind::Label}, {115, Kind::Label}};  // the marks' heading, a caption
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        loadConductAndRemarks(s, v);
        const reg::RegisterRow& row = (*s.rows)[s.index];
        for (const auto& [slot, cell] : kAdultCells)
            v.at(slot).text = row.text(cell) == u"--" ? QStringLiteral("  ") : row.text(cell);
        v.at(10).number = base::val(row.text(m::Final));
        v.at(10).text = base::str(v.at(10).number, 5, 2);
    };
    d.saver = levelMSaver({10});
    d.setup = [](DialogRun& run) {
        gui::Dialog& dlg = run.dialog();
        dlg.label(99).setText(QStringLiteral("Calificaciones Anuales"));
        dlg.label(115).setText(QStringLiteral("Integración Areal"));
        for (const ControlSpec& c : run.spec().controls)
            if (c.picture == kLetter)
                dlg.edit(c.id)
                    .refuseKeys(QStringLiteral(".,"), kAdultMarkKinds)
                    .valid([&dlg, id = c.id] {
                        return grading::VALIDATO(dlg.edit(id).text(), false);
                    });
        dlg.edit(112).valid([&dlg] { return averageFieldValid(dlg.edit(112).text()); });
    };
    return d;
}

DialogSpec adultos1Dialog() {
    DialogSpec d = levelMDialog(DialogKind::Adultos1);
    for (int k = 0; k < 4; ++k) {
        const int id = 101 + 3 * k, slot = 1 + 3 * k;
        d.controls.push_back({id, Kind::Combo, inSlot(slot), ListOf::Scale});        // T.P.I.
        d.controls.push_back({id + 1, Kind::Edit, inSlot(slot + 1), {}, kAverage});  // Nota
        d.controls.push_back({id + 2, Kind::Edit, inSlot(slot + 2), {}, kDate});     // Fecha
        d.otherControls.push_back({4003 + k, Kind::Group});  // the module's frame
    }
    d.controls.push_back({113, Kind::Edit, inSlot(13), {}, kAverage, FieldCheck::None, true});
    d.controls.push_back({114, Kind::Edit, inSlot(14), {}, kDate});
    d.buttons = {
        {4001, Role::Save},  // "Grabar calificaciones"
        {4002, Role::Exit},  // "Salir"
    };
    d.loader = [](const EditorSession& s, GradeEntryValues& v) {
        v.scale = tpiScale();
        const reg::RegisterRow& row = (*s.rows)[s.index];
        // The packed cells: four marks of five characters, four dates of ten.
        const QString marks = base::padRight(row.text(m::Traits1Stage2), 20);
        const QString dates = base::padRight(row.text(m::Traits2Stage2), 40);
        for (int k = 0; k < 4; ++k) {
            const QString tpi = base::padRight(row.text(kTpiCells[k]), 2).left(2);
            v.at(1 + 3 * k).index = listIndex(v.scale, base::isBlank(tpi) ? "--" : tpi);
            v.at(2 + 3 * k).text = averageFieldText(base::val(marks.mid(5 * k, 5)));
            v.at(3 + 3 * k).date = base::textToDate(dates.mid(10 * k, 10));
        }
        v.at(13).number = annualDefinitiveAtOpening(row);
        v.at(13).text = base::str(v.at(13).number, 5, 2);
        v.at(14).date = approvalDateAtOpening(row.text(m::ExamDate), s.level.closing.yearEnd);
        for (int n = 1; n <= 4; ++n) v.selectionAt(n) = 1;
    };
    d.saver = levelMSaver({2, 5, 8, 11, 13});
    d.setup = [](DialogRun& run) {
        gui::Dialog& dlg = run.dialog();
        const EditorSession& s = run.session();
        dlg.title(QStringLiteral("Calificaciones Anuales Alumno: ") + base::trim(s.student.name));
        const QStringList captions = annualModuleCaptions(s.course.key);
        for (int k = 0; k < captions.size(); ++k) {
            if (captions[k].isEmpty()) {
                dlg.group(4003 + k).hide();  // with its labels and fields
                for (int id = 101 + 3 * k; id < 104 + 3 * k; ++id) {
                    if (id == 101 + 3 * k)
                        dlg.combo(id).hide();
                    else
                        dlg.edit(id).hide();
                }
            } else
                dlg.group(4003 + k).setText(captions[k]);
        }
        for (int id : {102, 105, 108, 111})
            dlg.edit(id)
                .valid([&dlg, id] { return averageFieldValid(dlg.edit(id).text()); })
                .onChange([&run] {
                    GradeEntryValues& v = run.values();
                    v.at(13).number = annualDefinitive(gradingOf(run.session()), v);
                    v.at(13).text = base::str(v.at(13).number, 5, 2);
                    run.dialog().edit(113).refresh();
                });
    };
    return d;
}

}  // namespace gradeentry
