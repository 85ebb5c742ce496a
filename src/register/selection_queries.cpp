/*
 * Builds the SQL for a teacher's posts, courses, students and school levels, and turns each result
 * row into one of the structs of selection.h. Each read pairs a statement builder with a row
 * mapper, so a column renamed or dropped in one must change in the other. postRows and
 * levelSelection queue several statements in a batch, run it once and then fetch each result by
 * the position that add returned. The remaining reads send a single statement through readRows.
 * Teacher values and level letters are turned into SQL literals before they enter a statement.
 */
#include "register/selection_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace reg {
namespace {

using db::readRows;
using db::rowsOf;

using db::letterLiteral;

// Fills only the fields whose columns have the same names in the cargosnd and cargos statements.
// courseKey and subjectKey stay empty here, and each caller derives them from its own table's
// columns.
AssignmentRow assignmentOf(const sql::QueryResult& q) {
    AssignmentRow r;
    r.rowId = q.toInt(u"sql_rowid");
    r.school = q.text(u"colegio");
    r.name = q.text(u"nombre");
    r.longName = q.text(u"adicional");
    return r;
}

// The LEFT JOIN keeps an assignment whose subject has no materias row. Character 10 of the course
// is its level: "I" looks the subject up under decual 'I', and another letter such as "M" under
// 'L'. The closing sql_rowid gives rows that tie on the other keys a fixed order.
QString assignmentsStatement(const QString& teacher) {
    return QStringLiteral(
               "SELECT c.sql_rowid, c.colegio, c.codigo, c.curso, c.materia, m.nombre, "
               "m.adicional, m.decual FROM cargosnd AS c LEFT JOIN materias AS m ON m.colegio = "
               "c.colegio AND m.decual = IF(SUBSTRING(c.curso, 10, 1) = 'I', 'I', 'L') AND "
               "m.codigo = c.materia WHERE c.codigo = %1 "
               "ORDER BY c.colegio, c.curso, m.nombre, c.sql_rowid")
        .arg(db::CLIPVALUE2SQL(teacher));
}

AssignmentRow assignmentRowOf(const sql::QueryResult& q) {
    AssignmentRow r = assignmentOf(q);
    // The key is brought to full width before the level is taken from it, since the level letter
    // is found by its position.
    r.courseKey = base::padRight(q.text(u"curso"), keys::kCourseKeyWidth);
    // The subject family follows the course's level, as the join does (a subject missing from
    // materias keeps its key).
    r.subjectKey =
        keys::subjectKey(keys::levelOfCourse(r.courseKey), base::trim(q.text(u"materia")));
    return r;
}

// Rows that share course and subject come in row id order. Both values go in through one arg call,
// so a "%2" inside the teacher's text would not be replaced by the year.
QString planningStatement(const QString& teacher, int year) {
    return QStringLiteral(
               "SELECT sql_rowid, colegio, curso, materia, nom_archivo, nom_programa FROM "
               "planificaciones WHERE codigo = %1 AND c_lectivo = %2 "
               "ORDER BY curso, materia, sql_rowid")
        .arg(db::CLIPVALUE2SQL(teacher), db::CLIPVALUE2SQL(year));
}

PlanningRow planningRowOf(const sql::QueryResult& q) {
    PlanningRow r;
    r.rowId = q.toInt(u"sql_rowid");
    r.school = q.text(u"colegio");
    r.courseKey = q.text(u"curso");
    r.subjectKey = q.text(u"materia");
    r.planningFile = q.text(u"nom_archivo");
    r.programmeFile = q.text(u"nom_programa");
    return r;
}

// The post key holds the subject code in characters 2-4 and the course in 8-19. The level is
// therefore at 17, which is position 10 of a course that starts at 8 (8 + 10 - 1). A null or zero
// fechabaja counts as a post still held.
QString positionsStatement(const QString& teacher) {
    return QStringLiteral(
               "SELECT c.sql_rowid, c.colegio, c.codigo, c.clave, m.nombre, m.adicional FROM "
               "cargos AS c LEFT JOIN materias AS m ON m.colegio = c.colegio AND m.decual = "
               "IF(SUBSTRING(c.clave, 17, 1) = 'I', 'I', 'L') AND m.codigo = "
               "SUBSTRING(c.clave, 2, 3) WHERE c.codigo = %1 AND (c.fechabaja IS NULL OR "
               "c.fechabaja = '0000-00-00') AND LEFT(c.clave, 1) = 'L' ORDER BY c.colegio, "
               "SUBSTRING(c.clave, 8, 12), m.nombre, c.sql_rowid")
        .arg(db::CLIPVALUE2SQL(teacher));
}

// Unlike assignmentRowOf, this cuts the subject key out of the post key itself instead of deriving
// it from the course's level. The padding comes first because both parts are taken by position.
AssignmentRow positionRowOf(const sql::QueryResult& q) {
    AssignmentRow r = assignmentOf(q);
    const QString key = base::padRight(q.text(u"clave"), keys::kPostKeyWidth);
    r.courseKey = keys::courseOfPost(key);
    r.subjectKey = keys::subjectOfPost(key);
    return r;
}

SelectorLevelRow levelOf(const sql::QueryResult& q) {
    SelectorLevelRow r;
    r.school = q.text(u"colegio");
    const QString code = q.text(u"codigo");
    // An empty code becomes a blank letter, because at(0) must not be called on an empty string.
    r.level = code.isEmpty() ? QChar(u' ') : code.at(0);
    r.shortName = q.text(u"nomabrevia");
    // The statements that share this mapper select different columns, so this one is read only
    // when present; otherwise the notice stays empty.
    if (q.hasColumn(u"mensaje")) r.notice = q.text(u"mensaje");
    if (q.hasColumn(u"orden")) r.order = q.text(u"orden");
    return r;
}

// Two pairs give IN ((s1, l1), (s2, l2)), which matches school and level together rather than each
// on its own. The list must not be empty, since IN () is not valid SQL; levelRows and
// levelSelection both check this before calling.
QString levelRowsStatement(const std::vector<SchoolLevel>& pairs) {
    QStringList in;
    for (const SchoolLevel& p : pairs)
        in << QStringLiteral("(%1, %2)").arg(db::CLIPVALUE2SQL(p.school), letterLiteral(p.level));
    return QStringLiteral(
               "SELECT colegio, codigo, nomabrevia, mensaje, bloqueado FROM niveles "
               "WHERE (colegio, codigo) IN (%1) ORDER BY colegio, codigo, sql_rowid")
        .arg(in.join(QStringLiteral(", ")));
}

QString levelRowsOfStatement(QChar level) {
    return QStringLiteral(
               "SELECT colegio, nomabrevia, codigo FROM niveles WHERE codigo = %1 "
               "ORDER BY colegio, sql_rowid")
        .arg(letterLiteral(level));
}

// The teacher's courses at a level: the conditions of the assignments (cargosnd AS c) and of
// the active posts (cargos AS p) that give them.
QString assignmentCourses(const QString& teacher, QChar level) {
    // The condition names the alias c, so a statement that embeds it must call cargosnd by that
    // alias.
    return QStringLiteral("c.codigo = %1 AND SUBSTRING(c.curso, 10, 1) = %2")
        .arg(db::CLIPVALUE2SQL(teacher), letterLiteral(level));
}

// There is no test on the key's first character here, unlike in positionsStatement, so this can
// match posts which that statement leaves out.
QString positionCourses(const QString& teacher, QChar level) {
    return QStringLiteral(
               "p.codigo = %1 AND SUBSTRING(p.clave, 17, 1) = %2 AND (p.fechabaja IS NULL OR "
               "p.fechabaja = '0000-00-00')")
        .arg(db::CLIPVALUE2SQL(teacher), letterLiteral(level));
}

// Serves both course lists, which is why the posts' statement names its substring curso. Padding
// lets the same course from either table compare equal as text.
TeacherCourse courseOf(const sql::QueryResult& q) {
    return TeacherCourse{q.text(u"colegio"),
                         base::padRight(q.text(u"curso"), keys::kCourseKeyWidth)};
}

// The enrolled, attending students (alumnos AS a) of the teacher's courses at the level, each
// once: the courses are taken from the teacher's assignments and posts by the server, their
// school without the blanks around it (as the program compares schools).
QString studentsStatement(const QString& teacher, QChar level) {
    // UNION drops identical rows, so a student reached through several subjects, or through both
    // an assignment and a post, appears once. That works because every selected column comes from
    // alumnos; adding one from cargosnd or cargos could bring repeats back. sexo and sql_rowid are
    // carried only for the outer sort. Without a niveles row, orden is null, both IF terms are
    // blank and the name decides.
    const QString students = QStringLiteral(
        "SELECT a.colegio, a.codigo, a.nombre, a.clave, a.sexo, a.sql_rowid FROM %1 "
        "WHERE %2 AND a.borra = 0 AND SUBSTRING(a.cursado, 1, 1) = '0' AND "
        "SUBSTRING(a.cursado, 3, 1) = ' '");
    const QString ofAssignments = students.arg(
        QStringLiteral(
            "cargosnd AS c JOIN alumnos AS a ON a.colegio = TRIM(c.colegio) AND a.clave = c.curso"),
        assignmentCourses(teacher, level));
    const QString ofPosts = students.arg(QStringLiteral("cargos AS p JOIN alumnos AS a ON "
                                                        "a.colegio = TRIM(p.colegio) AND a.clave = "
                                                        "SUBSTRING(p.clave, 8, 12)"),
                                         positionCourses(teacher, level));
    // Each school's order comes from its niveles row of the level: "F" girls first, "M" boys
    // first, otherwise by name, always within the course.
    return QStringLiteral(
               "SELECT s.colegio, s.codigo, s.nombre, s.clave, n.nomabrevia FROM (%2 UNION %3) "
               "AS s LEFT JOIN niveles AS n ON n.colegio = s.colegio AND n.codigo = %1 "
               "ORDER BY s.colegio, s.clave, "
               "IF(n.orden = 'F', s.sexo, ''), IF(n.orden = 'M', s.sexo, '') DESC, s.nombre, "
               "s.sql_rowid")
        .arg(letterLiteral(level), ofAssignments, ofPosts);
}

SelectorStudentRow studentOf(const sql::QueryResult& q) {
    SelectorStudentRow r;
    r.school = q.text(u"colegio");
    r.document = q.text(u"codigo");
    r.name = q.text(u"nombre");
    r.courseKey = q.text(u"clave");
    r.shortName = q.text(u"nomabrevia");
    return r;
}

}  // namespace

std::optional<PostRows> postRows(sql::Connection& conn, const QString& teacher, int year) {
    sql::Batch batch;
    const int assignmentsAt = batch.add(assignmentsStatement(teacher));
    const int planningAt = batch.add(planningStatement(teacher, year));
    const int positionsAt = batch.add(positionsStatement(teacher));
    if (!conn.Run(batch)) return std::nullopt;
    // Results are taken only after Run succeeded, using the positions noted when the statements
    // were added.
    auto assignments = rowsOf<AssignmentRow>(*batch.take(assignmentsAt), assignmentRowOf);
    auto planning = rowsOf<PlanningRow>(*batch.take(planningAt), planningRowOf);
    auto positions = rowsOf<AssignmentRow>(*batch.take(positionsAt), positionRowOf);
    if (!assignments || !planning || !positions) return std::nullopt;
    return PostRows{std::move(*assignments), std::move(*planning), std::move(*positions)};
}

// A position of -1 marks a statement this call does not need. By subject only the level's rows are
// read; by student the two course lists and the students are read instead.
std::optional<LevelSelection> levelSelection(sql::Connection& conn, const QString& teacher,
                                             QChar level, bool byStudent,
                                             const std::vector<SchoolLevel>& noticePairs) {
    sql::Batch batch;
    const int noticesAt = noticePairs.empty() ? -1 : batch.add(levelRowsStatement(noticePairs));
    const int levelsAt = byStudent ? -1 : batch.add(levelRowsOfStatement(level));
    // The courses are read apart from the students because the student join yields nothing for a
    // course with no matching student.
    const int assignmentsAt =
        byStudent
            ? batch.add(QStringLiteral("SELECT c.colegio, c.curso FROM cargosnd AS c WHERE %1 "
                                       "ORDER BY c.colegio, c.curso, c.materia, c.sql_rowid")
                            .arg(assignmentCourses(teacher, level)))
            : -1;
    const int positionsAt =
        byStudent
            ? batch.add(QStringLiteral("SELECT p.colegio, SUBSTRING(p.clave, 8, 12) AS curso FROM "
                                       "cargos AS p WHERE %1 ORDER BY p.colegio, curso, "
                                       "p.sql_rowid")
                            .arg(positionCourses(teacher, level)))
            : -1;
    const int studentsAt = byStudent ? batch.add(studentsStatement(teacher, level)) : -1;
    if (!conn.Run(batch)) return std::nullopt;
    LevelSelection out;
    // Every result of the batch was read (Run said so); a missing one still stops the selection.
    const auto into = [&batch](int at, auto& rows, auto read) {
        // A statement that was not queued counts as success and leaves its vector empty, so only a
        // queued result that is missing makes the whole call fail.
        if (at < 0) return true;
        auto got = rowsOf<typename std::decay_t<decltype(rows)>::value_type>(*batch.take(at), read);
        if (!got) return false;
        rows = std::move(*got);
        return true;
    };
    if (!into(noticesAt, out.noticeLevels, levelOf) || !into(levelsAt, out.levels, levelOf) ||
        !into(assignmentsAt, out.courses.assignments, courseOf) ||
        !into(positionsAt, out.courses.positions, courseOf) ||
        !into(studentsAt, out.students, studentOf))
        return std::nullopt;
    return out;
}

db::Rows<SelectorLevelRow> levelRows(sql::Connection& conn, const std::vector<SchoolLevel>& pairs) {
    // With no pairs the answer is a successful empty list, without a query.
    if (pairs.empty()) return std::vector<SelectorLevelRow>{};
    return readRows<SelectorLevelRow>(conn, levelRowsStatement(pairs), levelOf);
}

db::Rows<SelectorLevelRow> levelRowsOf(sql::Connection& conn, QChar level) {
    return readRows<SelectorLevelRow>(conn, levelRowsOfStatement(level), levelOf);
}

// Schools with the same short name are put in order by their code. The dates keep their column
// order, so closing[0] is cierre_fin_1 and closing[3] is cierre_fin_4.
db::Rows<ClosingDatesLine> closingDates(sql::Connection& conn, QChar level) {
    return readRows<ClosingDatesLine>(
        conn,
        QStringLiteral("SELECT nomabrevia, cierre_fin_1, cierre_fin_2, cierre_fin_3, "
                       "cierre_fin_4 FROM niveles WHERE codigo = %1 ORDER BY nomabrevia, colegio")
            .arg(letterLiteral(level)),
        [](const sql::QueryResult& q) {
            ClosingDatesLine r;
            r.shortName = q.text(u"nomabrevia");
            r.closing = {q.date(u"cierre_fin_1"), q.date(u"cierre_fin_2"), q.date(u"cierre_fin_3"),
                         q.date(u"cierre_fin_4")};
            return r;
        });
}

}  // namespace reg
