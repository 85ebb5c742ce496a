// The bimester dialog of form B (REG_CAL_MEDIO_NUMEROS_3): four bimesters of 20 partial marks
// and a bimester mark on the 0-5 scale, and the final average of the four.
#include "gradeentry/entry_dialog.h"
#include "gradeentry/numeric_dialogs.h"
#include "gradeentry/numeric_forms.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

using gui::Kind;

// Slots 21, 22, 23 and 28 hold the packed partial marks of bimesters 1 to 4.
const int kPackedSlots[] = {21, 22, 23, 28};

void prepare(
    const std::function<void(sql::Connection&, const EditorSession&, GradeEntryValues&)>& common,
    sql::Connection& conn, const EditorSession& s, GradeEntryValues& v) {
    common(conn, s, v);
    for (int b = 0; b < 4; ++b) {
        const QList<base::Decimal> marks = unpackSubMarks(v.at(kPackedSlots[b]).text);
        for (int k = 0; k < kSubMarksPerBimester; ++k)
            v.subMarks.at(kSubMarksPerBimester * b + k + 1) = marks[k];
    }
    v.at(25).number = bimesterAverage(gradingOf(s), v).value_or(base::Decimal());
}

void setup(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    GradeEntryValues& v = run.values();
    const grading::GradingContext ctx = gradingOf(run.session());
    // The partial marks do not feed the bimester marks: the teacher types each.
    for (int id : {121, 122, 123, 124})
        dlg.edit(id).onChange([&dlg, &v, ctx] {
            if (const auto average = bimesterAverage(ctx, v)) {
                v.at(25).number = *average;
                dlg.edit(125).refresh();
            }
        });
}

}  // namespace

DialogSpec numeros3Dialog() {
    DialogSpec d = numericDialog(DialogKind::Numeros3);
    const QString mark = QStringLiteral("9.9");
    const FieldCheck five = FieldCheck::UpToFive;
    for (int b = 1; b <= 4; ++b)
        for (int k = 1; k <= kSubMarksPerBimester; ++k)  // "Calificación 1" .. 20
            d.controls.push_back({100 * b + k,
                                  Kind::Edit,
                                  inSubMark(kSubMarksPerBimester * (b - 1) + k),
                                  {},
                                  mark,
                                  five});
    for (int b = 1; b <= 4; ++b)  // "Calificación Final Bimestre"
        d.controls.push_back({120 + b, Kind::Edit, inSlot(b), {}, mark, five});
    d.controls.push_back(
        {125, Kind::Edit, inSlot(25), {}, QStringLiteral("9.99"), {}, true});  // Promedio Final
    d.buttons = {
        {4001, Role::Save},  // "Grabar calificaciones"
        {4002, Role::Exit},  // "Salir"
    };
    // The four bimesters' headings.
    d.otherControls = {
        {99, Kind::Label}, {4024, Kind::Label}, {4046, Kind::Label}, {4068, Kind::Label}};
    d.prepare = [common = d.prepare](sql::Connection& conn, const EditorSession& s,
                                     GradeEntryValues& v) { prepare(common, conn, s, v); };
    d.setup = setup;
    return d;
}

}  // namespace gradeentry
