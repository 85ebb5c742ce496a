// The stage dialog of form E (REG_CAL_ETAPAS): two stages of six marks, conduct and learning
// texts, one special grade, the approval date and the final summative average.
#include "app/app.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/number_fields.h"
#include "gradeentry/numeric_dialogs.h"
#include "gradeentry/numeric_forms.h"
#include "gradeentry/secondary_save.h"
#include "grading/absence_queries.h"
#include "platform/gui/gui.h"
#include "platform/gui/messages.h"

#include <memory>
#include <optional>

namespace gradeentry {

namespace {

using gui::Kind;

const QList<int> kStage1 = {101, 102, 103, 104, 105, 106};
const QList<int> kStage2 = {201, 202, 203, 204, 205, 206};

// The student's absence total up to today, for the readmission rule; nothing when a read was
// refused (the connection's error routine has reported it).
std::optional<base::Decimal> absenceTotal(DialogRun& run) {
    const EditorSession& s = run.session();
    grading::LevelRow level;
    level.letter = u'M';
    level.yearEnd = s.level.closing.yearEnd;
    level.firstReadmission = s.level.firstReadmission;
    level.secondReadmission = s.level.secondReadmission;
    level.thirdReadmission = s.level.thirdReadmission;
    grading::AbsenceTypeTable types;
    if (!grading::CAR_TFALTA(run.connection(), s.context.school, types, false)) return std::nullopt;
    const reg::RegisterRow& row = (*s.rows)[s.index];
    return grading::SUMATODO(run.connection(), gradingOf(s), level, row.studentDocument(), types,
                             s.context.today);
}

void setup(DialogRun& run) {
    gui::Dialog& dlg = run.dialog();
    const EditorSession& s = run.session();
    GradeEntryValues& v = run.values();
    const grading::GradingContext ctx = gradingOf(s);
    labelMarkSix(run, {107, 207});
    keepApprovalDateInYear(run, 311);

    if (!s.level.withConduct) {
        dlg.combo(108).disable();
        dlg.combo(208).disable();
    }
    // With learning contents only the current stage is open (period 1: stage 1; later: stage
    // 2), and the approval date is closed; without them no stage is locked.
    if (ctx.learningContents) {
        const bool first = s.period == 1;
        for (int id : first ? kStage2 : kStage1) dlg.edit(id).disable();
        for (int id : first ? QList<int>{208} : QList<int>{108}) dlg.combo(id).disable();
        for (int id : first ? QList<int>{210, 211} : QList<int>{110, 111}) dlg.memo(id).disable();
        dlg.date(311).disable();
    }

    // The final summative average: whole numbers with learning contents. Without them the
    // readmission rule counts the student's absences: when they cannot be read the dialog does
    // not open, as an average shown without the rule could be saved.
    bool readmission = false;
    if (!ctx.learningContents) {
        const std::optional<base::Decimal> absences = absenceTotal(run);
        if (!absences) {
            run.refuseOpening();
            return;
        }
        readmission = readmitted(ctx, *absences, s.level.firstReadmission);
    }
    // Slot 25's flag keeps the readmission rule for the question before the save.
    v.at(25).flag = readmission;
    const reg::RegisterRow& row = (*s.rows)[s.index];
    const StageFinal opening =
        stageFinalAtOpening(ctx, v, readmission, row.number(reg::medio::DefinitiveNumber));
    v.at(25).number = opening.value;
    if (ctx.learningContents) {
        bindNumber(dlg.edit(312), v.at(25).number, QStringLiteral("99"), FieldCheck::None);
        // Rounded each time the field gets the focus.
        dlg.edit(312).onFocus([&dlg, &v] {
            v.at(25).number = v.at(25).number.rounded(0);
            dlg.edit(312).refresh();
        });
    }
    dlg.edit(312).refresh();
    // Once taken from the row, or zeroed by the readmission, the average no longer follows
    // the marks; otherwise every change of a mark recomputes it, without the rounding of the
    // opening (as the dialog always did: a changed average can show halves until 312 gets
    // the focus).
    if (!opening.live) return;
    for (int id : kStage1 + kStage2)
        dlg.edit(id).onChange([&dlg, &v, ctx] {
            v.at(25).number = stageAverage(ctx, v);
            dlg.edit(312).refresh();
        });
}

// Without learning contents the rules compute the definitive from the stage marks (0 under the
// readmission rule) and the final summative average typed in period 2 is not what the save
// stores: before saving, the teacher is told what will be stored instead and chooses. True when
// the save goes on.
bool typedFinalAnswered(const EditorSession& s, const GradeEntryValues& v) {
    if (app::CPZ) return true;
    // Typed: the field holds another value than the dialog's own rule gives it.
    const bool readmission = v.at(25).flag;
    const base::Decimal typed = v.at(25).number;
    if (typed == (readmission ? base::Decimal() : stageAverage(gradingOf(s), v))) return true;
    SecondaryContext ctx = secondaryContext(s, u'E');
    ctx.absences = [readmission, limit = s.level.firstReadmission](const QString&, const QString&,
                                                                   const QDate&) {
        return readmission ? limit + base::Decimal(1) : base::Decimal();
    };
    reg::RegisterRowList rows = *s.rows;
    recomputeSecondary(ctx, v, {}, rows, s.index);
    const base::Decimal stored = rows[s.index].number(reg::medio::DefinitiveNumber);
    if (typed == stored) return true;
    return gui::msgYesNo(typedFinalReplacedQuestion(typed, stored), gui::kAttentionTitle);
}

}  // namespace

QString typedFinalReplacedQuestion(const base::Decimal& typed, const base::Decimal& stored) {
    return QStringLiteral(
               "La Evaluación Sumativa Final escrita (%1) no es la que se grabará: sin "
               "aprendizajes se calcula con las calificaciones de las etapas, y se grabará %2.\r\n"
               "¿Desea grabar de todos modos?")
        .arg(base::str(typed, 5, 2).trimmed(), base::str(stored, 5, 2).trimmed());
}

DialogSpec etapasDialog() {
    DialogSpec d = numericDialog(DialogKind::Etapas);
    const QString mark = QStringLiteral("99");
    const FieldCheck ten = FieldCheck::UpToTen;
    d.controls = {
        // id  kind        value        list                   picture check
        {101, Kind::Edit, inSlot(1), {}, mark, ten},  // 1º Etapa: Calificación 1
        {102, Kind::Edit, inSlot(2), {}, mark, ten},
        {103, Kind::Edit, inSlot(3), {}, mark, ten},
        {104, Kind::Edit, inSlot(4), {}, mark, ten},
        {105, Kind::Edit, inSlot(5), {}, mark, ten},
        {106, Kind::Edit, inSlot(6), {}, mark, ten},        // label 107
        {108, Kind::Combo, inSelection(1), ListOf::Scale},  // Conducta
        {110, Kind::Memo, inSlot(21)},                      // Aprendizajes Logrados
        {111, Kind::Memo, inSlot(28)},                      // Aprendizajes Pendientes
        {201, Kind::Edit, inSlot(7), {}, mark, ten},        // 2º Etapa
        {202, Kind::Edit, inSlot(8), {}, mark, ten},
        {203, Kind::Edit, inSlot(9), {}, mark, ten},
        {204, Kind::Edit, inSlot(10), {}, mark, ten},
        {205, Kind::Edit, inSlot(11), {}, mark, ten},
        {206, Kind::Edit, inSlot(12), {}, mark, ten},                   // label 207
        {208, Kind::Combo, inSelection(3), ListOf::Scale},              // Conducta
        {210, Kind::Memo, inSlot(22)},                                  // Aprendizajes Logrados
        {211, Kind::Memo, inSlot(29)},                                  // Aprendizajes Pendientes
        {109, Kind::Combo, inSelection(2), ListOf::SpecialGradeTexts},  // Calif. Especiales
        {311, Kind::Date, inSlot(24)},                                  // Fecha Aprobación
        {312, Kind::Edit, inSlot(25), {}, QStringLiteral("99.99")},  // Evaluación Sumativa Final
    };
    d.locks = {{312, QStringLiteral("2")}};
    d.buttons = {
        {4001, Role::Save},  // "Grabar calificaciones"
        {4002, Role::Exit},  // "Salir"
    };
    d.otherControls = {{107, Kind::Label}, {207, Kind::Label}};  // the sixth marks' captions
    d.setup = setup;
    d.saver = [save = d.saver](sql::Connection& conn, const DialogSpec& spec, EditorSession& s,
                               GradeEntryValues& v, SaveChecks& checks) {
        return typedFinalAnswered(s, v) && save(conn, spec, s, v, checks);
    };
    return d;
}

}  // namespace gradeentry
