#include "gradeentry/grid_hook.h"

#include "db/session.h"
#include "gradeentry/editor.h"
#include "register/grid_context.h"
#include "register/grid_load.h"

namespace gradeentry {

namespace {

// The editor's level: the grid's level row (letter, year end, readmission limits) and what only
// the editor reads of the niveles row (the closing dates, the start, the flags).
LevelInfo levelOf(const reg::GridContext& grid) {
    const grading::LevelRow& row = grid.levelRow;
    const reg::Record& n = grid.niveles;
    LevelInfo l;
    l.closing.level = row.letter;
    l.closing.close1 = n.date(QStringLiteral("cierre_fin_1"));
    l.closing.close2 = n.date(QStringLiteral("cierre_fin_2"));
    l.closing.close3 = n.date(QStringLiteral("cierre_fin_3"));
    l.closing.close4 = n.date(QStringLiteral("cierre_fin_4"));
    l.closing.yearEnd = row.yearEnd;
    l.start = n.date(QStringLiteral("inicio"));
    l.realMarks = n.logical(QStringLiteral("notareal"));
    l.withConduct = n.logical(QStringLiteral("si_conduct"));
    l.extendedDay = n.logical(QStringLiteral("jornada"));
    l.firstReadmission = row.firstReadmission;
    l.secondReadmission = row.secondReadmission;
    l.thirdReadmission = row.thirdReadmission;
    return l;
}

QList<PlanRow> planOf(const QList<reg::Record>& rows) {
    QList<PlanRow> out;
    for (const reg::Record& r : rows)
        out << PlanRow{r.text(QStringLiteral("codigo")), r.text(QStringLiteral("materia")),
                       r.text(QStringLiteral("areacon")), r.text(QStringLiteral("referencia")),
                       r.text(QStringLiteral("promexa"))};
    return out;
}

}  // namespace

bool editGridRow(reg::GridContext& grid, reg::RegisterRow& row) {
    EditorArgs a;
    a.level = levelOf(grid);
    if (a.level.letter().isNull()) a.level.closing.level = grid.level;
    a.modality = grid.modality;
    a.course = {grid.curso.text(QStringLiteral("codigo")), grid.curso.text(QStringLiteral("plan")),
                grid.form.isEmpty() ? QChar(u' ') : grid.form[0]};
    if (a.course.key.isEmpty()) a.course.key = grid.courseKey;
    a.plan = planOf(grid.mPlan);
    a.secondPlan = planOf(grid.aPlan);
    a.form = grid.form.isEmpty() ? QChar(u' ') : grid.form[0];
    a.grouping = int(grid.grouping);
    a.rows = &grid.rows;
    a.current = int(&row - grid.rows.data());
    if (a.current < 0 || a.current >= grid.rows.size()) a.current = grid.current;
    const bool saved = MODICALI(a);
    if (!saved) return false;
    // A save may rewrite other rows (the student's area group, the classmates' shared texts):
    // every row is read again, so that the grid shows what the table holds.
    if (sql::Connection* conn = db::server()) reg::reloadRows(*conn, grid);
    if (grid.repaintAll) grid.repaintAll();
    return true;
}

}  // namespace gradeentry
