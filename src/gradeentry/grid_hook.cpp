#include "gradeentry/grid_hook.h"

#include "gradeentry/editor.h"
#include "register/grid_context.h"

namespace gradeentry {

namespace {

LevelInfo levelOf(const reg::Record& n) {
    LevelInfo l;
    const QString letter = n.text(QStringLiteral("codigo"));
    l.closing.level = letter.isEmpty() ? QChar() : letter[0];
    l.closing.close1 = n.date(QStringLiteral("cierre_fin_1"));
    l.closing.close2 = n.date(QStringLiteral("cierre_fin_2"));
    l.closing.close3 = n.date(QStringLiteral("cierre_fin_3"));
    l.closing.close4 = n.date(QStringLiteral("cierre_fin_4"));
    l.closing.yearEnd = n.date(QStringLiteral("final"));
    l.start = n.date(QStringLiteral("inicio"));
    l.realMarks = n.logical(QStringLiteral("notareal"));
    l.withConduct = n.logical(QStringLiteral("si_conduct"));
    l.extendedDay = n.logical(QStringLiteral("jornada"));
    l.firstReadmission = n.number(QStringLiteral("p_reinc"));
    l.secondReadmission = n.number(QStringLiteral("s_reinc"));
    l.thirdReadmission = n.number(QStringLiteral("t_reinc"));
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
    a.level = levelOf(grid.niveles);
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
    // A secondary save recomputes and may rewrite other rows of the student.
    if (saved && grid.level == u'M' && grid.repaintAll) grid.repaintAll();
    return saved;
}

}  // namespace gradeentry
