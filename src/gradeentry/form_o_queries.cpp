/*
 * Builds the SQL for the form-O save as text and runs none of it; saveFormO puts the statements
 * into its batches. The student count goes out before a question that needs it, then the rows are
 * locked, and the updates follow once the locked values match what the grid loaded. An update is
 * built whole or not at all: one value that cannot be converted for its column gives no statement.
 * The course-wide and by-id sharing use the same SET list, so both follow one rule for achieved
 * texts.
 */
#include "gradeentry/form_o_queries.h"

#include "db/session.h"
#include "gradeentry/grade_save_queries.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace gradeentry {

namespace {

// Table and column names come from the program's own tables, never from input.
using db::idInList;
using db::inList;

// `curso` is compared by its first 15 characters, so `w.plan` must have that length; saveFormO
// pads it. It also makes sure the edited subject is in `subjects`, so the IN list has an entry.
QString keyCondition(const CourseRows& w, const QStringList& subjects) {
    return QStringLiteral("colegio=%1 AND LEFT(curso,15)=%2 AND c_lectivo=%3 AND materia IN (%4)")
        .arg(db::CLIPVALUE2SQL(w.school), db::CLIPVALUE2SQL(w.plan), db::CLIPVALUE2SQL(w.year),
             inList(subjects));
}

// IFNULL keeps unmarked rows in: NULL<>'NO' yields NULL, which would drop them from the update. A
// "NO" in either stage excludes the row.
const QString kNotNo =
    QStringLiteral(" AND IFNULL(conduc_1,'')<>'NO' AND IFNULL(conduc_2,'')<>'NO'");

// SET of the shared texts; the achieved text is decided before its worked text changes. Each
// text is checked for the columns it goes into (both, for an achieved text): nothing when one
// cannot hold it (the error routine has said which).
std::optional<QString> sharedAssignments(sql::Connection& conn, const QString& table,
                                         const SharedTexts& t, const QString& teacher) {
    QStringList set;
    const std::optional<QString>* texts[4] = {&t.contents1, &t.worked1, &t.contents2, &t.worked2};
    for (int k = 0; k < 4; ++k) {
        // An absent text leaves its column out of the SET; a present but empty one is still
        // written, so clearing a text is shared too.
        if (!*texts[k]) continue;
        const QString column = QString::fromLatin1(kSharedColumns[k][0]);
        const auto value = conn.valueFor(table, column, base::Value::text(**texts[k]));
        if (!value) return std::nullopt;
        if (const char* achieved = kSharedColumns[k][1]) {
            const QString a = QString::fromLatin1(achieved);
            const auto intoAchieved = conn.valueFor(table, a, base::Value::text(**texts[k]));
            if (!intoAchieved) return std::nullopt;
            // MySQL evaluates SET from left to right, so this must precede the worked column's
            // assignment. With worked "A" changing to "B", an achieved "A" or NULL becomes "B" and
            // an achieved "C" stays; in the reverse order "A" would be compared with "B" and stay
            // behind.
            set << QStringLiteral(
                       "%1=CASE WHEN TRIM(IFNULL(%1,''))='' OR TRIM(%1)=TRIM(IFNULL(%2,'')) "
                       "THEN %3 ELSE %1 END")
                       .arg(a, column, *intoAchieved);
        }
        set << column + u'=' + *value;
    }
    const auto user = conn.valueFor(table, QStringLiteral("usuario_q"), base::Value::text(teacher));
    if (!user) return std::nullopt;
    set << QStringLiteral("usuario_q=") + *user;
    return set.join(u',');
}

}  // namespace

QString lockFormORowsStatement(const QString& table, const QList<qint64>& rowIds,
                               const QStringList& columns) {
    // sql_rowid is selected so that the caller can match records to its writes by id; an id that
    // returns no record is how it notices a vanished row.
    return QStringLiteral("SELECT sql_rowid,%1 FROM %2 WHERE sql_rowid IN (%3) FOR UPDATE")
        .arg(columns.join(u','), table, idInList(rowIds));
}

// `rows` must not be empty, and its columns must be in the same order in every row, since they are
// paired by position and named from the first row.
std::optional<QString> rowsEachUpdate(sql::Connection& conn, const QString& table,
                                      const QList<RowWrite>& rows, const QString& teacher) {
    QList<qint64> ids;
    for (const RowWrite& w : rows) ids << w.rowId;
    QStringList set;
    for (int k = 0; k < rows.first().columns.size(); ++k) {
        const QString column = rows.first().columns.at(k).column;
        QString cases;
        for (const RowWrite& w : rows) {
            const auto value = conn.valueFor(table, column, w.columns.at(k).value);
            if (!value) return std::nullopt;
            cases += QStringLiteral(" WHEN %1 THEN %2").arg(db::idLiteral(w.rowId), *value);
        }
        // For rows 7 and 9 this gives "c=CASE sql_rowid WHEN 7 THEN x WHEN 9 THEN y END". Without
        // an ELSE an unlisted row would get NULL, so the WHERE below must name the same ids.
        set << QStringLiteral("%1=CASE sql_rowid%2 END").arg(column, cases);
    }
    const auto user = conn.valueFor(table, QStringLiteral("usuario_q"), base::Value::text(teacher));
    if (!user) return std::nullopt;
    set << QStringLiteral("usuario_q=") + *user;
    return QStringLiteral("UPDATE %1 SET %2 WHERE sql_rowid IN (%3)")
        .arg(table, set.join(u','), idInList(ids));
}

std::optional<QString> studentSubjectsUpdate(sql::Connection& conn, const CourseRows& w,
                                             const QString& student, const QStringList& subjects,
                                             const QList<ColumnValue>& columns, bool skipNo,
                                             const QString& teacher) {
    // saveFormO queues this after the edited rows' own updates, so the "NO" test sees the marks
    // those have just stored.
    return gradeRowsUpdate(conn, w.table,
                           keyCondition(w, subjects) + QStringLiteral(" AND codigo=") +
                               db::CLIPVALUE2SQL(student) + (skipNo ? kNotNo : QString()),
                           columns, teacher);
}

QString activeStudentsStatement(const QString& school, const QString& courseKey,
                                const QString& except) {
    return QStringLiteral(
               "SELECT COUNT(*) AS n FROM alumnos WHERE colegio=%1 AND clave=%2 AND "
               "borra=0 AND SUBSTRING(cursado,3,1)=' ' AND codigo<>%3")
        .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(courseKey), db::CLIPVALUE2SQL(except));
}

std::optional<int> activeStudentsOf(sql::QueryResult& q) {
    // A failed read must stay distinct from zero: saveFormO stops on no value, but on 0 goes on
    // with the number of students it found in the grid.
    if (!q.ok()) return std::nullopt;
    return q.LastRec() == 0 ? 0 : int(q.toInt(u"n"));
}

std::optional<QString> courseSharedTextsUpdate(sql::Connection& conn, const CourseRows& w,
                                               const QString& courseKey,
                                               const QStringList& subjects, const QString& except,
                                               const SharedTexts& texts, const QString& teacher) {
    const auto set = sharedAssignments(conn, w.table, texts, teacher);
    if (!set) return std::nullopt;
    // The subquery repeats the conditions of activeStudentsStatement; change both together, or the
    // number in the teacher's question no longer fits the students reached.
    return QStringLiteral(
               "UPDATE %1 SET %2 WHERE %3 AND codigo<>%4 AND codigo IN (SELECT codigo "
               "FROM alumnos WHERE colegio=%5 AND clave=%6 AND borra=0 AND "
               "SUBSTRING(cursado,3,1)=' ')")
        .arg(w.table, *set, keyCondition(w, subjects), db::CLIPVALUE2SQL(except),
             db::CLIPVALUE2SQL(w.school), db::CLIPVALUE2SQL(courseKey));
}

std::optional<QString> rowsSharedTextsUpdate(sql::Connection& conn, const QString& table,
                                             const QList<qint64>& rowIds, const SharedTexts& texts,
                                             const QString& teacher) {
    const auto set = sharedAssignments(conn, table, texts, teacher);
    if (!set) return std::nullopt;
    // The "NO" test looks at the stored row when the update runs, so a listed id can still be
    // skipped.
    return QStringLiteral("UPDATE %1 SET %2 WHERE sql_rowid IN (%3)%4")
        .arg(table, *set, idInList(rowIds), kNotNo);
}

}  // namespace gradeentry
