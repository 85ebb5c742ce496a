// The term dialogs: form T (REG_CAL_MEDIO_NUMEROS, three terms) and form C with every other
// numeric form (REG_CAL_MEDIO_NUMEROS_2, two four-month terms). Per term six marks, conduct
// or a special grade, conduct remarks and the live average; a transferred student also has
// the average brought from the previous school.
#include "gradeentry/entry_dialog.h"
#include "gradeentry/number_fields.h"
#include "gradeentry/numeric_dialogs.h"
#include "gradeentry/numeric_forms.h"
#include "gradeentry/numeric_queries.h"
#include "grading/dialog_averages.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

using gui::Kind;

const QString kMark = QStringLiteral("99");
const QString kAverage = QStringLiteral("99.99");

// A term's controls: marks 1-6 (x01-x06), conduct x08, special grade x09, remarks x10.
void addTerm(DialogSpec& d, int term) {
    const int base = 100 * term;
    const int firstSlot = 6 * (term - 1) + 1;
    for (int k = 0; k < 6; ++k)  // "Calificación 1" .. 5, label x07
        d.controls.push_back(
            {base + 1 + k, Kind::Edit, inSlot(firstSlot + k), {}, kMark, FieldCheck::UpToTen});
    d.controls.push_back({base + 8, Kind::Combo, inSelection(2 * term - 1), ListOf::Scale});
    d.controls.push_back({base + 9, Kind::Combo, inSelection(2 * term), ListOf::SpecialGradeTexts});
    d.controls.push_back({base + 10,
                          Kind::Memo,
                          inSlot(20 + term),
                          {},
                          {},
                          {},
                          false,
                          Look::Plain,
                          true});  // Rasgos de Conducta/Conductas Valorativas
}

// Term 1 to 3's marks, previous-school average (terms 1-2) and average field.
const int kMarkIds[3][6] = {
    {101, 102, 103, 104, 105, 106}, {201, 202, 203, 204, 205, 206}, {301, 302, 303, 304, 305, 306}};
const int kAverageIds[3] = {113, 213, 312};

DialogSpec termDialog(DialogKind kind, int terms) {
    DialogSpec d = numericDialog(kind);
    for (int t = 1; t <= terms; ++t) addTerm(d, t);
    // "Promedio de otro Establecimiento" and "Promedio".
    d.controls.push_back({112, Kind::Edit, inSlot(19), {}, kAverage, FieldCheck::UpToTen});
    d.controls.push_back({113, Kind::Edit, inSlot(25), {}, kAverage, {}, true});
    if (terms == 3)
        d.controls.push_back({212, Kind::Edit, inSlot(20), {}, kAverage, FieldCheck::UpToTen});
    d.controls.push_back({213, Kind::Edit, inSlot(26), {}, kAverage, {}, true});
    if (terms == 3) d.controls.push_back({312, Kind::Edit, inSlot(27), {}, kAverage, {}, true});
    d.controls.push_back({311, Kind::Date, inSlot(24)});  // Fecha Aprobación
    d.buttons = {
        {4001, Role::Save},          // "Grabar calificaciones"
        {4002, Role::Exit},          // "Salir"
        {4020, Role::Consultation},  // "Consulta Total de Calificaciones"
    };
    // The terms' sixth-mark captions and those of the previous school's averages.
    for (int t = 1; t <= terms; ++t) d.otherControls.push_back({100 * t + 7, Kind::Label});
    d.otherControls.push_back({111, Kind::Label});
    if (terms == 3) d.otherControls.push_back({211, Kind::Label});
    for (int t = 1; t <= terms; ++t)
        d.conductLinks.push_back({100 * t + 9, 100 * t + 8, LinkTrigger::LostFocus});
    // Form C sets the third period's special grade too, though no control shows it.
    d.noRule = NoRule{109,
                      inSelection(2),
                      {inSelection(4), inSelection(6)},
                      terms == 3 ? std::vector<int>{209, 309} : std::vector<int>{209},
                      LinkTrigger::LostFocus};
    // The averages at opening, in both forms with the previous school's averages of terms 1
    // and 2 (form C leaves term 2's out when a mark is left: see the setup).
    d.prepare = [common = d.prepare](sql::Connection& conn, const EditorSession& s,
                                     GradeEntryValues& v) {
        common(conn, s, v);
        const grading::GradingContext ctx = gradingOf(s);
        for (int t = 1; t <= 3; ++t) v.at(24 + t).number = termAverage(ctx, v, t, true);
    };
    return d;
}

// CALCUPRO over the dialog's values: the term average into its slot, and the approval date
// opened when the average passes.
void partialAverage(DialogRun& run, int mode) {
    GradeEntryValues& v = run.values();
    grading::GradeEntryValues g;
    for (int s = 1; s <= kSlots; ++s) g.setNumber(s, v.at(s).number);
    gui::Dialog& dlg = run.dialog();
    grading::GradeEntryControls controls;
    controls.setEnabled = [&dlg](int slot, bool on) {
        if (slot == 24) dlg.date(311).setEnabled(on);
    };
    grading::CALCUPRO(gradingOf(run.session()), mode, run.session().period, g, controls);
    const int target = mode == 1 ? 27 : 26;
    v.at(target).number = g.number(target);
    dlg.edit(mode == 1 ? 312 : 213).refresh();
}

// A field created read-only: no check, no handler. A combo has no read-only state in the
// kit: it is created disabled.
void createReadOnly(gui::Dialog& dlg, const DialogSpec& spec, int id) {
    for (const ControlSpec& c : spec.controls) {
        if (c.id != id) continue;
        if (c.kind == Kind::Edit) dlg.edit(id).readOnly().valid({});
        if (c.kind == Kind::Memo) dlg.memo(id).readOnly();
        if (c.kind == Kind::Combo) dlg.combo(id).disable();
    }
}

void setup(DialogRun& run, int terms) {
    gui::Dialog& dlg = run.dialog();
    const EditorSession& s = run.session();
    GradeEntryValues& v = run.values();
    const QChar form = terms == 3 ? u'T' : u'C';
    const grading::GradingContext ctx = gradingOf(s);
    labelMarkSix(run, terms == 3 ? std::initializer_list<int>{107, 207, 307}
                                 : std::initializer_list<int>{107, 207});
    keepApprovalDateInYear(run, 311);

    // Which fields are created editable: in a technical school the terms outside the
    // current period are read-only.
    const std::optional<QString> inspection =
        firstCareerInspection(run.connection(), s.context.school);
    if (!inspection) {
        run.refuseOpening();
        return;
    }
    const bool technical = technicalInspection(*inspection);
    const auto editable = [&](TermFields f) {
        return termFieldEditable(f, form, technical, s.period);
    };
    std::vector<int> readOnly;
    if (!editable(TermFields::Term1))
        readOnly.insert(readOnly.end(), {101, 102, 103, 104, 105, 106, 108, 109, 110, 112});
    if (!editable(TermFields::Term2Conduct)) readOnly.insert(readOnly.end(), {208, 209, 210});
    if (!editable(TermFields::Term2Marks))
        readOnly.insert(readOnly.end(), {201, 202, 203, 204, 205, 206});
    const auto isReadOnly = [&](int id) {
        return std::find(readOnly.begin(), readOnly.end(), id) != readOnly.end();
    };
    for (int id : readOnly) createReadOnly(dlg, run.spec(), id);

    // The averages when a field is left.
    const auto onLeave = [&](int id, std::function<void()> action) {
        if (!isReadOnly(id)) dlg.edit(id).onLostFocus(std::move(action));
    };
    const auto term1 = [&dlg, &v, ctx] {
        v.at(25).number = termAverage(ctx, v, 1, true);
        dlg.edit(113).refresh();
    };
    for (int id : kMarkIds[0]) onLeave(id, term1);
    onLeave(112, term1);
    if (form == u'T') {
        const auto term2 = [&dlg, &v, ctx] {
            v.at(26).number = termAverage(ctx, v, 2, true);
            dlg.edit(213).refresh();
        };
        for (int id : kMarkIds[1]) onLeave(id, term2);
        onLeave(212, term2);
        for (int id : kMarkIds[2]) onLeave(id, [&run] { partialAverage(run, 1); });
    } else {
        for (int id : kMarkIds[1]) onLeave(id, [&run] { partialAverage(run, 5); });
    }

    const bool transferred = transferredStudent(s.student.cursado);
    const std::vector<int> conduct =
        terms == 3 ? std::vector<int>{108, 208, 308} : std::vector<int>{108, 208};
    if (form == u'T') {
        if (!transferred)
            for (int id : {111, 211}) dlg.label(id).hide();
        if (!transferred)
            for (int id : {112, 212}) dlg.edit(id).hide();
        // The approval date opens only once a term-3 mark is left with a passing average.
        dlg.date(311).disable();
    } else {
        dlg.memo(110).hide();
        dlg.memo(210).hide();
        if (!transferred) {
            dlg.label(111).hide();
            dlg.edit(112).hide();
        }
        // At opening any term-2 average opens the date; a term-2 mark left opens it only
        // once the average passes (CALCUPRO). Both as the dialog always did.
        dlg.date(311).setEnabled(v.at(26).number > base::Decimal());
    }
    if (!s.level.withConduct)
        for (int id : conduct) dlg.combo(id).disable();
}

}  // namespace

DialogSpec numerosDialog() {
    DialogSpec d = termDialog(DialogKind::Numeros, 3);
    // Only the current period's term is open; the previous school's averages never are.
    const std::pair<int, const char*> open[] = {{1, "1"}, {2, "2"}, {3, "34"}};
    for (const auto& [term, periods] : open) {
        for (int k : {1, 2, 3, 4, 5, 6, 8, 9, 10})
            d.locks.push_back({100 * term + k, QString::fromLatin1(periods)});
    }
    d.locks.push_back({112, QString()});
    d.locks.push_back({212, QString()});
    d.setup = [](DialogRun& run) { setup(run, 3); };
    return d;
}

DialogSpec numeros2Dialog() {
    DialogSpec d = termDialog(DialogKind::Numeros2, 2);
    d.setup = [](DialogRun& run) { setup(run, 2); };
    return d;
}

}  // namespace gradeentry
