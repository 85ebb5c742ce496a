/*
 * Reads study plans, courses, subjects and grade rows from the database and hands them to the plan
 * rules, which build the subject list. The reads turn a refused query into an empty optional, so
 * callers can tell it from a query that found no rows. A full rebuild first chooses the plans per
 * year and then builds the list from them; a partial one reuses the years already chosen. Both run
 * their queries on the connection they are given.
 */
#include "students/plan_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace students {

namespace {

using db::CLIPVALUE2SQL;

using db::letterLiteral;

// Shared by m_plan and a_plan, which have the same columns. The level letter is the 11th character
// of the plan key. Ordering by sql_rowid last gives rows with equal plan and position a fixed
// order.
std::optional<std::vector<PlanSubjectRow>> planRows(sql::Connection& conn, const QString& table,
                                                    const QString& school, QChar level) {
    auto q = conn.Query(
        QStringLiteral("SELECT codigo, materia, posicion, numolet, referencia, promexa, areacon "
                       "FROM %1 WHERE colegio = %2 AND SUBSTRING(codigo, 11, 1) = %3 "
                       "ORDER BY codigo, posicion, sql_rowid")
            .arg(table, CLIPVALUE2SQL(school), letterLiteral(level)));
    if (!q->ok()) return std::nullopt;
    std::vector<PlanSubjectRow> rows;
    for (; !q->Eof(); q->Skip()) {
        PlanSubjectRow r;
        r.plan = q->text(u"codigo");
        r.subject = q->text(u"materia");
        r.position = q->toInt(u"posicion");
        r.numolet = q->text(u"numolet");
        r.reference = q->text(u"referencia");
        r.promexa = q->text(u"promexa");
        r.areacon = q->text(u"areacon");
        rows.push_back(std::move(r));
    }
    return rows;
}

// The `codigo` and `plan` of the current (actual 1) or past rows of a level in c_plan or cursos,
// whose level letter stands at `levelAt` of the key.
db::Rows<PlanRow> currentRows(sql::Connection& conn, const QString& table, int levelAt,
                              const QString& school, QChar level, bool current) {
    // SUBSTRING counts from 1, so `levelAt` is 11 for the keys of c_plan and 10 for those of
    // cursos. A row whose actual is NULL matches neither '1' nor '0' and is left out both ways.
    auto q = conn.Query(QStringLiteral("SELECT codigo, plan FROM %1 WHERE colegio = %2 "
                                       "AND SUBSTRING(codigo, %3, 1) = %4 AND actual = %5 "
                                       "ORDER BY codigo, sql_rowid")
                            .arg(table, CLIPVALUE2SQL(school), QString::number(levelAt),
                                 letterLiteral(level),
                                 current ? QStringLiteral("'1'") : QStringLiteral("'0'")));
    if (!q->ok()) return std::nullopt;
    std::vector<PlanRow> rows;
    for (; !q->Eof(); q->Skip()) rows.push_back({q->text(u"codigo"), q->text(u"plan")});
    return rows;
}

}  // namespace

db::Rows<PlanRow> levelPlans(sql::Connection& conn, const QString& school, QChar level,
                             bool current) {
    const auto read = currentRows(conn, QStringLiteral("c_plan"), 11, school, level, current);
    if (!read) return std::nullopt;
    std::vector<PlanRow> rows;
    // Only the name loses its trailing spaces; the key stays as read, so that its fixed character
    // positions hold.
    for (const PlanRow& r : *read) rows.push_back({r.key, base::trimRight(r.name)});
    return rows;
}

db::Rows<CourseRow> levelCourses(sql::Connection& conn, const QString& school, QChar level,
                                 bool current) {
    const auto read = currentRows(conn, QStringLiteral("cursos"), 10, school, level, current);
    if (!read) return std::nullopt;
    std::vector<CourseRow> rows;
    // currentRows serves both tables, so the course rows arrive as PlanRow and are converted here,
    // with the plan text left untrimmed.
    for (const PlanRow& r : *read) rows.push_back({r.key, r.name});
    return rows;
}

// Makes three reads and returns all or nothing, so the rules never work on a catalogue with a part
// lacking. The subjects are read for the whole school, while the plan rows are limited to the
// level.
std::optional<PlanCatalogue> planCatalogue(sql::Connection& conn, const QString& school,
                                           QChar level) {
    PlanCatalogue c;
    auto q = conn.Query(QStringLiteral("SELECT decual, codigo, nombre, adicional, digito "
                                       "FROM materias WHERE colegio = %1 "
                                       "ORDER BY decual, codigo, sql_rowid")
                            .arg(CLIPVALUE2SQL(school)));
    if (!q->ok()) return std::nullopt;
    for (; !q->Eof(); q->Skip())
        c.subjects.push_back({q->text(u"decual"), q->text(u"codigo"), q->text(u"nombre"),
                              q->text(u"adicional"), q->text(u"digito")});
    auto mainRows = planRows(conn, QStringLiteral("m_plan"), school, level);
    if (!mainRows) return std::nullopt;
    auto alternativeRows = planRows(conn, QStringLiteral("a_plan"), school, level);
    if (!alternativeRows) return std::nullopt;
    c.mainRows = std::move(*mainRows);
    c.alternativeRows = std::move(*alternativeRows);
    return c;
}

db::Rows<GradeRowKey> studentGradeRows(sql::Connection& conn, const PlanContext& ctx,
                                       const QString& document, QChar level) {
    // The plan is the first 15 characters of curso, and the subject is characters 2 to 4 of
    // materia, so "A123" gives "123". Only level M reads numolet; the others select an empty text
    // under that name, so the loop below can read the same three columns.
    auto q = conn.Query(
        QStringLiteral("SELECT SUBSTRING(curso, 1, 15) AS plan, SUBSTRING(materia, 2, 3) AS "
                       "materia, %5 AS numolet FROM %1 WHERE colegio = %2 AND codigo = %3 AND "
                       "c_lectivo = %4 ORDER BY plan, materia, sql_rowid")
            .arg(keys::gradeTable(level), CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(document),
                 CLIPVALUE2SQL(ctx.year),
                 level == u'M' ? QStringLiteral("numolet") : QStringLiteral("''")));
    if (!q->ok()) return std::nullopt;
    std::vector<GradeRowKey> rows;
    for (; !q->Eof(); q->Skip())
        rows.push_back({q->text(u"plan"), q->text(u"materia"), q->text(u"numolet")});
    return rows;
}

std::optional<bool> BUSCALTERN(sql::Connection& conn, const QString& school, const QString& planKey,
                               bool blankReference) {
    // COALESCE makes a NULL reference count as blank; without it, a NULL would match neither
    // comparison. One row is enough to answer, hence the limit.
    auto q = conn.Query(
        QStringLiteral("SELECT sql_rowid FROM a_plan WHERE colegio = %1 AND codigo = %2 AND "
                       "COALESCE(referencia, '') %3 '' LIMIT 1")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(planKey),
                 blankReference ? QStringLiteral("=") : QStringLiteral("<>")));
    if (!q->ok()) return std::nullopt;
    return q->LastRec() > 0;
}

// Gathers the inputs and passes them to the RECAPLANES overload that holds the rules. It needs
// plans.years already filled, and it assigns the list only after the reads have succeeded, so on
// false the old list is still in `plans`.
bool RECAPLANES(sql::Connection& conn, const PlanContext& ctx, const PlanRequest& request,
                StudentPlans& plans) {
    const QChar level = keys::levelOfCourse(base::padRight(request.course, 12));
    SubjectListRequest r;
    r.mode = request.mode;
    r.courseGrade = courseGrade(request.course);
    r.alternatives = request.alternatives;
    r.attending = request.attending;
    r.divisionChange = request.divisionChange;
    r.studentCourse = request.studentCourse;
    if (request.mode == 2) {
        // The grade table is picked by the level of the student's stored course, which may differ
        // from the level of the course the plans are built for.
        auto gradeRows =
            studentGradeRows(conn, ctx, request.document,
                             keys::levelOfCourse(base::padRight(request.studentCourse, 12)));
        if (!gradeRows) return false;
        r.gradeRows = std::move(*gradeRows);
    }
    const std::optional<PlanCatalogue> catalogue = planCatalogue(conn, ctx.school, level);
    if (!catalogue) return false;
    plans.subjects = RECAPLANES(r, plans.years, *catalogue);
    return true;
}

bool RECARGUEITOR_1(sql::Connection& conn, const PlanContext& ctx, const PlanRequest& request,
                    StudentPlans& plans) {
    // Cleared first so that a blank course or a refused read cannot leave the plans of an earlier
    // request behind.
    plans = StudentPlans();
    if (base::isBlank(request.course)) return true;
    const QChar level = keys::levelOfCourse(base::padRight(request.course, 12));
    // Any value other than 1 reads the past plans and courses.
    const bool current = request.currentCourses == 1;
    const auto levelPlanRows = levelPlans(conn, ctx.school, level, current);
    if (!levelPlanRows) return false;
    const auto courseRows = levelCourses(conn, ctx.school, level, current);
    if (!courseRows) return false;
    // The years have to be chosen before RECAPLANES runs, because it builds the list from them.
    plans.years = choosePlans(*levelPlanRows, *courseRows, request.course);
    if (RECAPLANES(conn, ctx, request, plans)) return true;
    // A failed RECAPLANES leaves the years just chosen in place, so they are cleared here.
    plans = StudentPlans();
    return false;
}

}  // namespace students
