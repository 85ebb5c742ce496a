/*
 * Writes a student's record in one database transaction: the alumnos row and the photo, vaccine,
 * fee, document, transcript and grade rows that go with it. saveStudentRecord() sets the order: it
 * works out what to write from the form and the lists as last read, takes its locks, compares the
 * stored rows with what the form saw, then runs steps that answer false to abandon the
 * transaction. A new student gets generated rows; a changed one gets a division move or an
 * alignment of grade rows. After a stored change, the caller's ListsAsRead receives a snapshot
 * read inside the transaction.
 */
#include "students/record_save_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/files.h"
#include "db/rows.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/os/paths.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"
#include "students/grade_fee_row_queries.h"
#include "students/record_queries.h"

namespace students {

using base::Value;
using db::CLIPVALUE2SQL;

namespace {
// How long a creator waits for another one's save of the same student.
constexpr int kCreatorsLockSeconds = 20;
}  // namespace

// Returns a reference to one program-wide slot, so assigning to the result installs the archiver
// that savePhoto() calls. While the slot is empty, savePhoto() succeeds without touching fotos.
PhotoArchiver& photoArchiver() {
    static PhotoArchiver archiver;
    return archiver;
}

namespace {

// What makes a grade row hold data, per table: every column a grade screen writes. Marks,
// codes and letters count unless blank or "--", numbers and flags unless 0, texts unless
// blank, dates when set.
struct DataColumns {
    // Compared with the table name in holdsDataExpression(). It is a bare pointer, so it must
    // point at text that outlives the list, as the string literals in dataColumns() do.
    const char* table;
    QStringList marks, numbers, texts, dates;
};

// Both ends are included: numbered("e1_", 1, 6) gives e1_1 to e1_6, and numbered("rasgos_", 1, 5,
// "pe") gives rasgos_1pe to rasgos_5pe. A range whose end lies below its start gives an empty
// list.
QStringList numbered(const QString& prefix, int from, int to, const QString& suffix = {}) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << prefix + QString::number(i) + suffix;
    return out;
}

// The observation texts of levels P and M: the traits of both stages, the adapted-plan texts
// and the synthesis.
QStringList observationTexts() {
    return numbered(QStringLiteral("rasgos_"), 1, 5) +
           numbered(QStringLiteral("rasgos_"), 1, 5, QStringLiteral("pe")) +
           QStringList{"ppi_texto_1", "ppi_texto_2", "sintesis"};
}

// Built on the first call and kept for the life of the program. A column added to a grade table
// has to be entered here under the right kind, because the kind decides which stored values count
// as blank; a column left out never makes a row hold data.
const std::vector<DataColumns>& dataColumns() {
    static const std::vector<DataColumns> k = [] {
        const QStringList primaryMarks{"e_1", "e_2", "e_3", "definitiva", "recupera", "condicion"};
        const QStringList primaryNumbers{"ppi_1", "ppi_2"};
        const QStringList mediumNumbers =
            numbered(QStringLiteral("e1_"), 1, 6) + numbered(QStringLiteral("e2_"), 1, 6) +
            numbered(QStringLiteral("e3_"), 1, 6) + numbered(QStringLiteral("e_"), 1, 10) +
            QStringList{"eo_c",   "eo_c2",  "notamodu", "coloquio", "definitiva", "complement",
                        "r343_1", "r343_2", "aus_colo", "ppi_1",    "ppi_2"};
        const QStringList mediumMarks =
            numbered(QStringLiteral("l1_"), 1, 3) + numbered(QStringLiteral("l2_"), 1, 3) +
            numbered(QStringLiteral("l3_"), 1, 3) + numbered(QStringLiteral("r"), 1, 8) +
            QStringList{"pl_1",     "pl_2",     "pl_3",      "pf",       "conduc_1",
                        "conduc_2", "conduc_3", "condicion", "libfolcol"};
        const QStringList tertiaryNumbers =
            numbered(QStringLiteral("p"), 1, 8) +
            QStringList{"recu_1", "recu_2", "ief", "definitiva", "complement", "asiste"};
        // terciari has no condicion among its marks because a further value counts as blank there;
        // holdsDataExpression() adds that test separately.
        return std::vector<DataColumns>{
            {"inicial", {"condicion", "definitiva"}, {}, {"a_1", "a_2"}, {}},
            {"primario", primaryMarks, primaryNumbers, observationTexts(), {}},
            {"medio", mediumMarks, mediumNumbers, observationTexts(), {"fechaexa"}},
            {"terciari", {"libfolcol"}, tertiaryNumbers, {}, {"fechaprob"}},
        };
    }();
    return k;
}

// Builds an SQL condition that is true when at least one data column of the table is filled. For
// inicial it joins four terms with OR: condicion and definitiva against '' and '--', a_1 and a_2
// against '' alone. IFNULL keeps a NULL column from turning the whole condition into NULL.
QString holdsDataExpression(const QString& table) {
    QStringList terms;
    for (const DataColumns& d : dataColumns()) {
        if (table != QLatin1String(d.table)) continue;
        for (const QString& c : d.marks)
            terms << QStringLiteral("IFNULL(TRIM(%1), '') NOT IN ('', '--')").arg(c);
        for (const QString& c : d.numbers) terms << QStringLiteral("IFNULL(%1, 0) <> 0").arg(c);
        for (const QString& c : d.texts)
            terms << QStringLiteral("IFNULL(TRIM(%1), '') <> ''").arg(c);
        for (const QString& c : d.dates) terms << QStringLiteral("%1 IS NOT NULL").arg(c);
    }
    // CURSA in condicion does not count as data at this level, so a row holding that and nothing
    // else can be removed without being reported as filled.
    if (table == QLatin1String("terciari"))
        terms << QStringLiteral("IFNULL(TRIM(condicion), '') NOT IN ('', 'CURSA')");
    // A table without an entry yields the constant 0, which is still valid SQL in the column list
    // and reads as "holds no data".
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" OR "));
}

// The grade rows a save reads, in the columns gradeRowsOf() takes them from: the student's rows
// of `table` that match `which`, with whether each holds data (`holdsData`, an expression) and,
// in medio, its grading.
db::RowSet gradeRowSet(const QString& table, const QString& school, const QString& document,
                       const QString& which, const QString& holdsData, const QString& order) {
    // The order of these columns is a contract with gradeRowsOf(), which reads them by index 0 to
    // 7; both must change together. Tables other than medio supply an empty numolet so that the
    // index stays filled. The condition `which` is joined with AND and no brackets, so one that
    // contains OR must bring its own.
    return {table,
            {QStringLiteral("curso"), QStringLiteral("materia"), QStringLiteral("posicion"),
             QStringLiteral("condicion"), QStringLiteral("c_lectivo"), QStringLiteral("sql_rowid"),
             QStringLiteral("(%1) AS con_datos").arg(holdsData),
             table == u"medio" ? QStringLiteral("numolet") : QStringLiteral("'' AS numolet")},
            QStringLiteral("colegio = %1 AND codigo = %2 AND %3")
                .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document), which),
            order};
}

// The student's rows of a grade table up to the school year, as the alignment reads them.
db::RowSet alignedRowSet(const QString& table, const QString& school, int year,
                         const QString& document) {
    // The order matters to alignGradeRows(), which takes the first row it finds for a plan and
    // subject: with c_lectivo descending that is the most recent year's, and sql_rowid settles
    // duplicates within a year. A subject with rows of 2021 and 2023 is therefore represented by
    // the 2023 row.
    return gradeRowSet(table, school, document,
                       QStringLiteral("c_lectivo <= %1").arg(CLIPVALUE2SQL(year)),
                       holdsDataExpression(table),
                       QStringLiteral("LEFT(curso, 15), SUBSTRING(materia, 2, 3), "
                                      "c_lectivo DESC, sql_rowid"));
}

// Serves both a fresh read and the rows the form kept from its own read, so the alignment sees the
// same structure either way. Values are taken by position in the column list of gradeRowSet().
std::vector<StoredGradeRow> gradeRowsOf(const db::RowsAsRead& read) {
    std::vector<StoredGradeRow> rows;
    for (const std::vector<Value>& v : read.rows()) {
        StoredGradeRow r;
        r.course = base::trimRight(v[0].toText());
        // The plan is derived from the course already trimmed on the right; it has no column of
        // its own in the read.
        r.plan = keys::planOfPlanCourse(r.course);
        r.materia = base::trimRight(v[1].toText());
        r.position = v[2].toInt();
        r.condition = v[3].toText();
        r.year = v[4].toInt();
        r.rowId = v[5].toInt();
        r.holdsData = v[6].toInt() != 0;
        r.grading = base::trimRight(v[7].toText());
        rows.push_back(std::move(r));
    }
    return rows;
}

// An empty vector means the student has no matching rows, while nullopt means the server refused
// the read. Callers must keep the two apart, since treating a refusal as "no rows" would make them
// create rows that may already exist.
db::Rows<StoredGradeRow> readGradeRows(sql::Connection& conn, const db::RowSet& set) {
    const std::optional<db::RowsAsRead> read = db::RowsAsRead::read(conn, set);
    if (!read) return std::nullopt;
    return gradeRowsOf(*read);
}

bool insert(sql::Connection& conn, const QString& table, const RowColumns& row) {
    return conn.Insert(table, row.columns, row.values);
}

bool execute(sql::Connection& conn, const QString& statement) {
    return conn.Execute(statement);
}

// ---- the steps, each false when a statement was refused

// The changed document: the student's rows at this school follow it; the photo follows it
// when no other school's student holds the old number, else it is copied.
bool rekeyDocument(sql::Connection& conn, const SaveRequest& r) {
    // The values are turned into SQL text once and reused below. Both numbers come from the
    // request: `from` is the stored codigo and `to` is the one now in the form.
    const QString school = CLIPVALUE2SQL(r.ctx.school);
    const QString from = CLIPVALUE2SQL(r.storedDocument());
    const QString to = CLIPVALUE2SQL(r.document());
    // The school condition keeps another school's student with the same number untouched. The
    // first refused update ends the step, and the false answer abandons the updates already made
    // with the rest of the transaction.
    for (const RekeyTable& t : rekeyTables())
        if (!execute(conn,
                     QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4 AND colegio = %5")
                         .arg(QLatin1String(t.table), QLatin1String(t.column), to, from, school)))
            return false;
    // Photos are looked up by codigo alone, without a school, so a photo can serve students of
    // several schools. One query counts the other schools' students under the old number and the
    // photos already stored under the new one; those two counts choose between leaving, copying
    // and renaming.
    auto q = conn.Query(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM alumnos WHERE codigo = %1 AND colegio <> %2) "
                       "AS otros, (SELECT COUNT(*) FROM fotos WHERE codigo = %3) AS nuevas")
            .arg(from, school, to));
    if (!q->ok()) return false;
    if (q->toInt(u"nuevas") > 0) return true;  // the new number has a photo of its own
    // With one other student still on the old number, renaming the photo would take it from that
    // student, so a second row is made under the new number. When the old number has no photo, the
    // SELECT yields nothing and no row is inserted.
    if (q->toInt(u"otros") > 0)
        return execute(conn, QStringLiteral("INSERT INTO fotos (codigo, fotografia) SELECT %1, "
                                            "fotografia FROM fotos WHERE codigo = %2")
                                 .arg(to, from));
    // Nobody at another school uses the old number, so the photo row can simply change its number.
    // Matching no row is not an error: a student without a photo passes through here too.
    return execute(conn,
                   QStringLiteral("UPDATE fotos SET codigo = %1 WHERE codigo = %2").arg(to, from));
}

// The photo: its archive replaces the stored one, or makes the row. Without a photo path, or
// until the photo screen provides the archive, the stored photo stays.
bool savePhoto(sql::Connection& conn, const SaveRequest& r) {
    if (!photoArchiver()) return true;
    QByteArray archive;
    // An archiver that answers false fails the whole save, before anything has been written to
    // fotos.
    if (!photoArchiver()(r.photoPath, archive)) return false;
    const QString doc = CLIPVALUE2SQL(r.document());
    // Runs after rekeyDocument(), so the new document number finds the photo that has just been
    // moved or copied. If several rows share the number, the one with the lowest sql_rowid is
    // replaced.
    auto q = conn.Query(QStringLiteral("SELECT sql_rowid FROM fotos WHERE codigo = %1 ORDER BY "
                                       "sql_rowid LIMIT 1")
                            .arg(doc));
    if (!q->ok()) return false;
    // Zero stands for "no row yet". The insert below then creates a row with codigo alone, because
    // the picture is written by row id in a separate step.
    int rowId = q->Eof() ? 0 : q->toInt(u"sql_rowid");
    if (rowId == 0) {
        if (!conn.Insert(QStringLiteral("fotos"), {QStringLiteral("codigo")},
                         {Value::text(r.document())}))
            return false;
        rowId = int(conn.LastInsertID());
    }
    // A row id that is not positive fails the step before writeFile() is given a condition that
    // could not identify the row.
    return rowId > 0 &&
           db::writeFile(conn, QStringLiteral("fotos"), QStringLiteral("fotografia"),
                         QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(rowId), archive,
                         {QStringLiteral("La fotografía del alumno"), os::baseName(r.photoPath),
                          r.photoSize});
}

bool insertEvent(sql::Connection& conn, const SaveRequest& r, const QString& type,
                 const QDate& date, const QString& course) {
    RowColumns row;
    row.add(QStringLiteral("colegio"), Value::text(r.ctx.school));
    row.add(QStringLiteral("codigo"), Value::text(r.document()));
    row.add(QStringLiteral("tipo"), Value::text(type));
    row.add(QStringLiteral("fecha"), Value::date(date));
    row.add(QStringLiteral("libre"), Value::logical(false));
    // A null course leaves the column out of the insert, while an empty but non-null string is
    // written. The transfer event passes QString() for this reason, and the division change passes
    // the course being left.
    if (!course.isNull()) row.add(QStringLiteral("curso"), Value::text(course));
    row.add(QStringLiteral("usuario_q"), Value::text(r.teacher));
    return insert(conn, QStringLiteral("novealu"), row);
}

// The student's vaccines of the catalogue follow the form; a stored code the catalogue lacks
// (which the form cannot show) stays.
bool saveVaccines(sql::Connection& conn, const SaveRequest& r) {
    // Deleting comes before the test for an empty selection, so unticking the last vaccine does
    // clear the stored ones. The subquery limits the deletion to codes the catalogue knows.
    if (!execute(conn, QStringLiteral("DELETE FROM vacalu WHERE colegio = %1 AND codigo = %2 AND "
                                      "identi IN (SELECT identi FROM vacuna)")
                           .arg(CLIPVALUE2SQL(r.ctx.school), CLIPVALUE2SQL(r.document()))))
        return false;
    if (r.values.vaccines.isEmpty()) return true;
    // The form holds positions, not codes, so the order by identi has to agree with the list the
    // form showed. With a catalogue of A, B, C, position 2 stores B.
    auto q = conn.Query(QStringLiteral("SELECT identi FROM vacuna ORDER BY identi"));
    if (!q->ok()) return false;
    QStringList catalogue;
    for (; !q->Eof(); q->Skip()) catalogue << base::trimRight(q->text(u"identi"));
    for (int position : r.values.vaccines) {
        // Positions count from 1. A position outside the catalogue is passed over without failing
        // the save.
        if (position < 1 || position > catalogue.size()) continue;
        if (!conn.Insert(
                QStringLiteral("vacalu"),
                {QStringLiteral("colegio"), QStringLiteral("codigo"), QStringLiteral("identi")},
                {Value::text(r.ctx.school), Value::text(r.document()),
                 Value::text(catalogue.at(position - 1))}))
            return false;
    }
    return true;
}

// The enrolment fee and the fee rows of the period of a new student with fee data.
bool saveFees(sql::Connection& conn, const SaveRequest& r) {
    const StudentFormValues& v = r.values;
    // Change mode never writes fees here, and a new student without fee data counts as a completed
    // step.
    if (r.ctx.mode != FormMode::New || !v.feeData) return true;
    auto period =
        conn.Query(QStringLiteral("SELECT mes_i_coop, mes_f_coop FROM parametros WHERE codigo = %1 "
                                  "ORDER BY sql_rowid LIMIT 1")
                       .arg(CLIPVALUE2SQL(r.ctx.school)));
    if (!period->ok()) return false;
    const int first = period->toInt(u"mes_i_coop");
    const int last = period->toInt(u"mes_f_coop");
    // The form holds an index into the category list. The code derived from it goes into the
    // charge and also selects the catego row that prices the monthly fees further down.
    const QString category = indexCode(r.lists->categories, v.category);
    const RowContext ctx = r.rowContext();
    if (v.feeDue) {
        const base::Decimal amount = feeAmount(v.feeAmount);
        RowColumns charge;
        charge.add(QStringLiteral("colegio"), Value::text(r.ctx.school));
        charge.add(QStringLiteral("codigo"), Value::text(r.document()));
        charge.add(QStringLiteral("ano"), Value::number(r.ctx.year));
        // The enrolment charge is filed under the month before the first fee month: with
        // mes_i_coop at 3 it goes to month 2, apart from the rows of the period itself.
        charge.add(QStringLiteral("mes"), Value::number(first - 1));
        charge.add(QStringLiteral("cuota"), Value::logical(true));
        charge.add(QStringLiteral("categoria"), Value::text(category));
        charge.add(QStringLiteral("importe"), Value::number(amount));
        // A paid charge carries its full amount in pago and an unpaid one carries zero. For an
        // amount of 500 that is paid, this row has importe 500 and pago 500, and a second row
        // below records the payment.
        charge.add(QStringLiteral("pago"), Value::number(v.feePaid ? amount : base::Decimal()));
        charge.add(QStringLiteral("usuario_q"), Value::text(r.teacher));
        if (!insert(conn, QStringLiteral("deu_soc"), charge)) return false;
        if (v.feePaid) {
            RowColumns paid;
            // The payment repeats the charge's own school, student, year and month, so the two
            // rows agree on these columns; cuota is what tells them apart, true for the charge and
            // false for the payment.
            for (const char* c : {"colegio", "codigo", "ano", "mes"})
                paid.add(QString::fromLatin1(c), charge.value(QString::fromLatin1(c)));
            paid.add(QStringLiteral("cuota"), Value::logical(false));
            paid.add(QStringLiteral("categoria"), Value::text(QString()));
            paid.add(QStringLiteral("importe"), Value::number(amount));
            paid.add(QStringLiteral("fecha"), Value::date(r.serverNow.date()));
            paid.add(QStringLiteral("usuario_q"), Value::text(r.teacher));
            if (!insert(conn, QStringLiteral("deu_soc"), paid)) return false;
        }
    }
    // The monthly amount and the annual flag come from the category, not from the form:
    // v.feeAmount applies to the enrolment charge alone. The period rows are made whether or not
    // an enrolment fee is due.
    auto cat = conn.Query(QStringLiteral("SELECT importe, anual FROM catego WHERE colegio = %1 "
                                         "AND codigo = %2 ORDER BY sql_rowid LIMIT 1")
                              .arg(CLIPVALUE2SQL(r.ctx.school), CLIPVALUE2SQL(category)));
    if (!cat->ok()) return false;
    return ACOARCHI_A(conn, ctx, first, last, cat->logical(u"anual"),
                      FeeCharge{r.document(), category, cat->number(u"importe")}, {});
}

// The level's file-number counter, locked for the rest of the transaction. A new record that
// kept the number proposed when the form opened takes the next free one when another save has
// used it meanwhile.
bool lockFileNumber(sql::Connection& conn, const SaveRequest& r, int& fileNumber) {
    // The form's number is the answer unless the rule below replaces it, so change mode and a
    // level without a row return it without taking a lock.
    fileNumber = r.values.fileNumber;
    if (r.ctx.mode != FormMode::New || r.ctx.level.rowId == 0) return true;
    auto q = conn.Query(QStringLiteral("SELECT legajo FROM niveles WHERE sql_rowid = %1 FOR UPDATE")
                            .arg(CLIPVALUE2SQL(int(r.ctx.level.rowId))));
    if (!q->ok()) return false;
    const int counter = q->toInt(u"legajo");
    const int proposed = r.ctx.level.fileNumber + 1;
    // Suppose the counter was 41 when the form opened, so 42 was proposed. If the locked counter
    // still says 41, the student keeps 42; if it now says 43, the student gets 44. A number other
    // than the proposed one is left as entered.
    if (fileNumber == proposed && counter >= proposed) fileNumber = counter + 1;
    return true;
}

// GREATEST keeps the counter from going down: a record saved with number 12 while the counter
// stands at 43 leaves it at 43. It relies on the lock of lockFileNumber(), which keeps two saves
// from working from the same counter value.
bool raiseFileNumber(sql::Connection& conn, const SaveRequest& r, int fileNumber) {
    if (r.ctx.mode != FormMode::New || fileNumber <= 0 || r.ctx.level.rowId == 0) return true;
    return execute(conn,
                   QStringLiteral("UPDATE niveles SET legajo = GREATEST(IFNULL(legajo, 0), "
                                  "%1) WHERE sql_rowid = %2")
                       .arg(CLIPVALUE2SQL(fileNumber), CLIPVALUE2SQL(int(r.ctx.level.rowId))));
}

bool saveStudentRow(sql::Connection& conn, const SaveRequest& r, int fileNumber, qint64& rowId) {
    RowColumns row = studentColumns(r);
    // The number settled under lock replaces the one studentColumns() put in. The row must contain
    // a legajo column, since the position returned by indexOf() is used without a test.
    row.values[row.columns.indexOf(QStringLiteral("legajo"))] = Value::number(fileNumber);
    if (r.ctx.mode == FormMode::Change) {
        // The update goes by row id and not by document, because the document may be among the
        // columns being changed.
        rowId = r.stored.rowId;
        return conn.Update(QStringLiteral("alumnos"), row.columns, row.values,
                           QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(int(rowId)));
    }
    if (!conn.Insert(QStringLiteral("alumnos"), row.columns, row.values)) return false;
    // Has to be read before another insert runs on this connection, as the server reports the id
    // of the latest one.
    rowId = qint64(conn.LastInsertID());
    return true;
}

// The transcript rows and the grade rows of a new student.
bool saveNewStudentRows(sql::Connection& conn, const SaveRequest& r) {
    const QChar level = r.ctx.level.code;
    const RowContext ctx = r.rowContext();
    const PlanSubjectList& subjects = r.plans.subjects;
    // At levels M and T the transcript is written even for a student who does not attend;
    // attendance is tested further down and governs the grade rows alone.
    if (level == u'M' || level == u'T') {
        const QStringList chosen = r.plans.years.chosenKeys();
        const auto careers = levelCareers(conn, r.ctx.school, level);
        if (!careers) return false;
        // The result is an index into the careers in the order they were read. Without a match the
        // certificate is an empty text, and the transcript rows are still written with it.
        const auto match = matchCareer(chosen, *careers);
        const QString certificate = match ? careers->at(*match).certificate : QString();
        RowColumns head;
        head.add(QStringLiteral("colegio"), Value::text(r.ctx.school));
        head.add(QStringLiteral("codigo"), Value::text(r.document()));
        head.add(QStringLiteral("t_certi"), Value::text(certificate));
        head.add(QStringLiteral("usuario_q"), Value::text(r.teacher));
        if (!insert(conn, QStringLiteral("anali_ca"), head)) return false;
        // One anali_cu row per chosen plan, carrying the same certificate as the heading row so
        // that the three transcript tables agree.
        for (const QString& plan : chosen) {
            RowColumns cu;
            cu.add(QStringLiteral("colegio"), Value::text(r.ctx.school));
            cu.add(QStringLiteral("codigo"), Value::text(r.document()));
            cu.add(QStringLiteral("t_certi"), Value::text(certificate));
            cu.add(QStringLiteral("curso"), Value::text(plan));
            cu.add(QStringLiteral("condicion"), Value::logical(false));
            cu.add(QStringLiteral("numeros"), Value::text(QStringLiteral("__________")));
            if (!insert(conn, QStringLiteral("anali_cu"), cu)) return false;
        }
        for (const RowColumns& no : transcriptSubjectRows(ctx, r.document(), certificate, subjects))
            if (!insert(conn, QStringLiteral("anali_no"), no)) return false;
    }
    if (!r.values.attends) return true;
    // One position variable serves all the calls, so the numbering is shared across the subjects
    // taken instead of starting again for each. The course of a row is built from the subject's
    // own plan, as a student may have chosen more than one.
    int position = 0;
    for (size_t i = 0; i < subjects.size(); ++i)
        if (subjects[i].takes &&
            !REC_NOTAS(conn, ctx, keys::gradeTable(level), level, position, subjects, int(i),
                       r.document(), keys::planCourseKey(subjects[i].plan, r.courseKey)))
            return false;
    return true;
}

struct CourseOfLevel {
    QString key, plan;
};

// The moves of a confirmed division change.
bool saveDivisionChange(sql::Connection& conn, const SaveRequest& r, bool& modalityChanged) {
    const QString oldCourse = r.stored.course;
    const QString newCourse = r.values.newCourse;
    // The event keeps the course being left; the new one goes into the student's row. It is
    // written first, so it is recorded even when a course has no known plan and the grade rows are
    // left as they are.
    if (!insertEvent(conn, r, divisionChangeType(oldCourse, newCourse), r.values.divisionChangeDate,
                     oldCourse))
        return false;
    const QChar level = r.ctx.level.code;
    const QString table = keys::gradeTable(level);
    // Unlike the list offered by divisionCourses(), this one is not limited to courses with actual
    // = 1, so the plan of an old course that is no longer offered can still be found.
    const auto courses = db::readRows<CourseOfLevel>(
        conn,
        QStringLiteral("SELECT codigo, plan FROM cursos WHERE colegio = %1 AND "
                       "SUBSTRING(codigo, 10, 1) = %2 ORDER BY codigo")
            .arg(CLIPVALUE2SQL(r.ctx.school), CLIPVALUE2SQL(QString(level))),
        [](const sql::QueryResult& q) {
            return CourseOfLevel{base::trimRight(q.text(u"codigo")),
                                 base::trimRight(q.text(u"plan"))};
        });
    if (!courses) return false;
    // Keys are compared without trailing spaces on both sides. Nothing is returned for a course
    // outside this school and level, which is different from a course whose plan is blank.
    const auto planOf = [&](const QString& key) -> std::optional<QString> {
        for (const CourseOfLevel& c : *courses)
            if (c.key == base::trimRight(key)) return c.plan;
        return std::nullopt;
    };
    const QString ofStudent = QStringLiteral("colegio = %1 AND codigo = %2")
                                  .arg(CLIPVALUE2SQL(r.ctx.school), CLIPVALUE2SQL(r.document()));
    // Compares as many leading characters of curso as the plan has: a plan of 12 characters tests
    // LEFT(curso, 12), so rows of all the plan's divisions match.
    const auto ofPlan = [](const QString& plan) {
        return QStringLiteral("LEFT(curso, %1) = %2")
            .arg(QString::number(plan.size()), CLIPVALUE2SQL(plan));
    };
    const PlanSubjectList& subjects = r.plans.subjects;
    DivisionMove move;
    if (sameModality(oldCourse, newCourse)) {
        const auto newPlan = planOf(newCourse);
        if (!newPlan) return true;
        // Restricted to rows with proceso 0 or NULL. The data test is replaced by the constant 0,
        // so holdsData is false in these rows and must not be relied on in this path.
        const auto rows = readGradeRows(
            conn, gradeRowSet(table, r.ctx.school, r.document(),
                              ofPlan(*newPlan) + QStringLiteral(" AND IFNULL(proceso, 0) = 0"),
                              QStringLiteral("0"), QStringLiteral("sql_rowid")));
        if (!rows) return false;
        move = divisionMove(r.ctx.year, keys::levelOfCourse(newCourse), newCourse, subjects, *rows);
    } else {
        // Set before the plan is looked up, so the caller learns of the change of modality even
        // when the old course has no known plan and no grade rows are replaced.
        modalityChanged = true;
        const auto oldPlan = planOf(oldCourse);
        if (!oldPlan) return true;
        QString which;
        const QChar planLevel = keys::levelOfPlan(*oldPlan);
        // At these levels a row that already has a condition is kept. At the others `which` stays
        // empty, and this year's rows of the old plan are deleted whatever they hold.
        if (planLevel == u'M' || planLevel == u'T') {
            which = QStringLiteral(" AND (condicion IS NULL OR TRIM(condicion) = ''");
            // Once the level's end date has passed, rows in the regular condition are deleted too.
            // The brackets around the whole test matter: without them the OR would escape the
            // student, plan and year conditions of the DELETE.
            if (r.ctx.level.end.isValid() && r.serverNow.date() > r.ctx.level.end)
                which +=
                    QStringLiteral(" OR condicion = ") + CLIPVALUE2SQL(QStringLiteral("REG.  "));
            which += QLatin1Char(')');
        }
        if (!execute(conn, QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 AND c_lectivo = %4%5")
                               .arg(table, ofStudent, ofPlan(*oldPlan), CLIPVALUE2SQL(r.ctx.year),
                                    which)))
            return false;
        // A different modality means different subjects, so no row is moved: each ticked subject
        // gets a new row, numbered from the default position 0.
        for (size_t i = 0; i < subjects.size(); ++i)
            if (subjects[i].takes) move.create.push_back(int(i));
    }
    return applyDivisionMove(conn, r.rowContext(), table, level, r.document(), newCourse, subjects,
                             move);
}

// The grade rows of a changed record brought in line with its subject list (the plan made from
// the rows as the form read them, which the save found unchanged under lock).
bool alignRows(sql::Connection& conn, const SaveRequest& r, const GradeRowPlan& plan) {
    // Empty at level I. listWrites() makes no grade plan for that level, so the loops below have
    // nothing to do and the empty name never reaches a statement.
    const QString table = alignedGradeTable(r.stored.course);
    for (const RowColumns& row : plan.inserts)
        if (!insert(conn, table, row)) return false;
    // numoletUpdates and numoletValues are parallel: entry i of one belongs to entry i of the
    // other. The user is written along with the value, so the row shows who last changed it.
    for (size_t i = 0; i < plan.numoletUpdates.size(); ++i)
        if (!conn.Update(
                table, {QStringLiteral("numolet"), QStringLiteral("usuario_q")},
                {Value::text(plan.numoletValues[i]), Value::text(r.teacher)},
                QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(int(plan.numoletUpdates[i]))))
            return false;
    for (qint64 rowId : plan.deletes)
        if (!execute(conn, QStringLiteral("DELETE FROM %1 WHERE sql_rowid = %2")
                               .arg(table, CLIPVALUE2SQL(int(rowId)))))
            return false;
    return true;
}

// What a save writes of the lists besides the student's row: in change mode only what the user
// changed in the form (a stored document is written only when edited).
struct ListWrites {
    bool vaccines = true;
    bool photo = true;
    // These point into the documents of the SaveRequest, so the request must outlive this
    // structure and its document list must not change meanwhile.
    std::vector<const DocumentRow*> documents;  // to insert or update
    std::vector<qint64> removedDocuments;       // read by the form, removed by the user
    GradeRowPlan grades;                        // change mode, no division change
};

// A row with only a description or only a file name is unfinished in the form and is not written.
bool filledDocument(const DocumentRow& d) {
    return !base::isBlank(d.description) && !base::isBlank(d.fileName);
}

// Decides what to write without touching the database, so listsAsRead() can lock just the lists
// concerned. A new student has nothing stored to compare with and gets the full set.
ListWrites listWrites(const SaveRequest& r, const ListsAsRead& asRead) {
    ListWrites w;
    const bool change = r.ctx.mode == FormMode::Change;
    // An empty path never writes a photo, in either mode. In change mode the path must also differ
    // from the one recorded at the last read, so an untouched picture is not sent again.
    w.photo = !r.photoPath.isEmpty() && (!change || r.photoPath != asRead.photoPath);
    if (change) {
        // Compared as sorted copies, because the order in which boxes were ticked is no change: 3,
        // 1 and 1, 3 count as equal and vacalu is left alone.
        QList<int> now = r.values.vaccines, read = asRead.vaccinePositions;
        std::sort(now.begin(), now.end());
        std::sort(read.begin(), read.end());
        w.vaccines = now != read;
    }
    QList<qint64> listed;
    for (const DocumentRow& d : r.values.documents) {
        if (d.rowId > 0) listed << d.rowId;
        // In change mode a stored document is rewritten when it was edited, while one without a
        // row id is new and goes in as it is.
        if (filledDocument(d) && (!change || d.rowId <= 0 || d.edited)) w.documents.push_back(&d);
    }
    // A row the form read but no longer lists was removed by the user. Column 0 is the row id
    // because readListsAsRead() puts sql_rowid first. Documents added by someone else since that
    // read are not in asRead and so are not deleted here.
    if (change && asRead.documents)
        for (const std::vector<Value>& row : asRead.documents->rows())
            if (!listed.contains(qint64(row[0].toInt())))
                w.removedDocuments.push_back(row[0].toInt());
    // A division change handles the grade rows itself in saveDivisionChange(); aligning them as
    // well would work on rows that step moves or deletes.
    if (change && !r.divisionChange() && asRead.gradeRows &&
        !alignedGradeTable(r.stored.course).isEmpty())
        w.grades = alignGradeRows(r.rowContext(), keys::levelOfCourse(r.stored.course),
                                  r.document(), r.stored.course, r.plans.subjects,
                                  gradeRowsOf(*asRead.gradeRows), r.keptRows);
    return w;
}

// Change mode: every list the save rewrites is as the form read it, under lock. Nothing when a
// read was refused.
std::optional<bool> listsAsRead(sql::Connection& conn, const ListsAsRead& asRead,
                                const ListWrites& w) {
    // Each list is paired with whether this save rewrites it. Another user's change to a list this
    // save leaves alone is therefore no conflict, and that list is not locked.
    const std::pair<const std::optional<db::RowsAsRead>*, bool> sets[] = {
        {&asRead.vaccines, w.vaccines},
        {&asRead.documents, !w.documents.empty() || !w.removedDocuments.empty()},
        {&asRead.photo, w.photo},
        {&asRead.gradeRows, !w.grades.empty()},
    };
    for (const auto& [set, rewritten] : sets) {
        if (!rewritten || !*set) continue;
        const std::optional<bool> same = (*set)->lockedNow(conn);
        // Stops at the first list that differs or cannot be read, passing on false or nullopt. The
        // caller needs the difference: false is reported as another user's change, nullopt as a
        // failed save.
        if (!same || !*same) return same;
    }
    return true;
}

bool saveDocuments(sql::Connection& conn, const SaveRequest& r, const ListWrites& w) {
    // The emptiness test is needed because an IN list without ids is not valid SQL. The ids are
    // unique already; the school is a further condition on the rows deleted.
    if (!w.removedDocuments.empty() &&
        !execute(conn, QStringLiteral("DELETE FROM documentacion WHERE colegio = %1 AND "
                                      "sql_rowid IN (%2)")
                           .arg(CLIPVALUE2SQL(r.ctx.school), db::idInList(w.removedDocuments))))
        return false;
    for (const DocumentRow* doc : w.documents) {
        const DocumentRow& d = *doc;
        const QStringList columns = {QStringLiteral("documentacion"),
                                     QStringLiteral("nombrearchivo"), QStringLiteral("usuario_q")};
        const QList<Value> values = {Value::text(d.description), Value::text(d.fileName),
                                     Value::text(r.teacher)};
        // In new mode a row id is ignored and the document is inserted, since the new student
        // cannot own a stored row yet.
        const bool existing = r.ctx.mode == FormMode::Change && d.rowId > 0;
        const bool ok =
            existing
                ? conn.Update(QStringLiteral("documentacion"), columns, values,
                              QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(int(d.rowId)))
                : conn.Insert(
                      QStringLiteral("documentacion"),
                      QStringList{QStringLiteral("colegio"), QStringLiteral("codigo")} + columns,
                      QList<Value>{Value::text(r.ctx.school), Value::text(r.document())} + values);
        // The file in pieces the server takes, checked whole.
        const int rowId = existing ? int(d.rowId) : int(conn.LastInsertID());
        // The file goes in by row id after the row itself exists. A refused statement or a missing
        // id stops the loop before the file is sent.
        if (!ok || rowId <= 0 ||
            !db::writeFile(conn, QStringLiteral("documentacion"), QStringLiteral("archivo"),
                           QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(rowId), d.archive,
                           {QStringLiteral("El documento \"%1\"").arg(base::trim(d.description)),
                            d.fileName, d.fileSize}))
            return false;
    }
    return true;
}

}  // namespace

// The order by sql_rowid makes the index found by matchCareer() repeatable. Nullopt means a
// refused read; an empty list means the level has no careers.
db::Rows<CareerRow> levelCareers(sql::Connection& conn, const QString& school, QChar level) {
    return db::readRows<CareerRow>(
        conn,
        QStringLiteral("SELECT cur_1, cur_2, cur_3, cur_4, cur_5, cur_6, cur_7, t_certi FROM "
                       "carreras WHERE colegio = %1 AND nivel = %2 ORDER BY sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(level))),
        [](const sql::QueryResult& q) {
            CareerRow c;
            // Seven entries are stored for every career, blank ones included, so entry i - 1 of
            // the list is the column cur_i.
            for (int i = 1; i <= 7; ++i) c.plans << q.text(QStringLiteral("cur_%1").arg(i));
            c.certificate = base::trimRight(q.text(u"t_certi"));
            return c;
        });
}

// Offers the courses of the same school whose key shares the first two characters and the level
// letter, the tenth character, with the current one. Nullopt is a refused read; an empty list is a
// valid answer, for which startIndex() gives 0.
std::optional<DivisionCourses> divisionCourses(sql::Connection& conn, const QString& school,
                                               const QString& currentCourse) {
    DivisionCourses out;
    auto q = conn.Query(
        QStringLiteral("SELECT codigo, plan FROM cursos WHERE colegio = %1 AND LEFT(codigo, 2) = "
                       "%2 AND SUBSTRING(codigo, 10, 1) = %3 AND actual = 1 ORDER BY codigo")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(currentCourse.left(2)),
                 CLIPVALUE2SQL(QString(keys::levelOfCourse(currentCourse)))));
    if (!q->ok()) return std::nullopt;
    for (; !q->Eof(); q->Skip()) {
        // The three lists grow together in one pass, so one index serves label, key and plan. The
        // keys stay as stored, without trimming.
        const QString key = q->text(u"codigo");
        out.labels << recordCourseLabel(key);
        out.keys << key;
        out.plans << q->text(u"plan");
    }
    return out;
}

QString alignedGradeTable(const QString& storedCourse) {
    const QChar level = keys::levelOfCourse(storedCourse);
    if (level == u'I') return QString();
    if (level == u'P') return QStringLiteral("primario");
    if (level == u'M') return QStringLiteral("medio");
    // Reached by any letter other than I, P and M, so it is also the answer for a course whose
    // level is not recognised.
    return QStringLiteral("terciari");
}

// Carries out a prepared move: rows to keep change course first, then unwanted rows go, then
// missing ones are created. It opens no transaction of its own, so the caller must hold one for a
// false answer to undo the earlier statements.
bool applyDivisionMove(sql::Connection& conn, const RowContext& ctx, const QString& table,
                       QChar level, const QString& document, const QString& newCourse,
                       const PlanSubjectList& subjects, const DivisionMove& move) {
    for (const auto& [rowId, course] : move.moves)
        if (!conn.Update(table, {QStringLiteral("curso"), QStringLiteral("usuario_q")},
                         {Value::text(course), Value::text(ctx.teacher)},
                         QStringLiteral("sql_rowid = ") + CLIPVALUE2SQL(int(rowId))))
            return false;
    if (!move.deletes.empty()) {
        if (!execute(conn, QStringLiteral("DELETE FROM %1 WHERE colegio = %2 AND codigo = %3 AND "
                                          "sql_rowid IN (%4)")
                               .arg(table, CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(document),
                                    db::idInList(move.deletes))))
            return false;
    }
    // A copy, as the move is read-only here. New rows continue from the last position moved: if
    // the move ended at 5, the created rows are numbered on from there and not from the start.
    int position = move.position;
    for (int i : move.create)
        if (!REC_NOTAS(conn, ctx, table, level, position, subjects, i, document,
                       keys::planCourseKey(subjects[size_t(i)].plan, newCourse)))
            return false;
    return true;
}

// Uses the same row set as readListsAsRead(), so both give alignGradeRows() the same rows in the
// same order.
db::Rows<StoredGradeRow> storedGradeRows(sql::Connection& conn, const QString& table,
                                         const QString& school, int year, const QString& document) {
    return readGradeRows(conn, alignedRowSet(table, school, year, document));
}

// Takes the snapshot against which listsAsRead() later checks for other users' changes. It is all
// or nothing: one refused read gives nullopt, because a list missing from the snapshot would be
// skipped by that check.
std::optional<ListsAsRead> readListsAsRead(sql::Connection& conn, const QString& school, int year,
                                           const QString& document, const QString& storedCourse) {
    const QString ofStudent = QStringLiteral("colegio = %1 AND codigo = %2")
                                  .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document));
    const db::RowSet vaccines{QStringLiteral("vacalu"),
                              {QStringLiteral("identi"), QStringLiteral("sql_rowid")},
                              ofStudent,
                              QStringLiteral("identi, sql_rowid")};
    const db::RowSet documents{QStringLiteral("documentacion"),
                               {QStringLiteral("sql_rowid"), QStringLiteral("documentacion"),
                                QStringLiteral("nombrearchivo"), QStringLiteral("MD5(archivo)")},
                               ofStudent,
                               QStringLiteral("sql_rowid")};
    // The MD5 reveals a replaced picture without fetching it. As with the other photo statements,
    // the row is found by document alone, so a change made from another school shows up too.
    const db::RowSet photo{QStringLiteral("fotos"),
                           {QStringLiteral("sql_rowid"), QStringLiteral("MD5(fotografia)")},
                           QStringLiteral("codigo = ") + CLIPVALUE2SQL(document),
                           QStringLiteral("sql_rowid")};
    // The name is empty at level I, so a fourth set is not always present. The first three keep
    // fixed places, because the results are taken out by index below.
    const QString table = alignedGradeTable(storedCourse);
    std::vector<db::RowSet> sets{vaccines, documents, photo};
    if (!table.isEmpty()) sets.push_back(alignedRowSet(table, school, year, document));
    sql::Batch batch;
    std::vector<int> at;
    // The statements are collected and sent in one run; `at` keeps the place of each, so that its
    // result can be matched with its set afterwards.
    for (const db::RowSet& set : sets)
        at.push_back(batch.add(db::RowsAsRead::none(set).statement()));
    conn.Run(batch);
    std::vector<std::optional<db::RowsAsRead>> read;
    for (size_t i = 0; i < sets.size(); ++i) {
        auto result = batch.take(at[i]);
        if (!result || !batch.done(at[i])) return std::nullopt;
        read.push_back(db::RowsAsRead::of(sets[i], *result));
        if (!read.back()) return std::nullopt;
    }
    ListsAsRead out;
    out.vaccines = std::move(read[0]);
    out.documents = std::move(read[1]);
    out.photo = std::move(read[2]);
    if (read.size() > 3) out.gradeRows = std::move(read[3]);
    return out;
}

// Expects asRead to be the state the form was working from, and replaces it only after a stored
// save. A refusal is told through the result and otherName; a failed statement leads to the
// save-failed notice.
SaveOutcome saveStudentRecord(sql::Connection& conn, const SaveRequest& r, ListsAsRead& asRead) {
    SaveOutcome out;
    if (r.documentChanged()) {
        auto q = conn.Query(QStringLiteral("SELECT nombre, fechanaci FROM alumnos WHERE codigo = "
                                           "%1 AND colegio <> %2 ORDER BY sql_rowid")
                                .arg(CLIPVALUE2SQL(r.document()), CLIPVALUE2SQL(r.ctx.school)));
        // A refused read (its error shown) found no other student: the save stops.
        if (!q->ok()) return out;
        // All the other schools' students with this number are examined. One with the same name
        // and birth date is taken as the same person and passed over; the first that differs stops
        // the save before a transaction is opened.
        for (; !q->Eof(); q->Skip()) {
            const StudentRow other = {{QStringLiteral("nombre"), q->value(u"nombre")},
                                      {QStringLiteral("fechanaci"), q->value(u"fechanaci")}};
            if (sameIdentity(other, r.values)) continue;
            out.result = SaveResult::OtherIdentity;
            out.otherName = base::trim(q->text(u"nombre"));
            return out;
        }
    }
    const bool isNew = r.ctx.mode == FormMode::New;
    // The name is formed once so that GET_LOCK and RELEASE_LOCK are certain to use the same text.
    const QString lockName = CLIPVALUE2SQL(creatorsLockName(r.ctx.school, r.document()));
    const ListWrites lists = listWrites(r, asRead);
    std::optional<ListsAsRead> written;
    // Stays at Failed unless the write sets a more precise reason. The transaction's decision
    // below depends on it, so a new kind of refusal has to be stored here before returning false.
    SaveResult refusal = SaveResult::Failed;
    // A refusal (the document taken, another user's change) is said by the form alone. A row
    // that an earlier press of this form in doubt wrote, holding what this save writes, tells
    // that press was stored: nothing more is written, and the save goes through.
    const auto write = [&] {
        if (isNew) {
            // The check before the question ran outside this transaction: under the creators'
            // lock, the document is looked for again.
            auto lock = conn.Query(QStringLiteral("SELECT GET_LOCK(%1, %2) AS got")
                                       .arg(lockName, CLIPVALUE2SQL(kCreatorsLockSeconds)));
            // The server answers 1 when the lock is granted, 0 when the wait runs out and NULL on
            // an error; everything but 1 fails the save.
            if (!lock || !lock->ok() || lock->toInt(u"got") != 1) return false;
            const std::optional<StudentRow> holder =
                lockedStudentByDocument(conn, r.ctx.school, r.document());
            if (!holder) return false;
            // An empty row means the number is free and the insert can go ahead. A row found here
            // is either this form's own earlier press or another user's student, and only the
            // first lets the save succeed.
            if (!holder->isEmpty()) {
                if (earlierPressStored(r, *holder)) {
                    out.rowId = holder->value(QStringLiteral("sql_rowid")).toInt();
                    return true;
                }
                refusal = SaveResult::Duplicate;
                out.otherName = base::trim(holder->value(QStringLiteral("nombre")).toText());
                return false;
            }
        } else {
            const std::optional<StudentRow> locked =
                lockStudentById(conn, r.ctx.school, r.stored.rowId);
            if (!locked) return false;
            // The stored row differs from the one the form was opened over, which is also what
            // this form's own earlier write would look like. That case is tested first; otherwise
            // the user's own stored press would be reported as another user's change.
            if (!locked->isEmpty() && changedMeanwhile(r, *locked) &&
                earlierPressStored(r, *locked)) {
                out.rowId = r.stored.rowId;
                return true;
            }
            // An empty row means the student was deleted or is no longer at this school, and it is
            // reported in the same way as a changed one.
            if (locked->isEmpty() || changedMeanwhile(r, *locked)) {
                refusal = SaveResult::ChangedMeanwhile;
                return false;
            }
            // The lists this save rewrites, before anything is written (a changed document
            // moves their rows).
            const std::optional<bool> same = listsAsRead(conn, asRead, lists);
            if (!same) return false;
            if (!*same) {
                refusal = SaveResult::ChangedMeanwhile;
                return false;
            }
        }
        int fileNumber = 0;
        // Has to come before the other writes: the photo, vaccine, grade and document steps look
        // for the student's rows under the new number.
        if (r.documentChanged() && !rekeyDocument(conn, r)) return false;
        if (lists.photo && !savePhoto(conn, r)) return false;
        const StudentFormValues& v = r.values;
        if (r.ctx.mode == FormMode::New && v.attends && v.transfer &&
            !insertEvent(conn, r, v.repeats ? QStringLiteral("E") : QStringLiteral("I"),
                         v.entryDate, QString()))
            return false;
        if ((lists.vaccines && !saveVaccines(conn, r)) || !saveFees(conn, r)) return false;
        // These three keep this order: the number is settled under lock, written into the
        // student's row, and then recorded in the level's counter. The counter row stays locked
        // until the transaction ends.
        if (!lockFileNumber(conn, r, fileNumber) ||
            !saveStudentRow(conn, r, fileNumber, out.rowId) ||
            !raiseFileNumber(conn, r, fileNumber))
            return false;
        if (r.ctx.mode == FormMode::New) {
            if (!saveNewStudentRows(conn, r)) return false;
        } else if (r.divisionChange()) {
            if (!saveDivisionChange(conn, r, out.modalityChanged)) return false;
        } else if (!alignRows(conn, r, lists.grades)) {
            return false;
        }
        if (!saveDocuments(conn, r, lists)) return false;
        if (isNew) return true;
        // What this save leaves, for the same form's next save.
        written = readListsAsRead(conn, r.ctx.school, r.ctx.year, r.document(),
                                  r.divisionChange() ? r.values.newCourse : r.stored.course);
        return written.has_value();
    };
    // COMMIT's answer was lost: when the server cannot tell whether it was stored, the form
    // keeps this press for its next one.
    const auto landed = [&](sql::Connection& c) {
        // True or false is a definite answer from the server and is passed on. No value means the
        // outcome is unknown, and only then is the press kept as in doubt.
        const std::optional<bool> stored = c.transactionLanded();
        if (!stored) {
            // Set even when no alumnos row was generated: a change keeps row id 0, and the
            // presence of the value alone marks the press as in doubt. For a new student the first
            // generated alumnos row is the one remembered.
            out.inDoubt = PressInDoubt{};
            for (const auto& [table, id] : c.generatedRows())
                if (table == u"alumnos" && out.inDoubt->studentRowId == 0)
                    out.inDoubt->studentRowId = qint64(id);
        }
        return stored;
    };
    const bool ok = db::saveInTransaction(
        conn,
        [&] {
            if (write()) return db::SaveDecision::Write;
            // Fail brings up the general notice, while Stop ends the transaction without it,
            // because the form has its own message for a taken document or another user's change.
            return refusal == SaveResult::Failed ? db::SaveDecision::Fail : db::SaveDecision::Stop;
        },
        db::OnFailure::SaveFailedNotice, landed);
    // A named lock belongs to the connection and survives the end of the transaction, so it has to
    // be released by hand. Doing so after the commit means a waiting creator finds the stored row;
    // releasing earlier would let that creator miss it and insert a second one.
    if (isNew) conn.Query(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lockName));
    out.result = ok ? SaveResult::Saved : refusal;
    // The write may have set an id before a later step failed, and that row no longer exists after
    // the rollback.
    if (!ok) out.rowId = 0;
    if (ok) out.inDoubt.reset();
    // The snapshot is handed over only once the save is stored; after a failure the form must go
    // on comparing with its old state. The vaccine positions and photo path are not part of the
    // read, so they are taken from the request.
    if (ok && written) {
        written->vaccinePositions = r.values.vaccines;
        written->photoPath = r.photoPath;
        asRead = std::move(*written);
    }
    return out;
}

}  // namespace students
