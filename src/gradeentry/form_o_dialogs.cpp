// The stage-valuation dialogs VALORACION_P and VALORACION_M as tables, and their stage views.
#include "base/text.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/form_o.h"
#include "gradeentry/grade_save.h"
#include "platform/gui/gui.h"
#include "register/register_row.h"

#include <memory>

namespace gradeentry {

namespace {

using gui::Kind;
namespace P = reg::primario;
namespace M = reg::medio;

const Look kText = Look::Narrative;

// The narratives, plans and synthesis both dialogs share: control, slot.
std::vector<ControlSpec> narrativeControls() {
    std::vector<ControlSpec> out;
    const int texts[][2] = {{103, 21}, {104, 22}, {105, 23}, {106, 33}, {107, 34},
                            {203, 28}, {204, 29}, {205, 30}, {206, 35}, {207, 36},
                            {302, 38}, {402, 40}, {501, 41}};
    for (const auto& t : texts)
        out.push_back({t[0], Kind::Memo, inSlot(t[1]), {}, {}, {}, false, kText});
    out.push_back({211, Kind::Check, inSlot(20)});  // this student and subject only
    out.push_back({301, Kind::Check, inSlot(37)});  // PPI, stage 1
    out.push_back({401, Kind::Check, inSlot(39)});  // PPI, stage 2
    return out;
}

std::vector<LoadStep> narrativeLoad(QChar level) {
    const FormOCells& c = formOCells(level);
    return {{inSlot(21), c.contents1, Read::Text}, {inSlot(22), c.worked1, Read::Text},
            {inSlot(23), c.achieved1, Read::Text}, {inSlot(33), c.progress1, Read::Text},
            {inSlot(34), c.pending1, Read::Text},  {inSlot(28), c.contents2, Read::Text},
            {inSlot(29), c.worked2, Read::Text},   {inSlot(30), c.achieved2, Read::Text},
            {inSlot(35), c.progress2, Read::Text}, {inSlot(36), c.pending2, Read::Text},
            {inSlot(38), c.ppiText1, Read::Text},  {inSlot(40), c.ppiText2, Read::Text},
            {inSlot(41), c.synthesis, Read::Text}};
}

// The view of a stage (1, or 2 for stage 2 and for no stage chosen): the stage's texts and
// plan, the final synthesis enabled in stage 2 only. A plan's text shows while its flag is on.
void showStage(DialogRun& run, int chosen) {
    gui::Dialog& dlg = run.dialog();
    const GradeEntryValues& v = run.values();
    const bool one = chosen == 1;
    for (int id : {103, 104, 105, 106, 107}) dlg.memo(id).show(one);
    for (int id : {203, 204, 205, 206, 207}) dlg.memo(id).show(!one);
    for (int id : {303, 304}) dlg.label(id).show(one);
    for (int id : {403, 404}) dlg.label(id).show(!one);
    dlg.check(301).show(one);
    dlg.memo(302).show(one && v.at(37).flag);
    dlg.check(401).show(!one);
    dlg.memo(402).show(!one && v.at(39).flag);
    dlg.memo(501).enable(!one);
    if (run.spec().level == u'P') {
        dlg.combo(109).show(one);
        dlg.combo(209).show(!one);
        dlg.label(212).show(!one);
        dlg.combo(213).show(!one);
        return;
    }
    if (run.session().course.form == u'R') {
        for (int id : {109, 209, 5002}) dlg.edit(id).hide();
        dlg.label(5001).hide();
        dlg.combo(110).show();
        dlg.combo(210).show();
        return;
    }
    dlg.edit(109).show(one);
    dlg.combo(110).show(one);
    dlg.edit(209).show(!one);
    dlg.combo(210).show(!one);
    dlg.label(5001).show(!one);
    dlg.edit(5002).show(!one);
}

// What both dialogs do of their own: the rest of the load, the stage radio group and the
// plan check boxes.
void formOSetup(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    EditorSession& s = run.session();
    GradeEntryValues& v = run.values();
    const QChar level = run.spec().level;
    completeFormOLoad(level, s.context.school, s.course.form, s.row(), v);
    if (level == u'M' && entersValuations(s.context.school) && s.course.form != u'R') {
        for (int id : {109, 5002}) {
            gui::Edit& e = dlg.edit(id);
            e.picture(QStringLiteral("99")).readOnly(false).valid([&e] {
                const QString t = base::trim(e.text());
                const base::Decimal d = base::val(t);
                return t.isEmpty() || (d >= 0 && d <= 10);
            });
        }
    }
    if (level == u'M')
        dlg.label(4003)
            .color(gui::palette::kRed)
            .show(entersValuations(s.context.school) && base::val(s.course.key.left(2)) < 3);
    dlg.refreshAll();

    auto chosen = std::make_shared<int>(s.period <= 2 ? s.period : 0);
    gui::Radio& radio = dlg.radio({101, 102}).bind(*chosen);
    radio.onChange([&run, &dlg, chosen, level] {
        run.stage = *chosen == 0 ? run.session().period : *chosen;
        if (level == u'M' && run.session().course.form == u'R') dlg.label(4003).hide();
        showStage(run, *chosen);
    });
    // A plan switched off hides its text; the save empties it.
    dlg.check(301).onChange([&run, chosen] { showStage(run, *chosen); });
    dlg.check(401).onChange([&run, chosen] { showStage(run, *chosen); });
    showStage(run, *chosen);
}

DialogSpec formODialog(DialogKind kind, QChar level, const QString& table, int rowIdCell,
                       int captionCell, const gui::Font& captionFont) {
    DialogSpec d{kind,        level,
                 table,       level == u'P' ? ScaleKind::Primary : ScaleKind::None,
                 rowIdCell,   gui::palette::dialogFont(11),
                 100,         QStringLiteral("Asignatura: "),
                 captionCell, captionFont};
    d.controls = narrativeControls();
    d.load = narrativeLoad(level);
    d.saver = formOSaver();
    d.setup = formOSetup;
    // The stage choice, the stages' headings and the plans' captions.
    d.otherControls = {{101, Kind::Radio}, {102, Kind::Radio}, {98, Kind::Label},
                       {99, Kind::Label},  {108, Kind::Label}, {303, Kind::Label},
                       {304, Kind::Label}, {403, Kind::Label}, {404, Kind::Label}};
    return d;
}

}  // namespace

DialogSpec valoracionP() {
    DialogSpec d = formODialog(DialogKind::ValoracionP, u'P', QStringLiteral("primario"), P::RowId,
                               P::SubjectName, gui::palette::dialogFont(14, true));
    d.controls.push_back({109, Kind::Combo, inSelection(1), ListOf::Scale});  // stage 1
    d.controls.push_back({209, Kind::Combo, inSelection(2), ListOf::Scale});  // stage 2
    d.controls.push_back({213, Kind::Combo, inSelection(3), ListOf::Scale});  // final
    d.load.push_back({inSelection(1), P::Mark1, Read::ListIndex, ListOf::Scale});
    d.load.push_back({inSelection(2), P::Mark2, Read::ListIndex, ListOf::Scale});
    d.load.push_back({inSelection(3), P::Definitive, Read::ListIndex, ListOf::Scale});
    d.buttons = {
        {4005, Role::Observations},  // "Observaciones": the stage last chosen
        {4001, Role::Save},          // "Grabar calificaciones"
        {4002, Role::Exit},          // "Salir"
    };
    d.otherControls.push_back({212, Kind::Label});  // the final mark's caption
    return d;
}

DialogSpec valoracionM() {
    DialogSpec d = formODialog(DialogKind::ValoracionM, u'M', QStringLiteral("medio"), M::RowId,
                               M::SubjectName, gui::palette::dialogFont(15, true));
    // The valuations as shown; the schools that enter them get a two-digit field (setup).
    d.controls.push_back({109, Kind::Edit, inSlot(1), {}, {}, {}, true});    // stage 1
    d.controls.push_back({209, Kind::Edit, inSlot(7), {}, {}, {}, true});    // stage 2
    d.controls.push_back({5002, Kind::Edit, inSlot(26), {}, {}, {}, true});  // final
    d.controls.push_back({110, Kind::Combo, inSelection(1), ListOf::SpecialGradeTexts});
    d.controls.push_back({210, Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts});
    d.load.push_back({inSelection(1), M::Conduct1, Read::ListIndex, ListOf::SpecialGradeTexts});
    d.load.push_back({inSelection(2), M::Conduct2, Read::ListIndex, ListOf::SpecialGradeTexts});
    d.buttons = {
        {4001, Role::Save},  // "Grabar calificaciones"
        {4002, Role::Exit},  // "Salir"
    };
    // The final valuation's caption and the labels of the valuations notice.
    d.otherControls.insert(d.otherControls.end(),
                           {{5001, Kind::Label}, {4003, Kind::Label}, {4004, Kind::Label}});
    return d;
}

}  // namespace gradeentry
