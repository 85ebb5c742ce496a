// The bimester dialog of form B (REG_CAL_MEDIO_NUMEROS_3): four bimesters of 20 partial marks
// and a bimester mark on the 0-5 scale, and the final average of the four.
#include "gradeentry/entry_dialog.h"
#include "gradeentry/numeric_dialogs.h"
#include "gradeentry/numeric_forms.h"
#include "platform/gui/gui.h"

namespace gradeentry {

namespace {

using gui::Kind;

// The template's controls: the caption, the four bimester labels, 80 partial marks, the four
// bimester marks, the final average and the two buttons.
const gui::DeclareControls kNumeros3Controls(
    QStringLiteral("REG_CAL_MEDIO_NUMEROS_3"),
    {{100, Kind::Label},  {99, Kind::Label}, {4024, Kind::Label},  {4046, Kind::Label},
     {4068, Kind::Label}, {101, Kind::Edit}, {102, Kind::Edit},    {103, Kind::Edit},
     {104, Kind::Edit},   {105, Kind::Edit}, {106, Kind::Edit},    {107, Kind::Edit},
     {108, Kind::Edit},   {109, Kind::Edit}, {110, Kind::Edit},    {111, Kind::Edit},
     {112, Kind::Edit},   {113, Kind::Edit}, {114, Kind::Edit},    {115, Kind::Edit},
     {116, Kind::Edit},   {117, Kind::Edit}, {118, Kind::Edit},    {119, Kind::Edit},
     {120, Kind::Edit},   {121, Kind::Edit}, {201, Kind::Edit},    {202, Kind::Edit},
     {203, Kind::Edit},   {204, Kind::Edit}, {205, Kind::Edit},    {206, Kind::Edit},
     {207, Kind::Edit},   {208, Kind::Edit}, {209, Kind::Edit},    {210, Kind::Edit},
     {211, Kind::Edit},   {212, Kind::Edit}, {213, Kind::Edit},    {214, Kind::Edit},
     {215, Kind::Edit},   {216, Kind::Edit}, {217, Kind::Edit},    {218, Kind::Edit},
     {219, Kind::Edit},   {220, Kind::Edit}, {122, Kind::Edit},    {301, Kind::Edit},
     {302, Kind::Edit},   {303, Kind::Edit}, {304, Kind::Edit},    {305, Kind::Edit},
     {306, Kind::Edit},   {307, Kind::Edit}, {308, Kind::Edit},    {309, Kind::Edit},
     {310, Kind::Edit},   {311, Kind::Edit}, {312, Kind::Edit},    {313, Kind::Edit},
     {314, Kind::Edit},   {315, Kind::Edit}, {316, Kind::Edit},    {317, Kind::Edit},
     {318, Kind::Edit},   {319, Kind::Edit}, {320, Kind::Edit},    {123, Kind::Edit},
     {401, Kind::Edit},   {402, Kind::Edit}, {403, Kind::Edit},    {404, Kind::Edit},
     {405, Kind::Edit},   {406, Kind::Edit}, {407, Kind::Edit},    {408, Kind::Edit},
     {409, Kind::Edit},   {410, Kind::Edit}, {411, Kind::Edit},    {412, Kind::Edit},
     {413, Kind::Edit},   {414, Kind::Edit}, {415, Kind::Edit},    {416, Kind::Edit},
     {417, Kind::Edit},   {418, Kind::Edit}, {419, Kind::Edit},    {420, Kind::Edit},
     {124, Kind::Edit},   {125, Kind::Edit}, {4001, Kind::Button}, {4002, Kind::Button}});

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
    d.prepare = [common = d.prepare](sql::Connection& conn, const EditorSession& s,
                                     GradeEntryValues& v) { prepare(common, conn, s, v); };
    d.setup = setup;
    return d;
}

}  // namespace gradeentry
