#include "register/consultation.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/gui/messages.h"
#include "platform/gui/palette.h"
#include "register/consultation_layout.h"
#include "register/consultation_queries.h"
#include "register/grid.h"
#include "register/grid_load.h"
#include "register/grid_queries.h"

namespace reg {

namespace {

using gui::Kind;

const gui::DeclareControls kConsultationControls(QStringLiteral("BROW_CONSULTA"),
                                                 {{99, Kind::Label},
                                                  {100, Kind::Label},
                                                  {101, Kind::Label},
                                                  {102, Kind::Browse},
                                                  {103, Kind::Button},
                                                  {104, Kind::Button}});

void showDialog(GridContext& grid) {
    LayoutChoice choice = layoutChoiceOf(grid);
    const GradeGridLayout layout = consultationLayout(choice);

    gui::Dialog dlg(QStringLiteral("BROW_CONSULTA"));
    dlg.title(QStringLiteral("Calificaciones")).font(gui::palette::dialogFont(11));
    dlg.label(99).setVisible(false);
    dlg.label(101).setVisible(false);
    dlg.label(100)
        .setText(grid.studentName)
        .color(gui::palette::kRed)
        .font(gui::palette::dialogFont(13, true));

    gui::Browse& brw = dlg.browse(102);
    brw.rowCount([&grid] { return int(grid.rows.size()); });
    addGridColumns(brw, layout, grid);
    brw.frozenColumns(layout.frozen)
        .rowHeight(layout.rowHeight)
        .selectionColors(gui::palette::kNavy, gui::palette::kSelection)
        .lines(true, true);

    dlg.button(103).disable();
    dlg.button(104).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

}  // namespace

bool loadConsultation(sql::Connection& conn, const ConsultedStudent& student, QChar level,
                      const QDate& today, GridContext& grid) {
    grid = GridContext();
    grid.grouping = Grouping::ByStudent;
    grid.level = level;
    grid.school = student.school;
    grid.studentDocument = student.document;
    grid.studentName = student.name;
    grid.courseKey = base::padRight(student.courseKey, 12);

    // The school's own year and pass mark (not those of the grid last opened).
    const auto params = readParameters(conn, student.school);
    if (!params) return false;
    grid.grading.school = student.school;
    grid.grading.year = params->year;
    grid.grading.passMark = params->passMark;
    grid.grading.learningContents = params->learningContents;
    grid.grading.today = today;
    grid.niveles = readLevel(conn, student.school, level);
    grid.levelRow = levelRowOf(grid.niveles, level);

    // 1. Course, grading form and (level M) plan rows.
    if (level == u'M' || level == u'P') {
        grid.curso = readCourse(conn, student.school, grid.courseKey);
        grid.form = base::trim(grid.curso.text(QStringLiteral("forma_calificacion")));
    }
    if (level == u'M') {
        const QString plan = base::padRight(grid.curso.text(QStringLiteral("plan")), 15);
        grid.mPlan = readPlanRows(conn, student.school, plan, false);
        grid.aPlan = readPlanRows(conn, student.school, plan, true);
        grid.planReferences = references(grid.mPlan);
        grid.alternativePlanReferences = references(grid.aPlan);
    }

    // 2. The grade records.
    ConsultationQuery q;
    q.level = level;
    q.school = student.school;
    q.student = base::padRight(student.document, 8);
    q.courseKey = grid.courseKey;
    q.year = grid.grading.year;
    q.afterYearEnd =
        !(today.isValid() && grid.levelRow.yearEnd.isValid() && today <= grid.levelRow.yearEnd);
    const QList<Record> records = readConsultationRecords(conn, q);
    if (records.isEmpty()) return false;

    // 3. Level M: the student's areas and modules.
    const grading::AreaModuleTable table =
        level == u'M' ? areaModuleTableOf(records) : grading::AreaModuleTable();

    // 4. Modality and subjects.
    grid.modali = readModality(conn, student.school, base::substr(grid.courseKey, 6, 4));
    grid.modality.final = grid.modali.logical(QStringLiteral("final"));
    grid.modality.noRounding = grid.modali.logical(QStringLiteral("noredondeo"));
    grid.materias = readSubjects(conn, student.school);

    RowBuildContext build;
    build.grading = grid.grading;
    build.level = level;
    build.modality = grid.modality;
    build.levelRow = grid.levelRow;
    build.form = level == u'M' ? grid.form : QString();
    if (level == u'M' && grid.form == u"E" && !grid.grading.learningContents)
        build.absences = absenceTotals(conn, grid, {base::trim(student.document)});

    // 5. One row per record; a subject the school no longer has shows a blank name, so that no
    // stored grade is hidden.
    for (const Record& r : records) {
        const Record subject = grid.subject(r.text(QStringLiteral("materia")));
        const QString curso = base::padRight(r.text(QStringLiteral("curso")), 18);
        ARMAMATRIXW(r, grid.rows, subject.text(QStringLiteral("nombre")),
                    r.text(QStringLiteral("materia")), subject, build, table, base::left(curso, 15),
                    base::substr(curso, 16, 3), QString());
    }
    return !grid.rows.isEmpty();
}

void CONSUFALSA(int mode, qint64 studentRowId, QChar level) {
    if (mode != 3) return;
    sql::Connection* conn = db::server();
    if (!conn) return;
    const Record s = readConsultedStudent(*conn, studentRowId);
    ConsultedStudent student{s.text(QStringLiteral("colegio")), s.text(QStringLiteral("codigo")),
                             s.text(QStringLiteral("clave")), s.text(QStringLiteral("nombre"))};
    GridContext grid;
    if (s.isEmpty() || !loadConsultation(*conn, student, level, app::FECHASIS, grid)) {
        gui::msgInfo(QStringLiteral("No existen calificaciones registradas del alumno "
                                    "seleccionado..."),
                     QStringLiteral("Información"));
        return;
    }
    showDialog(grid);
}

}  // namespace reg
