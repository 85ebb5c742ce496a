// The grade-entry dialogs, each as one table of controls, loads, period locks, buttons and
// save mappings. A dialog added later is one more function here and one more line in
// dialogSpec().
#include "gradeentry/dialog_spec.h"

#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/form_o.h"
#include "gradeentry/level_m_dialogs.h"
#include "gradeentry/numeric_dialogs.h"
#include "platform/gui/gui.h"
#include "register/register_row.h"

#include <map>

namespace gradeentry {

namespace {

using gui::Kind;
namespace I = reg::inicial;
namespace P = reg::primario;
namespace T = reg::terciari;

// The functions below copy these fonts into their specs, so they must be initialised before
// specs() runs for the first time.
const gui::Font kTahoma11 = gui::palette::dialogFont(11);
const gui::Font kTahoma13 = gui::palette::dialogFont(13);
const gui::Font kCaption14 = gui::palette::dialogFont(14, true);
const gui::Font kCaption15 = gui::palette::dialogFont(15, true);

// ---------------------------------------------------------------- REG_CAL_INICIAL

DialogSpec inicial() {
    // The braces fill DialogSpec by position, from kind to captionFont; reordering those members
    // in the struct would shift these values. Members not assigned further down stay empty, which
    // here means no conduct links, no saver and no setup.
    DialogSpec d{DialogKind::Inicial,
                 u'I',
                 QStringLiteral("inicial"),
                 ScaleKind::None,
                 I::RowId,
                 kTahoma13,
                 101,
                 QStringLiteral("Campo del Conocimiento: "),
                 I::FieldName,
                 kCaption15};
    // Slot numbers tie the tables together: what load puts in slot 2 is edited by control 103 and
    // written back from slot 2 by save. Changing a slot in one table means changing it in the
    // others.
    d.controls = {
        // id   kind        value    list  picture check  read-only look
        {102, Kind::Memo, inSlot(1), {}, {}, {}, true, Look::Description},  // field description
        {103, Kind::Memo, inSlot(2), {}, {}, {}, false, Look::TermText},    // 1º Cuatrimestre
        {104, Kind::Memo, inSlot(3), {}, {}, {}, false, Look::TermText},    // 2º Cuatrimestre
    };
    d.load = {
        {inSlot(1), I::Learning, Read::Text},
        {inSlot(2), I::Term1, Read::Text},
        {inSlot(3), I::Term2, Read::Text},
    };
    // Each term narrative is open in its own part of the year: in period 1 only 103 can be edited,
    // in period 3 only 104. Control 102 needs no lock because it is read-only in every period.
    d.locks = {
        {103, QStringLiteral("1")},
        {104, QStringLiteral("234")},
    };
    d.buttons = {
        {105, Role::Observations},   // "Observaciones Cuatrimestres"
        {106, Role::Save},           // "Grabar aprendizaje"
        {107, Role::Exit},           // "Salir"
        {4020, Role::Consultation},  // "Consulta Total Aprendizajes"
    };
    // The cell comes first here and the source second, the reverse of a load step. Slot 1 is
    // absent, so the field description is shown but never written by this table.
    d.save = {
        {I::Term1, inSlot(2), Write::Text, QStringLiteral("a_1")},
        {I::Term2, inSlot(3), Write::Text, QStringLiteral("a_2")},
    };
    // The flags look at the cells of the saved row after trimming, so a narrative made of spaces
    // alone does not count as filled.
    d.stageFlags = {
        {QStringLiteral("etapa_1"), {I::Term1}, Filled::NotBlank},
        {QStringLiteral("etapa_2"), {I::Term2}, Filled::NotBlank},
    };
    return d;
}

// ---------------------------------------------------------------- REG_CAL_PRIMARIO

DialogSpec primario() {
    // ScaleKind::Primary decides what ListOf::Scale stands for in the control, load and save
    // tables of this dialog.
    DialogSpec d{DialogKind::Primario,
                 u'P',
                 QStringLiteral("primario"),
                 ScaleKind::Primary,
                 P::RowId,
                 kTahoma11,
                 100,
                 QStringLiteral("Asignatura: "),
                 P::SubjectName,
                 kCaption14};
    d.controls = {
        {101, Kind::Combo, inSelection(1), ListOf::Scale},  // 1º Trimestre
        {102, Kind::Combo, inSelection(2), ListOf::Scale},  // 2º Trimestre
        {103, Kind::Combo, inSelection(3), ListOf::Scale},  // 3º Trimestre
        {104, Kind::Combo, inSelection(4), ListOf::Scale},  // Ap.Final
        {105, Kind::Combo, inSelection(5), ListOf::Scale},  // Recuperatorio
    };
    // A stored code missing from the scale loads as position 0, and ListEntry leaves the cell
    // alone at 0. Opening and saving the dialog therefore keeps such a code instead of replacing
    // it.
    d.load = {
        {inSelection(1), P::Mark1, Read::ListIndex, ListOf::Scale},
        {inSelection(2), P::Mark2, Read::ListIndex, ListOf::Scale},
        {inSelection(3), P::Mark3, Read::ListIndex, ListOf::Scale},
        {inSelection(4), P::Definitive, Read::ListIndex, ListOf::Scale},
        {inSelection(5), P::Recovery, Read::ListIndex, ListOf::Scale},
    };
    // Periods 3 and 4 both open the third term and the final mark, so in period 4 controls 103 and
    // 104 are enabled while 101 and 102 are not. The empty string keeps 105 disabled at opening;
    // the handler in setup is what can enable it.
    d.locks = {
        {101, QStringLiteral("1")},  {102, QStringLiteral("2")}, {103, QStringLiteral("34")},
        {104, QStringLiteral("34")}, {105, QString()},  // the recovery follows the final mark
    };
    d.buttons = {
        {106, Role::Observations},             // "Escuela Común"
        {107, Role::ExtendedDayObservations},  // "Escuela de Jornada Ampliada"
        {108, Role::Save},                     // "Grabar calificaciones"
        {109, Role::Exit},                     // "Salir"
        {4020, Role::Consultation},            // "Consulta Total de Calificaciones"
    };
    // The list named at the end must be the one the combo shows and the load step searched; with
    // another list the same position would write a different code.
    d.save = {
        {P::Mark1, inSelection(1), Write::ListEntry, QStringLiteral("e_1"), ListOf::Scale},
        {P::Mark2, inSelection(2), Write::ListEntry, QStringLiteral("e_2"), ListOf::Scale},
        {P::Mark3, inSelection(3), Write::ListEntry, QStringLiteral("e_3"), ListOf::Scale},
        {P::Definitive, inSelection(4), Write::ListEntry, QStringLiteral("definitiva"),
         ListOf::Scale},
        {P::Recovery, inSelection(5), Write::ListEntry, QStringLiteral("recupera"), ListOf::Scale},
    };
    // Marks are list codes, where "--" means no mark, so a test for blank text alone would count
    // "--" as filled. The recovery mark sets no flag.
    d.stageFlags = {
        {QStringLiteral("etapa_1"), {P::Mark1}, Filled::NotDashes},
        {QStringLiteral("etapa_2"), {P::Mark2}, Filled::NotDashes},
        {QStringLiteral("etapa_3"), {P::Mark3}, Filled::NotDashes},
        {QStringLiteral("a_final"), {P::Definitive}, Filled::NotDashes},
    };
    // Runs once the controls are bound, so the handler set here on 104 takes the place of a shared
    // one on that combo.
    d.setup = [](DialogRun& run) {
        gui::Dialog& dlg = run.dialog();
        EditorSession& s = run.session();
        dlg.button(107).setEnabled(s.level.extendedDay);
        // The handler outlives this function and holds dlg and run by reference, so both must
        // exist for as long as the combo can report a change.
        dlg.combo(104).onChange([&dlg, &run] {
            const EditorSession& s = run.session();
            // The decision rests on the text shown in the final-mark combo, not on its position,
            // together with the school and the course key.
            const QString final = dlg.combo(104).text();
            dlg.combo(105).setEnabled(recoveryEnabled(s.context.school, s.course.key, final));
        });
    };
    return d;
}

// ---------------------------------------------------------------- REG_CAL_TERCIARIO

DialogSpec terciario() {
    // ScaleKind::Attendance makes ListOf::Scale mean the school's attendance options, which is why
    // combo 114 uses it. No locks are given, so the period disables none of these controls.
    DialogSpec d{DialogKind::Terciario,
                 u'T',
                 QStringLiteral("terciari"),
                 ScaleKind::Attendance,
                 T::RowId,
                 kTahoma11,
                 100,
                 QStringLiteral("Asignatura: "),
                 T::SubjectName,
                 kCaption14};
    // The picture and check are shared by the twelve mark fields, 101 to 112; the date field 113
    // has its own. A mark that fails the check keeps the focus in its field.
    const QString mark = QStringLiteral("@!");
    const FieldCheck tm = FieldCheck::TertiaryMark;
    d.controls = {
        {101, Kind::Edit, inSlot(1), {}, mark, tm},   // Inst.Evaluativa 1
        {102, Kind::Edit, inSlot(2), {}, mark, tm},   // Inst.Evaluativa 2
        {103, Kind::Edit, inSlot(3), {}, mark, tm},   // Inst.Evaluativa 3
        {104, Kind::Edit, inSlot(4), {}, mark, tm},   // Inst.Evaluativa 4
        {105, Kind::Edit, inSlot(5), {}, mark, tm},   // Inst.Evaluativa 5
        {106, Kind::Edit, inSlot(6), {}, mark, tm},   // Inst.Evaluativa 6
        {107, Kind::Edit, inSlot(7), {}, mark, tm},   // Inst.Evaluativa 7
        {108, Kind::Edit, inSlot(8), {}, mark, tm},   // Inst.Evaluativa 8
        {109, Kind::Edit, inSlot(9), {}, mark, tm},   // Recuperatorio 1
        {110, Kind::Edit, inSlot(10), {}, mark, tm},  // Recuperatorio 2
        {111, Kind::Edit, inSlot(11), {}, mark, tm},  // Instancia Evaluativa Final
        {112, Kind::Edit, inSlot(12), {}, mark, tm},  // Examen Final
        {113,
         Kind::Edit,
         inSlot(13),
         {},
         QStringLiteral("99-99-9999"),
         FieldCheck::DateInSchoolYear},                     // Fecha Aprobación
        {114, Kind::Combo, inPair(1), ListOf::Scale},       // attendance option
        {115, Kind::Combo, inPair(2), ListOf::Conditions},  // Condición
    };
    // Marks load as the cell's text because letters and numbers share these fields. An attendance
    // of 0 loads as option 1, so saving without touching the combo writes 1.
    d.load = {
        {inSlot(1), T::Eval1, Read::Text},
        {inSlot(2), T::Eval2, Read::Text},
        {inSlot(3), T::Eval3, Read::Text},
        {inSlot(4), T::Eval4, Read::Text},
        {inSlot(5), T::Eval5, Read::Text},
        {inSlot(6), T::Eval6, Read::Text},
        {inSlot(7), T::Eval7, Read::Text},
        {inSlot(8), T::Eval8, Read::Text},
        {inSlot(9), T::Recovery1, Read::Text},
        {inSlot(10), T::Recovery2, Read::Text},
        {inSlot(11), T::FinalInstance, Read::Text},
        {inSlot(12), T::Definitive, Read::Text},
        {inSlot(13), T::ApprovalDate, Read::DateText},
        {inPair(1), T::Attendance, Read::AttendanceOption},
        {inPair(2), T::Condition, Read::Condition},
    };
    d.buttons = {
        {116, Role::Save},           // "Grabar calificaciones"
        {117, Role::Exit},           // "Salir"
        {4020, Role::Consultation},  // "Consulta Total de Calificaciones"
    };
    const Write w = Write::TertiaryMark;
    // A letter mark is stored as a number: "A " goes to the column as 99 while the cell keeps its
    // two-character form, and "7" goes as 7. A blank gives 0, so the column alone cannot tell a
    // blank from a mark of zero.
    d.save = {
        {T::Eval1, inSlot(1), w, QStringLiteral("p1")},
        {T::Eval2, inSlot(2), w, QStringLiteral("p2")},
        {T::Eval3, inSlot(3), w, QStringLiteral("p3")},
        {T::Eval4, inSlot(4), w, QStringLiteral("p4")},
        {T::Eval5, inSlot(5), w, QStringLiteral("p5")},
        {T::Eval6, inSlot(6), w, QStringLiteral("p6")},
        {T::Eval7, inSlot(7), w, QStringLiteral("p7")},
        {T::Eval8, inSlot(8), w, QStringLiteral("p8")},
        {T::Recovery1, inSlot(9), w, QStringLiteral("recu_1")},
        {T::Recovery2, inSlot(10), w, QStringLiteral("recu_2")},
        {T::FinalInstance, inSlot(11), w, QStringLiteral("ief")},
        {T::Definitive, inSlot(12), w, QStringLiteral("definitiva")},
        {T::ApprovalDate, inSlot(13), Write::DateText, QStringLiteral("fechaprob")},
        {T::Attendance, inPair(1), Write::Number, QStringLiteral("asiste")},
        {T::Condition, inPair(2), Write::Condition, QStringLiteral("condicion")},
    };
    // One filled cell is enough: a row with only Recovery1 entered still sets etapa_1. The final
    // instance, the final exam and the approval date set no stage flag.
    d.stageFlags = {
        {QStringLiteral("etapa_1"),
         {T::Eval1, T::Eval2, T::Eval3, T::Eval4, T::Recovery1},
         Filled::NotBlank},
        {QStringLiteral("etapa_2"),
         {T::Eval5, T::Eval6, T::Eval7, T::Eval8, T::Recovery2},
         Filled::NotBlank},
    };
    // Only the control is disabled. Slot 11 stays in the load and save tables, so for that school
    // a save writes back the value the row was loaded with.
    d.setup = [](DialogRun& run) {
        // School 0016 enters the final evaluative instance elsewhere.
        if (run.session().context.school == u"0016") run.dialog().edit(111).disable();
    };
    return d;
}

// The table is built once, on the first call, and not changed afterwards, so references and
// pointers to its specs stay valid while the program runs.
const std::map<DialogKind, DialogSpec>& specs() {
    static const std::map<DialogKind, DialogSpec> all = [] {
        std::map<DialogKind, DialogSpec> m;
        // The elements of a braced list are const, so each spec is copied into d and the copy is
        // then moved into the map. emplace keeps the first entry of a kind: a second spec with the
        // same kind would be dropped without an error.
        for (DialogSpec d : {inicial(), primario(), terciario()}) m.emplace(d.kind, std::move(d));
        for (DialogSpec d : {res188Dialog(), res188AdultosDialog(), modulosDialog(), letrasDialog(),
                             cicladasDialog(), adultosDialog(), adultos1Dialog()})
            m.emplace(d.kind, std::move(d));
        // The split into several loops has no effect on the result, since the map orders the specs
        // by kind. Together the loops take sixteen specs, as many as DialogKind has values.
        for (DialogSpec d : {etapasDialog(), numeros3Dialog(), numerosDialog(), numeros2Dialog()})
            m.emplace(d.kind, std::move(d));
        for (DialogSpec d : {valoracionP(), valoracionM()}) m.emplace(d.kind, std::move(d));
        return m;
    }();
    return all;
}

// The controls each template holds for its table: the caption, the table's controls and
// buttons, and those the dialog's own behaviour binds. Built from the tables when first asked
// for, never while the program's constants are being set up.
const gui::DeclareControls kDeclarations([] {
    // Derived from the same specs the dialogs run on, so a control added to a table is declared
    // without a second edit. For primario this gives eleven entries: the caption 100, five combos
    // and five buttons.
    gui::DeclaredTemplates out;
    for (const auto& [kind, d] : specs()) {
        auto& list = out[templateName(kind)];
        list.push_back({d.captionId, Kind::Label});
        for (const ControlSpec& c : d.controls) list.push_back({c.id, c.kind});
        for (const ButtonSpec& b : d.buttons) list.push_back({b.id, Kind::Button});
        // Controls that only setup code touches appear in no other table, so a dialog has to list
        // them in otherControls to have them declared.
        list.insert(list.end(), d.otherControls.begin(), d.otherControls.end());
    }
    return out;
});

}  // namespace

// The pointer leads into the static map: the caller must not delete it, and must test for nullptr
// before use.
const DialogSpec* dialogSpec(DialogKind kind) {
    const auto it = specs().find(kind);
    return it == specs().end() ? nullptr : &it->second;
}

}  // namespace gradeentry
