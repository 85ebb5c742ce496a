/*
 * Reads one student's grades in two round trips and shows them in a read-only grid. The first
 * batch brings the school's parameters, the level, the course, the modality and the subjects;
 * finishConsultation turns these into the conditions of the second batch, then builds one row at a
 * time from the grade records. Both entry points share that path: loadConsultation starts from a
 * known student, while CONSUFALSA starts from a row id, reads the student within the first batch
 * and opens the dialog. The GridContext carries everything from the reads to the columns.
 */
#include "register/consultation.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "grading/absence_queries.h"
#include "platform/gui/gui.h"
#include "platform/gui/messages.h"
#include "platform/gui/palette.h"
#include "platform/sql/connection.h"
#include "register/consultation_layout.h"
#include "register/consultation_queries.h"
#include "register/grid.h"
#include "register/grid_load.h"
#include "register/grid_queries.h"

namespace reg {

namespace {

using gui::Kind;

// The numbers and kinds here must agree with the controls that showDialog asks for by number.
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
    // The row count is taken from `grid` by reference, so the grid must outlive the dialog;
    // CONSUFALSA keeps it as a local variable until showDialog returns.
    brw.rowCount([&grid] { return int(grid.rows.size()); });
    addGridColumns(brw, layout, grid);
    brw.frozenColumns(layout.frozen)
        .rowHeight(layout.rowHeight)
        .selectionColors(gui::palette::kNavy, gui::palette::kSelection)
        .lines(true, true);

    dlg.button(103).disable();
    dlg.button(104).cancel().onClick([&] {
        // A click for which CLICK returns false leaves the dialog open.
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

// Where the first round trip's reads are in its batch.
struct FirstReads {
    // -1 means the read is not in the batch. addFirstReads fills every position except `course`,
    // which depends on the level.
    int params = -1;
    int level = -1;
    int course = -1;
    int modality = -1;
    int subjects = -1;
};

// The first round trip: what the student's school, course and level decide.
FirstReads addFirstReads(sql::Batch& batch, const SchoolKeys& keys, QChar level) {
    FirstReads at;
    at.params = batch.add(parametersStatement(keys));
    at.level = batch.add(levelStatement(keys, level));
    // At the other levels the course is not read, so the grid's curso and form stay empty.
    if (level == u'M' || level == u'P') at.course = batch.add(courseStatement(keys));
    at.modality = batch.add(modalityStatement(keys));
    at.subjects = batch.add(subjectsStatement(keys));
    return at;
}

// The rows from the first round trip's answers (a batch that ran whole) and a second one that
// reads what they decide: the plan rows, the grade records and, for level M's form E, the
// absences.
GridLoad finishConsultation(sql::Connection& conn, sql::Batch& first, const FirstReads& at,
                            const ConsultedStudent& student, QChar level, const QDate& today,
                            GridContext& grid) {
    // Starts from an empty grid, so nothing of an earlier load survives in a field that this level
    // does not fill.
    grid = GridContext();
    grid.grouping = Grouping::ByStudent;
    grid.level = level;
    grid.school = student.school;
    grid.studentDocument = student.document;
    grid.studentName = student.name;
    grid.courseKey = base::padRight(student.courseKey, 12);

    // The school's own year and pass mark (not those of the grid last opened).
    const auto params = parametersOf(firstOf(first, at.params));
    // The year and pass mark come from this row, so without it no second batch is built.
    if (!params) return GridLoad::NoParameters;
    grid.grading.school = student.school;
    grid.grading.year = params->year;
    grid.grading.passMark = params->passMark;
    grid.grading.learningContents = params->learningContents;
    grid.grading.today = today;
    grid.niveles = firstOf(first, at.level);
    grid.levelRow = levelRowOf(grid.niveles, level);
    if (at.course >= 0) {
        grid.curso = firstOf(first, at.course);
        grid.form = base::trim(grid.curso.text(QStringLiteral("forma_calificacion")));
    }
    grid.modali = firstOf(first, at.modality);
    grid.modality.final = grid.modali.logical(QStringLiteral("final"));
    grid.modality.noRounding = grid.modali.logical(QStringLiteral("noredondeo"));
    grid.materias = allOf(first, at.subjects);

    ConsultationQuery q;
    q.level = level;
    q.school = student.school;
    q.student = base::padRight(student.document, 8);
    q.courseKey = grid.courseKey;
    q.year = grid.grading.year;
    // The last day itself still counts as within the year: with a year end of 30 November, 30
    // November gives false and 1 December true. A missing or invalid date on either side gives
    // true.
    q.afterYearEnd =
        !(today.isValid() && grid.levelRow.yearEnd.isValid() && today <= grid.levelRow.yearEnd);
    const auto recordsStatement = consultationRecordsStatement(q);
    // Without a records statement there is nothing to show, and the second round trip is saved.
    if (!recordsStatement) return GridLoad::NoRows;
    // Decides both whether the two absence reads are queued and whether they are taken below;
    // taking them under another condition would use a position of -1.
    const bool withAbsences = level == u'M' && grid.form == u"E" && !grid.grading.learningContents;
    const QString plan = base::padRight(grid.curso.text(QStringLiteral("plan")), 15);

    sql::Batch second;
    // The two plan reads differ only in the last argument, false for the plan's own rows and true
    // for the alternative ones.
    const int planAt =
        level == u'M' ? second.add(planRowsStatement(student.school, plan, false)) : -1;
    const int alternativeAt =
        level == u'M' ? second.add(planRowsStatement(student.school, plan, true)) : -1;
    const int recordsAt = second.add(*recordsStatement);
    const int typesAt =
        withAbsences ? second.add(grading::absenceTypesStatement(student.school)) : -1;
    // The document goes in trimmed here, while the records query gets it padded to 8. absencesFrom
    // works from the grid, so the grid's grading and level fields have to be filled before this
    // call.
    const int absencesAt =
        withAbsences ? second.add(absencesStatement(student.school, {base::trim(student.document)},
                                                    absencesFrom(grid), today))
                     : -1;
    // Of the early returns in this function, only this one empties the grid; NoParameters and
    // NoRows leave what was filled so far, so a caller must go by the result, not by the grid.
    if (!conn.Run(second)) {
        grid = GridContext();
        return GridLoad::Refused;
    }

    // 1. Level M: the plan rows.
    grid.mPlan = allOf(second, planAt);
    grid.aPlan = allOf(second, alternativeAt);
    grid.planReferences = references(grid.mPlan);
    grid.alternativePlanReferences = references(grid.aPlan);

    // 2. The grade records.
    const QList<Record> records = allOf(second, recordsAt);
    if (records.isEmpty()) return GridLoad::NoRows;

    // 3. Level M: the student's areas and modules.
    const grading::AreaModuleTable table =
        level == u'M' ? areaModuleTableOf(records) : grading::AreaModuleTable();

    RowBuildContext build;
    build.grading = grid.grading;
    build.level = level;
    build.modality = grid.modality;
    build.levelRow = grid.levelRow;
    // Level P has a form in the grid too, but the rows are built with it only at level M.
    build.form = level == u'M' ? grid.form : QString();
    if (withAbsences)
        build.absences =
            absenceTotals(*second.take(typesAt), *second.take(absencesAt), grid.levelRow);

    // 4. One row per record; a subject the school no longer has shows a blank name, so that no
    // stored grade is hidden.
    for (const Record& r : records) {
        const Record subject = grid.subject(r.text(QStringLiteral("materia")));
        // Padding to 18 gives both cuts below their full width, 15 + 3: a value of 10 characters
        // gets 8 blanks, so the first part ends in 5 blanks and the second is 3 blanks.
        const QString curso = base::padRight(r.text(QStringLiteral("curso")), 18);
        ARMAMATRIXW(r, grid.rows, subject.text(QStringLiteral("nombre")),
                    r.text(QStringLiteral("materia")), subject, build, table, base::left(curso, 15),
                    base::substr(curso, 16, 3), QString());
    }
    // Tests the rows rather than the records, since Opened promises the caller at least one row.
    return grid.rows.isEmpty() ? GridLoad::NoRows : GridLoad::Opened;
}

}  // namespace

GridLoad loadConsultation(sql::Connection& conn, const ConsultedStudent& student, QChar level,
                          const QDate& today, GridContext& grid) {
    sql::Batch first;
    // The student is already known, so the keys are made from its school and course key, unlike in
    // CONSUFALSA.
    const FirstReads at = addFirstReads(first, keysOf(student.school, student.courseKey), level);
    if (!conn.Run(first)) {
        grid = GridContext();
        return GridLoad::Refused;
    }
    return finishConsultation(conn, first, at, student, level, today, grid);
}

void CONSUFALSA(int mode, qint64 studentRowId, QChar level) {
    // Any other mode does nothing, and a missing connection below ends just as silently.
    if (mode != 3) return;
    sql::Connection* conn = db::server();
    if (!conn) return;
    // The student's row and what its school and course decide, in one round trip.
    sql::Batch first;
    const int studentAt = first.add(consultedStudentStatement(studentRowId));
    // The student's school and course are not known until the batch has run, so the keys are
    // derived from the row id instead; this is what lets the student share the round trip.
    const FirstReads at = addFirstReads(first, consultedStudentKeys(studentRowId), level);
    // A refused read has been reported by the connection: nothing more is shown.
    if (!conn->Run(first)) return;
    const Record s = firstOf(first, studentAt);
    // Filled by position: the order must stay that of ConsultedStudent's fields, all of them
    // QString, so a swap would still compile.
    ConsultedStudent student{s.text(QStringLiteral("colegio")), s.text(QStringLiteral("codigo")),
                             s.text(QStringLiteral("clave")), s.text(QStringLiteral("nombre"))};
    GridContext grid;
    // When the row id finds no student, the other answers are left unused and the notice for no
    // grades is shown.
    const GridLoad loaded =
        s.isEmpty() ? GridLoad::NoRows
                    : finishConsultation(*conn, first, at, student, level, app::FECHASIS, grid);
    if (loaded == GridLoad::Refused) return;
    // NoParameters ends in the same notice as NoRows, so a school without parameters looks to the
    // user like a student without grades.
    if (loaded != GridLoad::Opened) {
        gui::msgInfo(QStringLiteral("No existen calificaciones registradas del alumno "
                                    "seleccionado..."),
                     QStringLiteral("Información"));
        return;
    }
    showDialog(grid);
}

}  // namespace reg
