/*
 * Reads and writes exam records in SQL. A read builds one statement, and a small lambda turns its
 * rows into plain structs for the rules in exam_records.cpp. A refused statement gives nothing,
 * which callers must keep apart from a list without rows. Keys are compared by character position,
 * so the course keys of posts and records are padded to full width on reading. lockRecord, and
 * storedMarks with its lock flag, rely on a transaction that the caller has opened, because
 * nothing here begins or commits one.
 */
#include "exams/exam_record_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace exams {
namespace {

using db::readRows;

using db::CLIPVALUE2SQL;
using db::letterLiteral;

// The levels whose exams are recorded.
const QString kLevels =
    QStringLiteral("%1, %2").arg(letterLiteral(QChar(u'M')), letterLiteral(QChar(u'T')));

}  // namespace

// The level letter is character 10 of the course key used here, while in the longer course key of
// a record it is character 11; the two positions must not be interchanged.
db::Rows<TeachingPost> assignmentPosts(sql::Connection& conn, const QString& teacher) {
    return readRows<TeachingPost>(
        conn,
        QStringLiteral("SELECT colegio, curso, materia FROM cargosnd WHERE codigo = %1 AND "
                       "SUBSTRING(curso, 10, 1) IN (%2) ORDER BY colegio, curso, materia, "
                       "sql_rowid")
            .arg(CLIPVALUE2SQL(teacher), kLevels),
        [](const sql::QueryResult& q) {
            // mergeTeachingPosts compares courses untrimmed and recordMatchesPosts tests a
            // ten-character prefix, so a course that lost its trailing blanks must get them back
            // here.
            return TeachingPost{q.text(u"colegio"),
                                base::padRight(q.text(u"curso"), keys::kCourseKeyWidth),
                                q.text(u"materia")};
        });
}

// The course starts at character 8 of clave, which puts its level letter, character 10 of the
// course, at 8 + 9 = 17. A post counts as active when fechabaja is NULL or the zero date, since
// either can stand for no end date.
db::Rows<TeachingPost> activePosts(sql::Connection& conn, const QString& teacher) {
    return readRows<TeachingPost>(
        conn,
        QStringLiteral("SELECT colegio, clave FROM cargos WHERE codigo = %1 AND (fechabaja IS "
                       "NULL OR fechabaja = '0000-00-00') AND LEFT(clave, 1) = %2 AND "
                       "SUBSTRING(clave, 17, 1) IN (%3) ORDER BY colegio, SUBSTRING(clave, 8, 12), "
                       "sql_rowid")
            .arg(CLIPVALUE2SQL(teacher), letterLiteral(QChar(u'L')), kLevels),
        [](const sql::QueryResult& q) {
            // Padding comes first because the course and the subject are cut from fixed positions.
            // The subject is then reduced with subjectCodeOf, the same step recordMatchesPosts
            // applies to a record's subject, so that both sides compare alike.
            const QString key = base::padRight(q.text(u"clave"), keys::kPostKeyWidth);
            return TeachingPost{q.text(u"colegio"), keys::courseOfPost(key),
                                keys::subjectCodeOf(keys::subjectOfPost(key))};
        });
}

db::Rows<SchoolRow> schoolRows(sql::Connection& conn, const std::vector<QString>& schools) {
    // An empty list would produce "IN ()", which MySQL rejects as a syntax error. Returning an
    // empty vector also keeps "no schools" distinct from a refused statement.
    if (schools.empty()) return std::vector<SchoolRow>{};
    return readRows<SchoolRow>(
        conn,
        QStringLiteral("SELECT codigo, colegio, med, ter, c_lectivo, cierre_examenes, "
                       "cierre_clectivo FROM parametros WHERE codigo IN (%1) ORDER BY colegio, "
                       "codigo, sql_rowid")
            .arg(db::inList(QStringList(schools.begin(), schools.end()))),
        [](const sql::QueryResult& q) {
            SchoolRow r;
            r.code = q.text(u"codigo");
            r.name = q.text(u"colegio");
            r.secondary = q.logical(u"med");
            r.tertiary = q.logical(u"ter");
            r.year = q.toInt(u"c_lectivo");
            r.examsClosed = q.logical(u"cierre_examenes");
            r.yearClosed = q.logical(u"cierre_clectivo");
            return r;
        });
}

// The sort order affects more than display: currentExamTurn keeps the last turn whose dates
// include today, so where two turns overlap, the one with the higher orden wins.
db::Rows<ExamTurn> examTurns(sql::Connection& conn, const QString& school, QChar level, int year) {
    return readRows<ExamTurn>(
        conn,
        QStringLiteral("SELECT colegio, nivel, nombre, orden, turno, c_lectivo, sql_rowid, "
                       "fecha_de, fecha_ha FROM turnexa WHERE colegio = %1 AND nivel = %2 AND "
                       "clectivo = %3 ORDER BY colegio, orden, turno, sql_rowid")
            .arg(CLIPVALUE2SQL(school), letterLiteral(level), CLIPVALUE2SQL(year)),
        [](const sql::QueryResult& q) {
            return ExamTurn{q.text(u"nombre"), q.toInt(u"turno"), q.toInt(u"c_lectivo"),
                            q.date(u"fecha_de"), q.date(u"fecha_ha")};
        });
}

// The names come from subqueries, so a record whose subject or plan is not in the catalogue still
// appears, with a NULL name, where an inner join would drop it. The subject code is characters 2
// to 4 of materia. The placeholders are matched by number, not by position in the text: %4, the
// letter L, appears before %1.
db::Rows<RecordRow> recordRows(sql::Connection& conn, const QString& school, int year,
                               QChar level) {
    // The subject's and the plan's names are looked up one row each, so that a catalogue
    // holding a name twice cannot list a record twice.
    return readRows<RecordRow>(
        conn,
        QStringLiteral(
            "SELECT a.nroacta, a.curso, a.materia, a.condicion, a.turnoexa, a.fecreg, a.libro, "
            "a.folio, a.imprimio, a.registro, a.sql_rowid, "
            "(SELECT m.nombre FROM materias AS m WHERE m.colegio = a.colegio AND m.decual = %4 "
            "AND m.codigo = SUBSTRING(a.materia, 2, 3) ORDER BY m.sql_rowid LIMIT 1) AS "
            "asignatura, "
            "(SELECT p.plan FROM c_plan AS p WHERE p.colegio = a.colegio AND p.codigo = "
            "SUBSTRING(a.curso, 1, 15) ORDER BY p.sql_rowid LIMIT 1) AS plan "
            "FROM actas AS a WHERE a.colegio = %1 AND a.c_lectivo = %2 AND "
            "SUBSTRING(a.curso, 11, 1) = %3 ORDER BY a.nroacta, a.sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(year), letterLiteral(level),
                 letterLiteral(QChar(u'L'))),
        [](const sql::QueryResult& q) {
            RecordRow r;
            r.number = q.toInt(u"nroacta");
            r.subjectName = q.text(u"asignatura");
            // The exam_records functions cut this key by position, up to the shift at character
            // 18, so a value returned without its trailing blanks is filled up again.
            r.course = base::padRight(q.text(u"curso"), keys::kPlanCourseKeyWidth);
            r.subject = q.text(u"materia");
            r.condition = q.text(u"condicion");
            r.period = q.toInt(u"turnoexa");
            r.date = q.date(u"fecreg");
            r.book = q.text(u"libro");
            r.folio = q.toInt(u"folio");
            r.printed = q.logical(u"imprimio");
            r.processed = q.logical(u"registro");
            r.rowId = q.toInt(u"sql_rowid");
            r.planName = q.text(u"plan");
            return r;
        });
}

std::optional<QString> modalityName(sql::Connection& conn, const QString& school,
                                    const QString& modality) {
    const auto names = readRows<QString>(
        conn,
        QStringLiteral("SELECT nombre FROM modali WHERE colegio = %1 AND codigo = %2 ORDER BY "
                       "sql_rowid LIMIT 1")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(modality)),
        [](const sql::QueryResult& q) { return q.text(u"nombre"); });
    // A refused statement and a missing modality must stay apart: the first gives nullopt, the
    // second an empty name.
    if (!names) return std::nullopt;
    return names->empty() ? QString() : names->front();
}

// A record number is matched together with school, period and level rather than alone. Lines
// follow denacta, with the row id deciding between equal values so that the order is stable.
db::Rows<GradingLine> gradingLines(sql::Connection& conn, const QString& school, int period,
                                   QChar level, int recordNumber) {
    return readRows<GradingLine>(
        conn,
        QStringLiteral(
            "SELECT e.nropermiso, (SELECT a.nombre FROM alumnos AS a WHERE a.colegio = "
            "e.colegio AND a.codigo = e.codigo ORDER BY a.sql_rowid LIMIT 1) AS nombre, e.nota, "
            "e.codigo, e.fecharindi, e.sql_rowid FROM examenes AS e WHERE e.colegio = %1 AND "
            "e.turnoex = %2 AND SUBSTRING(e.curso, 11, 1) = %3 AND e.nroacta = %4 "
            "ORDER BY e.denacta, e.sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(period), letterLiteral(level),
                 CLIPVALUE2SQL(recordNumber)),
        [](const sql::QueryResult& q) {
            GradingLine l;
            l.permit = q.toInt(u"nropermiso");
            l.name = q.text(u"nombre");
            l.date = q.date(u"fecharindi");
            // The date is needed as well as the mark, because a mark of 0 means absent with a date
            // and ungraded without one.
            l.markText = loadedMarkText(q.number(u"nota"), l.date);
            l.student = q.text(u"codigo");
            l.rowId = q.toInt(u"sql_rowid");
            // loadedMark and loadedDate keep the values as read. The user's edits go elsewhere, so
            // a later comparison with storedMarks can show whether the registration was altered in
            // the meantime.
            l.loadedMark = q.number(u"nota");
            l.loadedDate = l.date;
            return l;
        });
}

db::Rows<GradeRowKey> gradeRows(sql::Connection& conn, const QString& school,
                                const RecordRow& record, const QStringList& students) {
    // Without students there is nothing to look for, and "IN ()" would be refused.
    if (students.isEmpty()) return std::vector<GradeRowKey>{};
    const QString table =
        recordLevel(record.course) == u'M' ? QStringLiteral("medio") : QStringLiteral("terciari");
    // A record that spans modalities has "----" at characters 7 to 10, inside the 15 compared for
    // a plan, so comparing the whole plan would look for those dashes. Such a record is matched by
    // the course year at characters 5 and 6 alone.
    const QString course = spansModalities(record.course)
                               ? QStringLiteral("SUBSTRING(curso, 5, 2) = %1")
                                     .arg(CLIPVALUE2SQL(recordCourseYear(record.course)))
                               : QStringLiteral("SUBSTRING(curso, 1, 15) = %1")
                                     .arg(CLIPVALUE2SQL(recordPlan(record.course)));
    return readRows<GradeRowKey>(
        conn,
        QStringLiteral("SELECT codigo, materia, condicion FROM %1 WHERE colegio = %2 AND "
                       "materia = %3 AND codigo IN (%4) AND %5 ORDER BY codigo, materia, "
                       "condicion")
            .arg(table, CLIPVALUE2SQL(school), CLIPVALUE2SQL(record.subject), db::inList(students),
                 course),
        [](const sql::QueryResult& q) {
            return GradeRowKey{q.text(u"codigo"), q.text(u"materia"), q.text(u"condicion")};
        });
}

// FOR UPDATE makes another transaction that wants this row wait until the caller's ends, so the
// flag cannot change between this check and the writes. On false, processed is left as it was and
// must not be relied on.
bool lockRecord(sql::Connection& conn, int recordRowId, bool& processed) {
    auto q = conn.Query(QStringLiteral("SELECT registro FROM actas WHERE sql_rowid = %1 FOR UPDATE")
                            .arg(CLIPVALUE2SQL(recordRowId)));
    if (!q || !q->ok() || q->LastRec() == 0) return false;
    processed = q->logical(u"registro");
    return true;
}

// A row id with no registration left is simply absent from the result, which storedOf later
// reports as a null pointer. Callers therefore match by row id, not by index.
std::optional<std::vector<StoredMark>> storedMarks(sql::Connection& conn,
                                                   const std::vector<int>& rowIds, bool lock) {
    if (rowIds.empty()) return std::vector<StoredMark>{};
    auto q = conn.Query(QStringLiteral("SELECT sql_rowid, nota, fecharindi FROM examenes WHERE "
                                       "sql_rowid IN (%1) ORDER BY sql_rowid")
                            .arg(db::idInList(rowIds)) +
                        (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    if (!q || !q->ok()) return std::nullopt;
    std::vector<StoredMark> marks;
    for (q->GoTop(); q->LastRec() > 0 && !q->Eof(); q->Skip())
        marks.push_back({q->toInt(u"sql_rowid"), q->number(u"nota"), q->date(u"fecharindi")});
    return marks;
}

// The mark is parsed back from markText, so the text and the date must be final before the call.
// Together they carry the state: 0 with a date reads back as absent, 0 without one as ungraded.
bool writeMark(sql::Connection& conn, const GradingLine& line, const QString& teacher) {
    return conn.Update(
        QStringLiteral("examenes"),
        {QStringLiteral("nota"), QStringLiteral("fecharindi"), QStringLiteral("usuario_q")},
        {base::Value::number(markOf(line.markText)), base::Value::date(line.date),
         base::Value::text(teacher)},
        QStringLiteral("sql_rowid = %1").arg(CLIPVALUE2SQL(line.rowId)));
}

}  // namespace exams
