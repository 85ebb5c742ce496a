/*
 * Reads the data an enrolment screen needs and writes an enrolment or its annulment to the
 * database. The reads build one SQL text each, turn the rows into structs with keys padded to
 * fixed widths, and give an empty optional when a statement is refused. A save starts by locking
 * the student's row and comparing it with the copy the caller read earlier, then writes grade
 * rows, events, fees and the student's row, stopping at the first refusal. The code here neither
 * begins, commits nor rolls back, so the caller must hold one transaction around a write and undo
 * it when the write returns false.
 */
#include "enrolment/enrolment_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "base/value.h"
#include "db/rows.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "students/grade_fee_row_queries.h"
#include "students/record_save.h"
#include "students/record_save_queries.h"

#include <QHash>

namespace enrolment {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

// Course keys may arrive with or without their trailing blanks. Both sides of a comparison go
// through this padding, so that a difference in blanks alone is not taken for a change of course.
QString key12(const QString& k) {
    return base::padRight(k, keys::kCourseKeyWidth);
}

using db::idInList;

// Completed years: the difference of the calendar years, less one while this year's birthday is
// still ahead. A birthday on the 15th, seen on the 14th of the same month fourteen years later,
// gives 14 - 1 = 13. Someone born on 29 February turns a year older on 1 March in a common year. A
// missing date gives 0, and a birth date after today gives a negative number.
int ageAt(const QDate& birth, const QDate& today) {
    if (!birth.isValid() || !today.isValid()) return 0;
    int years = today.year() - birth.year();
    if (today.month() < birth.month() ||
        (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

}  // namespace

db::Rows<LevelInfo> schoolLevels(sql::Connection& conn, const QString& school) {
    return db::readRows<LevelInfo>(
        conn,
        QStringLiteral("SELECT nombre, codigo, legajo, inicio, final, sql_rowid, nomabrevia, "
                       "direcole, c_mat_repi FROM niveles WHERE colegio = %1 "
                       "ORDER BY codigo, sql_rowid")
            .arg(CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            LevelInfo l;
            // The padding guarantees one character, so at(0) is valid for an empty code too and
            // the level then has the blank letter.
            l.letter = base::padRight(q.text(u"codigo"), 1).at(0);
            l.name = q.text(u"nombre");
            l.fileNumber = q.toInt(u"legajo");
            l.start = q.date(u"inicio");
            l.end = q.date(u"final");
            l.rowId = q.toInt(u"sql_rowid");
            l.shortName = q.text(u"nomabrevia");
            l.address = q.text(u"direcole");
            l.maxOwed = q.toInt(u"c_mat_repi");
            return l;
        });
}

// Going through c_prece means that a code found in prece but with no course in this school gives
// no name. When several rows match, the one with the lowest course, then the lowest row id,
// decides.
db::FirstRow<QString> preceptorName(sql::Connection& conn, const QString& school,
                                    const QString& teacher) {
    return db::firstOf(db::readRows<QString>(
        conn,
        QStringLiteral("SELECT p.nombre FROM c_prece AS c JOIN prece AS p ON p.codigo = c.codigo "
                       "WHERE c.colegio = %1 AND c.codigo = %2 "
                       "ORDER BY c.curso, p.sql_rowid LIMIT 1")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(teacher)),
        [](const sql::QueryResult& q) { return base::trimRight(q.text(u"nombre")); }));
}

namespace {

// The columns of a student's enrolment state, as the list holds them and the save locks them.
const QString kStateColumns = QStringLiteral(
    "clave, fecing, borra, cursado, preinscri, preinscur, asociado, categoria, cobrador");
// Used both for the list and for the locked row of the save, so both sides of sameState are
// normalised alike. Padding one of them differently would make an untouched student look changed.
// A query whose rows come here must select the columns of kStateColumns under these names.
void readState(const sql::QueryResult& q, EnrolmentListRow& r) {
    r.course = base::padRight(q.text(u"clave"), keys::kCourseKeyWidth);
    r.entryDate = q.date(u"fecing");
    r.borra = q.toInt(u"borra");
    r.cursado = base::padRight(q.text(u"cursado"), 3);
    r.preRegistered = q.logical(u"preinscri");
    r.preCourse = base::padRight(q.text(u"preinscur"), keys::kCourseKeyWidth);
    r.associate = q.logical(u"asociado");
    r.category = q.text(u"categoria");
    r.collector = q.toInt(u"cobrador");
}
// Compares the enrolment state alone: a name or address edited since the list was read does not
// stop a save. The category is the one text readState leaves unpadded, hence the trimming here.
bool sameState(const EnrolmentListRow& a, const EnrolmentListRow& b) {
    return a.course == b.course && a.entryDate == b.entryDate && a.borra == b.borra &&
           a.cursado == b.cursado && a.preRegistered == b.preRegistered &&
           a.preCourse == b.preCourse && a.associate == b.associate &&
           base::trimRight(a.category) == base::trimRight(b.category) && a.collector == b.collector;
}

}  // namespace

db::Rows<EnrolmentListRow> enrolmentList(sql::Connection& conn, const ListFilter& f) {
    QStringList quoted;
    // A blank text goes to the server as NULL: the blank letter is written as it stands.
    for (const QString& l : f.levels)
        quoted << (base::isBlank(l) ? QStringLiteral("' '") : CLIPVALUE2SQL(l));
    // The level letter is the tenth character of the twelve-character course key, taken from
    // preinscur for the pre-registered group and from clave for the others. COALESCE and RPAD put
    // a blank there for a null or short key: a key of 4 characters gets 8 blanks, so position 10
    // is blank and can match the blank letter.
    const QString levelColumn =
        f.group == ListGroup::PreRegistered
            ? QStringLiteral("SUBSTRING(RPAD(COALESCE(a.preinscur,''),12,' '),10,1)")
            : QStringLiteral("SUBSTRING(RPAD(COALESCE(a.clave,''),12,' '),10,1)");
    const QString cursado = cursadoColumn(u"a");
    // A blank chosen level stands for all the levels of the filter and needs at least one letter
    // in f.levels, because an empty IN list is not valid SQL. Otherwise the single chosen letter
    // is compared.
    QString condition =
        f.chosenLevel == u' '
            ? levelColumn + QStringLiteral(" IN (") + quoted.join(u',') + QStringLiteral(")")
            : levelColumn + QStringLiteral(" = ") + CLIPVALUE2SQL(QString(f.chosenLevel));
    switch (f.group) {
        case ListGroup::All:
            break;
        // The third character of cursado splits the students with borra 0: blank puts them in this
        // group, anything else in LeftThisYear. Borra 1 alone makes up NotAttending, so these
        // three groups do not overlap.
        case ListGroup::Attending:
            condition +=
                QStringLiteral(" AND a.borra = '0' AND SUBSTRING(%1,3,1) = ' '").arg(cursado);
            break;
        case ListGroup::LeftThisYear:
            condition +=
                QStringLiteral(" AND a.borra = '0' AND SUBSTRING(%1,3,1) <> ' '").arg(cursado);
            break;
        case ListGroup::NotAttending:
            condition += QStringLiteral(" AND a.borra = '1'");
            break;
        // This test ignores borra and cursado, so a student can appear here and in one of the
        // other groups as well. The level test above already looks at preinscur for this group.
        case ListGroup::PreRegistered:
            condition += QStringLiteral(" AND a.preinscri = '1'");
            break;
    }
    // The four texts go in through one arg call, which fills the markers in a single pass. Chained
    // calls would search the text already inserted, and a percent sign with a digit inside a value
    // could be taken for a marker. The left joins keep students whose town codes are unknown, and
    // the row id settles the order of equal names.
    const QString statement =
        QStringLiteral(
            "SELECT a.nombre, a.codigo, a.tido, a.sexo, a.direccion, l1.ciudad AS ciu, "
            "LEFT(a.cod_ciu, 4) AS ciudv, a.te, l2.ciudad AS ciuna, a.fechanaci, a.clave, "
            "%1 AS cu1, %2 AS cu2, a.preinscri, a.borra, a.cursado, a.cod_ciu, a.cod_ciu_na, "
            "a.sql_rowid, a.num_mat, a.preinscur, a.fecing, a.asociado, a.categoria, a.cobrador "
            "FROM alumnos AS a "
            "LEFT JOIN locali AS l1 ON l1.codigo = a.cod_ciu "
            "LEFT JOIN locali AS l2 ON l2.codigo = a.cod_ciu_na "
            "WHERE a.colegio = %3 AND %4 ORDER BY a.nombre, a.sql_rowid")
            .arg(RETORBO(StateKind::Current, u"a", f.year),
                 RETORBO(StateKind::Previous, u"a", f.year), CLIPVALUE2SQL(f.school), condition);
    return db::readRows<EnrolmentListRow>(conn, statement, [&](const sql::QueryResult& q) {
        EnrolmentListRow r;
        readState(q, r);
        r.name = q.text(u"nombre");
        r.document = q.text(u"codigo");
        r.tido = q.text(u"tido");
        r.sexo = q.text(u"sexo");
        // The display word depends on F alone, so a blank or any other letter reads as Masculino.
        // The stored letter stays available in sexo.
        r.sex =
            base::trim(r.sexo) == u"F" ? QStringLiteral("Femenino") : QStringLiteral("Masculino");
        r.address = q.text(u"direccion");
        r.town = q.text(u"ciu");
        r.postCode = q.text(u"ciudv");
        r.phone = q.text(u"te");
        r.birthTown = q.text(u"ciuna");
        r.birthDate = q.date(u"fechanaci");
        r.courseLabel = isBlankCourse(r.course) ? QString() : listCourseLabel(r.course);
        // The age is counted to the date given in the filter, not to the clock of the server or of
        // this machine.
        r.age = ageAt(r.birthDate, f.today);
        r.current = base::trimRight(q.text(u"cu1"));
        r.previous = base::trimRight(q.text(u"cu2"));
        r.rowId = q.toInt(u"sql_rowid");
        r.registration = q.text(u"num_mat");
        return r;
    });
}

// The result begins with an empty choice, so a successful read never gives an empty list. The left
// join keeps a course that has no row in cursos, with an empty plan.
db::Rows<CourseChoice> preceptorCourseList(sql::Connection& conn, const QString& school,
                                           const QString& preceptor) {
    std::vector<CourseChoice> list{{QString(), QString(), QString()}};
    const auto rows = db::readRows<CourseChoice>(
        conn,
        QStringLiteral("SELECT c.curso, k.plan FROM c_prece AS c LEFT JOIN cursos AS k "
                       "ON k.colegio = c.colegio AND k.codigo = c.curso "
                       "WHERE c.colegio = %1 AND c.codigo = %2 ORDER BY c.curso, c.sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(preceptor)),
        [](const sql::QueryResult& q) {
            const QString key = base::padRight(q.text(u"curso"), keys::kCourseKeyWidth);
            return CourseChoice{dialogCourseLabel(key), key, q.text(u"plan")};
        });
    if (!rows) return std::nullopt;
    // A course may come back more than once, from repeated c_prece rows or repeated matches in
    // cursos. The first in the query's order is kept, which preserves the sort by course.
    for (const CourseChoice& c : *rows)
        if (std::none_of(list.begin(), list.end(),
                         [&](const CourseChoice& o) { return o.key == c.key; }))
            list.push_back(c);
    return list;
}

// Looks the document up in hmatricu whatever the school, within one level. Latest means the
// highest course key, not a date, with the highest row id deciding between equal keys. A refused
// query gives nothing, while a student without history gives a filled result with the no-data text
// in both fields, so callers can tell the two apart.
std::optional<PreviousEnrolment> previousEnrolment(sql::Connection& conn, const QString& document,
                                                   QChar level) {
    const QString none = QStringLiteral("NO EXISTEN DATOS");
    auto q =
        conn.Query(QStringLiteral("SELECT h.clave, h.num_mat, t.nombre AS turno FROM hmatricu AS h "
                                  "LEFT JOIN turnos AS t ON t.codigo = SUBSTRING(h.clave, 5, 1) "
                                  "WHERE h.codigo = %1 AND SUBSTRING(h.clave, 10, 1) = %2 "
                                  "ORDER BY h.clave DESC, h.sql_rowid DESC LIMIT 1")
                       .arg(CLIPVALUE2SQL(document), CLIPVALUE2SQL(QString(level))));
    if (!q->ok()) return std::nullopt;
    if (q->LastRec() == 0) return PreviousEnrolment{none, none};
    const QString k = base::padRight(q->text(u"clave"), keys::kCourseKeyWidth);
    const QString number = base::trim(q->text(u"num_mat"));
    // The parts are trimmed before they are joined: grade 3, division A, modality X and shift name
    // Tarde read 3º 'A' X - Tarde. An unknown shift leaves the end empty, and a blank registration
    // number is shown as a row of dashes.
    return PreviousEnrolment{base::trim(gradeOf(k)) + QStringLiteral("º '") +
                                 base::trim(divisionOf(k)) + QStringLiteral("' ") +
                                 base::trim(modalityOf(k)) + QStringLiteral(" - ") +
                                 base::trim(q->text(u"turno")),
                             number.isEmpty() ? QStringLiteral("----------") : number};
}

// Lists the exams with rindio 0, split by whether they already have a record number. The left join
// keeps an exam whose subject is not found, and its line then ends after the dash.
std::optional<ExamBlocks> examBlocks(sql::Connection& conn, const QString& school,
                                     const QString& document) {
    ExamBlocks b;
    auto q = conn.Query(
        QStringLiteral("SELECT e.nroacta, e.nropermiso, m.nombre FROM examenes AS e "
                       "LEFT JOIN materias AS m ON m.colegio = e.colegio AND m.decual = 'L' "
                       "AND m.codigo = SUBSTRING(e.materia, 2, 3) "
                       "WHERE e.colegio = %1 AND e.codigo = %2 AND e.rindio = '0' "
                       "ORDER BY e.curso, e.sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    for (; !q->Eof(); q->Skip()) {
        const int record = q->toInt(u"nroacta");
        const QString subject = base::trimRight(q->text(u"nombre"));
        // Record number 0 means none was given yet, so the line goes to the permits under its
        // permit number. With nroacta 0 and nropermiso 57 the permits get 0057 and the subject;
        // with nroacta 123 the records get 0123, and the permit number is not used.
        if (record == 0)
            b.permits << base::strZero(q->toInt(u"nropermiso"), 4) + QStringLiteral(" - ") +
                             subject;
        else
            b.records << base::strZero(record, 4) + QStringLiteral(" - ") + subject;
    }
    return b;
}

// Takes the rows of medio that have a condition and are not yet processed. A condition unknown to
// condi gets order -1, which keeps it apart from a real order of 0. The subject and plan joins are
// left joins too, so a missing name does not hide an owed subject.
db::Rows<OwedRow> owedRows(sql::Connection& conn, const QString& school, const QString& document) {
    return db::readRows<OwedRow>(
        conn,
        QStringLiteral(
            "SELECT m.condicion, s.nombre, m.curso, m.c_lectivo, p.plan, "
            "COALESCE(c.orden, -1) AS orden, m.materia "
            "FROM medio AS m "
            "LEFT JOIN materias AS s ON s.colegio = m.colegio AND s.decual = 'L' "
            "AND s.codigo = SUBSTRING(m.materia, 2, 3) "
            "LEFT JOIN c_plan AS p ON p.colegio = m.colegio AND p.codigo = LEFT(m.curso, 15) "
            "LEFT JOIN condi AS c ON c.codigo = m.condicion "
            "WHERE m.colegio = %1 AND m.codigo = %2 AND COALESCE(TRIM(m.condicion), '') <> '' "
            "AND m.proceso = '0' ORDER BY m.curso, m.posicion, m.sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)),
        [](const sql::QueryResult& q) {
            OwedRow r;
            const QString curso = base::padRight(q.text(u"curso"), keys::kPlanCourseKeyWidth);
            r.condition = q.text(u"condicion");
            r.subject = base::trimRight(q.text(u"nombre"));
            // The label is cut from fixed places of the padded key, counted from 0: grade at 4-5,
            // modality at 6-9, division at 15-16 and one more character at 17. With 03, WXYZ, B
            // followed by a blank, and T in those places it reads 03º 'B ' T WXYZ. The parts are
            // not trimmed, so their blanks stay.
            r.course = curso.mid(4, 2) + QStringLiteral("º '") + curso.mid(15, 2) +
                       QStringLiteral("' ") + curso.mid(17, 1) + QStringLiteral(" ") +
                       curso.mid(6, 4);
            r.year = q.toInt(u"c_lectivo");
            r.planName = base::trimRight(q.text(u"plan"));
            r.order = q.toInt(u"orden");
            r.plan = curso.left(keys::kPlanKeyWidth);
            // The subject code is the second to fourth characters of materia, the same part the
            // join compares with materias. The padding keeps it three characters long for a short
            // value.
            r.subjectCode = base::padRight(q.text(u"materia"), 4).mid(1, 3);
            return r;
        });
}

// Charges and payments share deu_soc and are told apart by cuota: true for a charge, false for a
// payment. Within a month the payments therefore come before the charge.
db::Rows<FeeRow> feeRows(sql::Connection& conn, const QString& school, const QString& document,
                         int year) {
    return db::readRows<FeeRow>(
        conn,
        QStringLiteral("SELECT mes, cuota, importe FROM deu_soc WHERE colegio = %1 AND "
                       "codigo = %2 AND ano = %3 ORDER BY mes, cuota, sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document), CLIPVALUE2SQL(year)),
        [](const sql::QueryResult& q) {
            return FeeRow{q.toInt(u"mes"), q.logical(u"cuota"), q.number(u"importe")};
        });
}

db::Rows<Category> categories(sql::Connection& conn, const QString& school) {
    return db::readRows<Category>(
        conn,
        QStringLiteral("SELECT codigo, descri, importe, anual FROM catego WHERE colegio = %1 "
                       "ORDER BY codigo, sql_rowid")
            .arg(CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            Category c;
            c.code = q.text(u"codigo");
            c.amount = q.number(u"importe");
            c.annual = q.logical(u"anual");
            // The label uses the code as stored, blanks included, and the same untrimmed code is
            // what a save later writes to the student and to the charges.
            c.label = c.code + QStringLiteral("-") + q.text(u"descri") + QStringLiteral("-") +
                      base::str(c.amount, 8, 2);
            return c;
        });
}

// Sorted by name rather than by code, with the row id keeping equal names in a fixed order.
db::Rows<Collector> collectors(sql::Connection& conn, const QString& school) {
    return db::readRows<Collector>(
        conn,
        QStringLiteral("SELECT codigo, nombre FROM cobrador WHERE colegio = %1 "
                       "ORDER BY nombre, sql_rowid")
            .arg(CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            const int code = q.toInt(u"codigo");
            return Collector{code, base::strZero(code, 1).right(1) + QStringLiteral("-") +
                                       base::trimRight(q.text(u"nombre"))};
        });
}

// Has three outcomes: nothing when the query is refused, a default-made row when the code is
// unknown in this school, and a row with its first field true when found. Of duplicate codes the
// lowest row id counts.
std::optional<ModalityRow> modality(sql::Connection& conn, const QString& school,
                                    const QString& code) {
    auto q = conn.Query(QStringLiteral("SELECT comienzo, duracion FROM modali WHERE colegio = %1 "
                                       "AND codigo = %2 ORDER BY sql_rowid LIMIT 1")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(code)));
    if (!q->ok()) return std::nullopt;
    if (q->LastRec() == 0) return ModalityRow{};
    return ModalityRow{true, q->toInt(u"comienzo"), q->toInt(u"duracion")};
}

// The year itself is excluded: asked for 2024 with rows of 2021, 2023 and 2024, it returns the one
// of 2023. Within a year the highest row id wins. No history gives a default-made row, which is
// different from the empty result of a refused query.
std::optional<HistoryRow> lastHistory(sql::Connection& conn, const QString& school,
                                      const QString& document, int year) {
    auto q = conn.Query(
        QStringLiteral("SELECT codigo, cursado, borra FROM h_alumnos WHERE colegio = %1 AND "
                       "codigo = %2 AND clectivo < %3 ORDER BY clectivo DESC, sql_rowid DESC "
                       "LIMIT 1")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document), CLIPVALUE2SQL(year)));
    if (!q->ok()) return std::nullopt;
    if (q->LastRec() == 0) return HistoryRow{};
    return HistoryRow{true, q->toInt(u"borra"), base::padRight(q->text(u"cursado"), 3)};
}

// The numolet column is read from the table at level M alone. Elsewhere an empty text is selected
// under the same name, so one row reader serves each level's table. Repeated rows of a subject
// come next to each other, lowest id first.
db::Rows<ExistingGradeRow> existingGradeRows(sql::Connection& conn, const QString& school,
                                             const QString& document, int year, QChar level) {
    const bool secondary = level == u'M';
    return db::readRows<ExistingGradeRow>(
        conn,
        QStringLiteral("SELECT LEFT(curso, 15) AS plan, SUBSTRING(materia, 2, 3) AS subject, "
                       "%1 AS numolet, sql_rowid FROM %2 WHERE colegio = %3 AND codigo = %4 AND "
                       "c_lectivo = %5 ORDER BY plan, subject, sql_rowid")
            .arg(secondary ? QStringLiteral("numolet") : QStringLiteral("''"),
                 keys::gradeTable(level), CLIPVALUE2SQL(school), CLIPVALUE2SQL(document),
                 CLIPVALUE2SQL(year)),
        [](const sql::QueryResult& q) {
            return ExistingGradeRow{q.text(u"plan"), q.text(u"subject"), q.text(u"numolet"),
                                    q.toInt(u"sql_rowid")};
        });
}

db::Rows<SchoolCourse> schoolCourses(sql::Connection& conn, const QString& school) {
    return db::readRows<SchoolCourse>(
        conn,
        QStringLiteral("SELECT codigo, plan, actual FROM cursos WHERE colegio = %1 "
                       "ORDER BY codigo, sql_rowid")
            .arg(CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            // Padded like the course in readState, so that the two keys can be compared directly.
            return SchoolCourse{base::padRight(q.text(u"codigo"), keys::kCourseKeyWidth),
                                q.text(u"plan"), q.logical(u"actual")};
        });
}

// ---- the save

namespace {

// Both parts are needed, as a document may be known to more than one school. The DELETE statements
// below take their student from this text, so narrowing or widening it changes what each of them
// removes.
QString studentCondition(const QString& school, const QString& document) {
    return QStringLiteral("colegio = %1 AND codigo = %2")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document));
}

bool insertEvent(sql::Connection& conn, const SaveRequest& req, QChar tipo, const QDate& date,
                 const QString& course) {
    QStringList columns{"colegio", "codigo", "tipo", "fecha", "libre", "usuario_q"};
    QList<Value> values{Value::text(req.school),    Value::text(req.student->document),
                        Value::text(QString(tipo)), Value::date(date),
                        Value::logical(false),      Value::text(req.teacher)};
    // The test is for a null string, not an empty one: QString() leaves the curso column out of
    // the insert, while an empty text would still be written.
    if (!course.isNull()) {
        columns << QStringLiteral("curso");
        values << Value::text(course);
    }
    return conn.Insert(QStringLiteral("novealu"), columns, values);
}

// Takes the level as an argument instead of deriving it from the request, because a student who
// changes level has rows to lose in two tables.
bool deleteYearRows(sql::Connection& conn, const SaveRequest& req, QChar level) {
    return conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND c_lectivo = %3")
                            .arg(keys::gradeTable(level),
                                 studentCondition(req.school, req.student->document),
                                 CLIPVALUE2SQL(req.year)));
}

// BOARCH over the table of C's level, this school's rows only.
bool removeReplacedRows(sql::Connection& conn, const SaveRequest& req) {
    const EnrolmentListRow& s = *req.student;
    // The level comes from the old course, since that is where the rows to be replaced are stored.
    // The query has no year condition: BOARCH receives the student's rows of all years in that
    // table and picks the ids to delete.
    const QChar level = levelOf(s.course);
    const auto rows = db::readRows<GradeRow>(
        conn,
        QStringLiteral("SELECT sql_rowid, curso FROM %1 WHERE %2 ORDER BY codigo, curso, "
                       "posicion, sql_rowid")
            .arg(keys::gradeTable(level), studentCondition(req.school, s.document)),
        [](const sql::QueryResult& q) {
            return GradeRow{q.toInt(u"sql_rowid"), q.text(u"curso")};
        });
    if (!rows) return false;
    const std::vector<qint64> ids = BOARCH(*rows, s.course, s.cursado, req.type);
    // Having nothing to replace is a success. It also has to end here, because an empty id list
    // would make the IN clause invalid.
    if (ids.empty()) return true;
    return conn.Execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 AND sql_rowid IN (%3)")
            .arg(keys::gradeTable(level), studentCondition(req.school, s.document), idInList(ids)));
}

students::RowContext rowContext(const SaveRequest& req) {
    return {req.school, req.year, req.teacher};
}

// A new grade row of entry `index` at the entry's own position.
bool insertGradeRow(sql::Connection& conn, const SaveRequest& req, QChar level, size_t index) {
    const students::PlanSubject& e = req.subjects[index];
    // The position is handed over as one less than the place the row is to take: entry position 5
    // goes in as 4. It is a fresh local on each call, so nothing carries over from one entry to
    // the next.
    int position = e.position - 1;
    return students::REC_NOTAS(conn, rowContext(req), keys::gradeTable(level), level, position,
                               req.subjects, int(index), req.student->document,
                               gradeRowCourse(e, req.chosen));
}

// A change of division within the grade and modality: the kept rows of this year take the new
// division and shift, as the record form's division change moves them. At levels I and P the
// enrolment shows no subject list to a student kept in the grade, so every row of this year is
// kept.
bool moveDivision(sql::Connection& conn, const SaveRequest& req, QChar level) {
    const QString table = keys::gradeTable(level);
    const auto rows =
        students::storedGradeRows(conn, table, req.school, req.year, req.student->document);
    if (!rows) return false;
    // At M and T the subject list of the request decides together with the stored rows. Any other
    // level works from the stored rows alone, so an empty subject list there does not mean that
    // rows should go.
    const bool listed = level == u'M' || level == u'T';
    const students::DivisionMove move =
        listed ? students::divisionMove(req.year, level, req.chosen, req.subjects, *rows)
               : students::keptRowsMove(req.year, req.chosen, *rows);
    return students::applyDivisionMove(conn, rowContext(req), table, level, req.student->document,
                                       req.chosen, req.subjects, move);
}

// Separates three cases. A student enrolled this year whose course moves loses the year's rows and
// starts afresh; one who stays but changes key goes through moveDivision; the rest, newcomers
// included, are handled entry by entry. A newcomer neither moves nor stays, so no year rows are
// wiped here.
bool writeSubjects(sql::Connection& conn, const SaveRequest& req) {
    const EnrolmentListRow& s = *req.student;
    const QChar level = levelOf(req.chosen);
    const bool enrolled = enrolledThisYear(s.cursado);
    const bool moves = enrolled && movesCourse(s.course, req.chosen);
    if (moves) {
        // Both the old level's table and the new one's lose this year's rows.
        if (!deleteYearRows(conn, req, levelOf(s.course))) return false;
        // Compares the table names, not the level letters, so that levels kept in one table are
        // cleared once.
        if (keys::gradeTable(levelOf(s.course)) != keys::gradeTable(level) &&
            !deleteYearRows(conn, req, level))
            return false;
    }
    const bool stays = enrolled && !moves;
    // Both conditions count: the request must ask for a course change and the padded keys must
    // really differ. This returns before the loop below, so its inserts, updates and deletes do
    // not run for a division move.
    if (stays && req.courseChange && key12(req.chosen) != key12(s.course))
        return moveDivision(conn, req, level);
    std::vector<qint64> deletes;
    for (size_t i = 0; i < req.subjects.size(); ++i) {
        const students::PlanSubject& e = req.subjects[i];
        switch (rowAction(e, stays, level)) {
            case RowAction::None:
                break;
            case RowAction::Insert:
                if (!insertGradeRow(conn, req, level, i)) return false;
                break;
            case RowAction::Update:
                if (!conn.Update(
                        keys::gradeTable(level), {"numolet", "usuario_q"},
                        {Value::text(e.grading), Value::text(req.teacher)},
                        QStringLiteral("sql_rowid = %1").arg(CLIPVALUE2SQL(int(e.gradeRowId)))))
                    return false;
                break;
            case RowAction::Delete:
                // Rows the request wants kept survive even though their subject is unticked. The
                // other ids are gathered and deleted in one statement after the loop, which is
                // skipped when there are none.
                if (!req.keptRows.contains(e.gradeRowId)) deletes.push_back(e.gradeRowId);
                break;
        }
    }
    if (deletes.empty()) return true;
    return conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND sql_rowid IN (%3)")
                            .arg(keys::gradeTable(level), studentCondition(req.school, s.document),
                                 idInList(deletes)));
}

bool writeFees(sql::Connection& conn, const SaveRequest& req) {
    // Without a new fee account, fees to enter and a category there is nothing to charge. That
    // counts as success, so the save goes on.
    if (!req.newFeeAccount || !req.entersFees || !req.category) return true;
    const QString who = studentCondition(req.school, req.student->document);
    // The payments of this year within the fee months.
    const auto payments = db::readRows<students::FeePayment>(
        conn,
        QStringLiteral("SELECT mes, importe FROM deu_soc WHERE %1 AND cuota = 0 AND pago > 0 "
                       "AND ano = %2 AND mes BETWEEN %3 AND %4 ORDER BY mes, sql_rowid")
            .arg(who, CLIPVALUE2SQL(req.year), CLIPVALUE2SQL(req.firstFeeMonth),
                 CLIPVALUE2SQL(req.lastFeeMonth)),
        [](const sql::QueryResult& q) {
            return students::FeePayment{q.toInt(u"mes"), q.number(u"importe")};
        });
    if (!payments) return false;
    // The charges of the fee months are cleared for rebuilding only while no payment was found in
    // that range. Once something has been paid they stay, and the payments are passed on to
    // ACOARCHI_A below.
    if (payments->empty() &&
        !conn.Execute(QStringLiteral("DELETE FROM deu_soc WHERE %1 AND cuota = 1 AND ano = %2 "
                                     "AND mes BETWEEN %3 AND %4")
                          .arg(who, CLIPVALUE2SQL(req.year), CLIPVALUE2SQL(req.firstFeeMonth),
                               CLIPVALUE2SQL(req.lastFeeMonth))))
        return false;
    if (req.mustPay) {
        // The enrolment charge is booked in the month before the fee months: with a first month of
        // 3 it goes to month 2, and with 1 to month 0. That keeps it outside the range deleted
        // above and charged below.
        const int month = req.firstFeeMonth - 1;
        const QStringList columns{"colegio",   "codigo",  "ano",  "mes",      "cuota",
                                  "categoria", "importe", "pago", "usuario_q"};
        if (!conn.Insert(
                QStringLiteral("deu_soc"), columns,
                {Value::text(req.school), Value::text(req.student->document),
                 Value::number(req.year), Value::number(month), Value::logical(true),
                 Value::text(req.category->code), Value::number(req.amount),
                 Value::number(req.paid ? req.amount : base::Decimal()), Value::text(req.teacher)}))
            return false;
        // A paid enrolment takes two rows: the charge, with the amount also in pago, and this
        // payment row with cuota false and today's date. An unpaid one has the charge alone.
        if (req.paid &&
            !conn.Insert(QStringLiteral("deu_soc"),
                         {"colegio", "codigo", "ano", "mes", "cuota", "categoria", "importe",
                          "fecha", "usuario_q"},
                         {Value::text(req.school), Value::text(req.student->document),
                          Value::number(req.year), Value::number(month), Value::logical(false),
                          Value::text(QStringLiteral(" ")), Value::number(req.amount),
                          Value::date(req.today), Value::text(req.teacher)}))
            return false;
    }
    // The monthly or yearly charges of the category.
    return students::ACOARCHI_A(
        conn, rowContext(req), req.firstFeeMonth, req.lastFeeMonth, req.category->annual,
        {req.student->document, req.category->code, req.category->amount}, *payments);
}

// The student's enrolment state once updateStudent has written it.
EnrolmentListRow enrolledState(const SaveRequest& req) {
    // Has to follow updateStudent column by column and pad as readState does, because
    // writeEnrolment compares it with the locked row. If one is changed without the other, a
    // repeated press is taken for somebody else's change.
    EnrolmentListRow r = *req.student;
    r.course = base::padRight(req.chosen, keys::kCourseKeyWidth);
    r.entryDate = req.entryDate;
    r.borra = 0;
    r.cursado = base::padRight(newCursado(r.cursado, req.type, req.transfer), 3);
    r.preRegistered = false;
    // updateStudent writes an empty preinscur, and readState turns that into blanks of the full
    // key width, so the blanks are what must be expected here.
    r.preCourse = QString(keys::kCourseKeyWidth, u' ');
    if (req.newFeeAccount && req.entersFees) {
        r.associate = true;
        r.category = req.category ? req.category->code : QString();
        r.collector = req.collector;
    }
    return r;
}

bool updateStudent(sql::Connection& conn, const SaveRequest& req) {
    const EnrolmentListRow& s = *req.student;
    QStringList columns{"clave",     "fecing",    "borra",    "cursado",
                        "preinscri", "preinscur", "usuario_q"};
    QList<Value> values{
        Value::text(req.chosen), Value::date(req.entryDate),
        Value::number(0),        Value::text(newCursado(s.cursado, req.type, req.transfer)),
        Value::logical(false),   Value::text(QString()),
        Value::text(req.teacher)};
    // The same condition as in enrolledState. Without a category the account columns are still
    // written, with an empty category, although writeFees then adds no charges. The null date
    // clears an earlier fechabaja.
    if (req.newFeeAccount && req.entersFees) {
        if (!s.associate) {
            columns << QStringLiteral("asociado");
            values << Value::logical(true);
        }
        columns << QStringLiteral("categoria") << QStringLiteral("cobrador")
                << QStringLiteral("fechaalta") << QStringLiteral("fechabaja")
                << QStringLiteral("titular_recibo");
        values << Value::text(req.category ? req.category->code : QString())
               << Value::number(req.collector) << Value::date(req.entryDate) << Value::date(QDate())
               << Value::number(4);
    }
    return conn.Update(QStringLiteral("alumnos"), columns, values,
                       QStringLiteral("sql_rowid = %1").arg(CLIPVALUE2SQL(int(s.rowId))));
}

// How many of the rows an earlier press generated are there, locked: one count per table, in
// one round trip. Nothing when a read was refused.
std::optional<size_t> earlierRowsFound(sql::Connection& conn, const SaveRequest& req) {
    // The tables are kept in a separate list in order of first appearance, since a QHash has no
    // dependable order. Ids generated as 1 and 2 in one table and 7 in another give two counts, 2
    // and 1, and a total of 3. An id should be listed once, as COUNT sees its row once while the
    // caller compares the total with the number of entries. The caller makes sure that there is an
    // earlier press with rows.
    QStringList tables;
    QHash<QString, std::vector<qint64>> ids;
    for (const auto& [table, id] : req.earlier->generated) {
        if (!ids.contains(table)) tables << table;
        ids[table].push_back(id);
    }
    sql::Batch b;
    for (const QString& table : tables)
        b.add(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE sql_rowid IN (%2) AND %3 "
                             "FOR UPDATE")
                  .arg(table, idInList(ids.value(table)),
                       studentCondition(req.school, req.student->document)));
    if (!conn.Run(b)) return std::nullopt;
    size_t found = 0;
    for (int i = 0; i < b.size(); ++i) found += size_t(b.take(i)->toInt(u"n"));
    return found;
}

}  // namespace

// Tells beforehand which grade rows a save would delete for unticked subjects, using the same
// tests and the same rowAction as writeSubjects. Ids that the save request then carries in
// keptRows are spared there. The two functions must change together, or the answer stops matching
// what the save does.
std::vector<qint64> untickedGradeRows(const EnrolmentListRow& s, const QString& chosen,
                                      bool courseChange,
                                      const students::PlanSubjectList& subjects) {
    const bool stays = enrolledThisYear(s.cursado) && !movesCourse(s.course, chosen);
    std::vector<qint64> rows;
    // There is no answer to give for a student who does not stay in the course, nor for a division
    // change, where writeSubjects leaves through moveDivision before it looks at single entries.
    if (!stays || (courseChange && key12(chosen) != key12(s.course))) return rows;
    for (const students::PlanSubject& e : subjects)
        if (rowAction(e, stays, levelOf(chosen)) == RowAction::Delete) rows.push_back(e.gradeRowId);
    return rows;
}

// False has two meanings: with changedMeanwhile set, the stored data no longer fits the request;
// otherwise a statement was refused. The flag is never cleared here, so the caller must pass it in
// as false. True can also mean that an earlier press had already stored the same enrolment and
// nothing was written now.
bool writeEnrolment(sql::Connection& conn, const SaveRequest& req, bool& changedMeanwhile) {
    const EnrolmentListRow& s = *req.student;
    // The list's copy is not the truth: the row as it stands now, locked until the commit, so
    // that a second enrolment of the student waits for this one and then finds it.
    auto locked = conn.Query(
        QStringLiteral("SELECT %1 FROM alumnos WHERE sql_rowid = %2 AND colegio = %3 FOR UPDATE")
            .arg(kStateColumns, CLIPVALUE2SQL(int(s.rowId)), CLIPVALUE2SQL(req.school)));
    if (!locked || !locked->ok()) return false;
    EnrolmentListRow now;
    if (!locked->Eof()) readState(*locked, now);
    // No row under this id and school means the student was removed or moved since the list was
    // read, which is reported as a change and not as a failed query.
    if (locked->Eof()) {
        changedMeanwhile = true;
        return false;
    }
    const EarlierPress* earlier = req.earlier;
    if (earlier && !earlier->generated.empty()) {
        const std::optional<size_t> found = earlierRowsFound(conn, req);
        if (!found) return false;
        // Suppose the earlier press generated 9 rows. Finding 9 means it was stored: the same
        // writes end in success, different ones in a conflict. Finding 0 means it was not, and the
        // save continues with the state check below.
        if (*found == earlier->generated.size()) {
            // The earlier press was stored: nothing is written again (no second account,
            // charges or event).
            if (earlier->sameWrites) return true;
            changedMeanwhile = true;
            return false;
        }
        // Some rows present and others gone means that somebody has altered the stored enrolment
        // since, so neither repeating the save nor accepting it would be right.
        if (*found != 0) {
            changedMeanwhile = true;
            return false;
        }
    } else if (earlier && earlier->sameWrites && !sameState(now, s) &&
               sameState(now, enrolledState(req))) {
        // An earlier press that generated no rows can be recognised only by the student's state:
        // it differs from the list's copy and equals what this request would write. If the list's
        // copy already equals that result, the two cannot be told apart and the save runs
        // normally.
        return true;
    }
    if (!sameState(now, s)) {
        changedMeanwhile = true;
        return false;
    }
    // A student without an old course has no rows to replace and gets no change or repeat event.
    // The removal runs before writeSubjects, so BOARCH sees the rows as they were before this save
    // and never the new ones.
    if (!isBlankCourse(s.course)) {
        if (!removeReplacedRows(conn, req)) return false;
        if (req.courseChange && gradeOf(req.chosen) == gradeOf(s.course)) {
            // Within one grade, a change that keeps the modality is recorded as U and one that
            // alters it as K. The event carries the old course and the date of the change. A
            // change of grade writes neither.
            const QChar tipo = modalityOf(req.chosen) == modalityOf(s.course) ? u'U' : u'K';
            if (!insertEvent(conn, req, tipo, req.changeDate, s.course)) return false;
        }
        if (req.type == int(EnrolmentType::Repeater) &&
            !insertEvent(conn, req, u'R', req.entryDate, QString()))
            return false;
    }
    // The three steps run in this order and the first refusal skips the rest. They work from the
    // list's copy in s, which the check above has shown to equal the stored state.
    if (!writeSubjects(conn, req) || !writeFees(conn, req) || !updateStudent(conn, req))
        return false;
    // s still holds the cursado from before the save, although the row has just been updated, and
    // the choice of event depends on that old value. A null character means that no entry event is
    // due.
    const QChar entry = entryEventToWrite(s.cursado, req.type, req.transfer);
    return entry.isNull() || insertEvent(conn, req, entry, req.entryDate, QString());
}

// The steps are chained so that the first refusal stops the rest. Grade rows, events and charges
// go for the given year alone, the rows of inicobs for any year. Only charges, with cuota 1, are
// deleted from deu_soc, so payments stay on record. The grade table follows the student's old
// course, while the row receives the course of the request, borra 1 and today as fechabaja.
bool writeAnnulment(sql::Connection& conn, const AnnulRequest& req) {
    const EnrolmentListRow& s = *req.student;
    const QString who = studentCondition(req.school, s.document);
    const QString year = CLIPVALUE2SQL(req.year);
    return conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND c_lectivo = %3")
                            .arg(keys::gradeTable(levelOf(s.course)), who, year)) &&
           conn.Execute(QStringLiteral("DELETE FROM inicobs WHERE %1").arg(who)) &&
           conn.Execute(QStringLiteral("DELETE FROM novealu WHERE %1 AND YEAR(fecha) = %2")
                            .arg(who, year)) &&
           conn.Execute(QStringLiteral("DELETE FROM deu_soc WHERE %1 AND ano = %2 AND cuota = 1")
                            .arg(who, year)) &&
           conn.Update(QStringLiteral("alumnos"),
                       {"clave", "borra", "cursado", "fechabaja", "usuario_q"},
                       {Value::text(req.course), Value::number(1),
                        Value::text(annulledCursado(req.outcome)), Value::date(req.today),
                        Value::text(req.teacher)},
                       QStringLiteral("sql_rowid = %1").arg(CLIPVALUE2SQL(int(s.rowId))));
}

}  // namespace enrolment
