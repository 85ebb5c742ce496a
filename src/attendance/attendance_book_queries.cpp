/*
 * Builds the SQL for the book and turns the results into the model's rows. readOpening sends the
 * reads needed to open a book as one batch, and reloadList reads the list of the model's kind,
 * keeps the rows as they were read and recounts the totals. lockStudent, checkListedRow and the
 * locking form of readAbsences serve changes: they hold rows under lock and tell whether a listed
 * row is still what the user saw. A refused list read comes back as an empty optional, which is
 * distinct from an empty list.
 */
#include "attendance/attendance_book_queries.h"

#include "db/rows_as_read.h"
#include "db/session.h"
#include "grading/absence_queries.h"
#include "platform/sql/connection.h"

namespace attendance {

namespace {

using db::CLIPVALUE2SQL;

QChar firstChar(const QString& text) {
    return text.isEmpty() ? QChar(u' ') : text.at(0);
}

}  // namespace

QString thisYearOnly(const Context& ctx, const QString& column) {
    // Without a valid start of the year there is no condition, so rows of all years match. The
    // text begins with a space and AND, so it can be appended straight to a WHERE condition.
    if (!ctx.yearStart().isValid()) return QString();
    return QStringLiteral(" AND %1>=%2").arg(column, CLIPVALUE2SQL(ctx.yearStart()));
}

namespace {

QString yearStatement(const QString& school) {
    return QStringLiteral("SELECT c_lectivo FROM parametros WHERE codigo=%1 LIMIT 1")
        .arg(CLIPVALUE2SQL(school));
}

std::optional<int> yearOf(sql::QueryResult& q) {
    if (q.LastRec() == 0) return std::nullopt;
    return q.toInt(u"c_lectivo");
}

// The student's read after its columns: "FROM alumnos WHERE ... LIMIT 1".
QString studentRowOf(const QString& school, const QString& student) {
    // Both the student's own read and the sub-query in readOpening use this condition. The two
    // values go into one arg() call, which fills all places in a single pass, so a percent sign
    // inside a value is not taken for a place to fill.
    return QStringLiteral("FROM alumnos WHERE colegio=%1 AND codigo=%2 LIMIT 1")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(student));
}

QString studentStatement(const QString& school, const QString& student) {
    return QStringLiteral(
               "SELECT colegio, codigo, nombre, clave, cursado, fecing, asociado, "
               "categoria, sql_rowid ") +
           studentRowOf(school, student);
}

std::optional<StudentRow> studentOf(sql::QueryResult& q) {
    if (q.LastRec() == 0) return std::nullopt;
    StudentRow s;
    s.school = q.text(u"colegio");
    s.code = q.text(u"codigo");
    s.name = q.text(u"nombre");
    s.course = q.text(u"clave");
    s.cursado = q.text(u"cursado");
    s.entryDate = q.date(u"fecing");
    s.member = q.logical(u"asociado");
    s.category = q.text(u"categoria");
    s.rowId = q.number(u"sql_rowid").toInt();
    return s;
}

QString levelStatement(const QString& school, QChar level) {
    return QStringLiteral(
               "SELECT codigo, cierre_fin_2, cierre_fin_3, cierre_fin_4, inicio, final, "
               "fin_1, fin_2, fin_3, p_reinc, s_reinc, t_reinc, t_sancion, obssan, "
               "acuobssan FROM niveles WHERE colegio=%1 AND codigo=%2 LIMIT 1")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(level)));
}

std::optional<LevelRecord> levelOf(sql::QueryResult& q) {
    if (q.LastRec() == 0) return std::nullopt;
    LevelRecord l;
    l.rules.letter = firstChar(q.text(u"codigo"));
    l.rules.periodEnd1 = q.date(u"fin_1");
    l.rules.periodEnd2 = q.date(u"fin_2");
    l.rules.periodEnd3 = q.date(u"fin_3");
    l.rules.yearEnd = q.date(u"final");
    l.rules.firstReadmission = q.number(u"p_reinc");
    l.rules.secondReadmission = q.number(u"s_reinc");
    l.rules.thirdReadmission = q.number(u"t_reinc");
    l.closing2 = q.date(u"cierre_fin_2");
    l.closing3 = q.date(u"cierre_fin_3");
    l.closing4 = q.date(u"cierre_fin_4");
    l.start = q.date(u"inicio");
    l.sanctionLimit = q.toInt(u"t_sancion");
    l.notesPerSanction = q.toInt(u"obssan");
    l.accumulatedAmount = q.toInt(u"acuobssan");
    return l;
}

QString eventsStatement(const QString& school, const QString& student) {
    return QStringLiteral(
               "SELECT fecha, tipo, libre, sql_rowid FROM novealu "
               "WHERE colegio=%1 AND codigo=%2 ORDER BY sql_rowid")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(student));
}

std::optional<QList<NewsRow>> eventsOf(sql::QueryResult& q) {
    return readRows<NewsRow>(q, [](const sql::QueryResult& r) {
        return NewsRow{r.date(u"fecha"), firstChar(r.text(u"tipo")), r.logical(u"libre"),
                       r.number(u"sql_rowid").toInt()};
    });
}

// `course` is the SQL of the course key: a literal, or a sub-query.
QString postStatement(const QString& school, const QString& teacher, const QString& course) {
    // SUBSTRING counts from 1, so the course is characters 8 to 19 of the post key. Only posts
    // whose fechabaja is NULL or the zero date count, and of several the one with the lowest row
    // id is taken.
    return QStringLiteral(
               "SELECT clave FROM cargos WHERE colegio=%1 AND codigo=%2 AND "
               "SUBSTRING(clave,8,12)=%3 AND (fechabaja IS NULL OR "
               "fechabaja='0000-00-00') ORDER BY sql_rowid LIMIT 1")
        .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(teacher), course);
}

}  // namespace

std::optional<StudentRow> readStudent(sql::Connection& conn, const QString& school,
                                      const QString& student, bool lock) {
    // With lock the row stays locked until the caller's transaction ends, so the lock is of use
    // only inside one.
    return studentOf(*conn.Query(studentStatement(school, student) +
                                 (lock ? QStringLiteral(" FOR UPDATE") : QString())));
}

std::optional<QList<NewsRow>> readEvents(sql::Connection& conn, const QString& school,
                                         const QString& student) {
    return eventsOf(*conn.Query(eventsStatement(school, student)));
}

Opening readOpening(sql::Connection& conn, const OpeningRequest& r) {
    // Each add() returns the place of a statement in the batch, by which its result is taken after
    // the run. A place of -1 marks a statement that was left out.
    sql::Batch b;
    const int yearAt = b.add(yearStatement(r.school));
    const int studentAt = b.add(studentStatement(r.school, r.student));
    const int levelAt = b.add(levelStatement(r.school, r.level));
    // The events of the student's row are those of its code, which equals the code asked for.
    const int eventsAt = b.add(eventsStatement(r.school, r.student));
    const int typesAt = r.absenceTypes ? b.add(grading::absenceTypesStatement(r.school)) : -1;
    // The student's course is read from its row by the statement itself, as its literal would
    // be written (NULL when blank).
    const QString course =
        QStringLiteral("NULLIF((SELECT clave %1), '')").arg(studentRowOf(r.school, r.student));
    const int postAt = r.teacher.isEmpty() ? -1 : b.add(postStatement(r.school, r.teacher, course));
    Opening o;
    // The results are taken even if the run failed, so the caller must look at read before it
    // treats an empty year, student or level as a missing row.
    o.read = conn.Run(b);
    o.year = yearOf(*b.take(yearAt));
    o.student = studentOf(*b.take(studentAt));
    o.level = levelOf(*b.take(levelAt));
    o.events = eventsOf(*b.take(eventsAt)).value_or(QList<NewsRow>{});  // o.read says refused
    if (typesAt >= 0) grading::readAbsenceTypes(*b.take(typesAt), o.types, true);
    if (postAt >= 0) {
        auto q = b.take(postAt);
        if (q->LastRec() > 0) o.post = q->text(u"clave");
    }
    return o;
}

namespace {

db::RowSet absencesSet(const Context& ctx, const LevelRecord& level, const QString& student,
                       const QString& subjectFilter) {
    // The subject sits in characters 2 to 4 of motivo: with the filter 123, a motivo beginning
    // X123 is listed and one beginning 1234 is not, since its characters 2 to 4 are 234.
    const QString subject =
        subjectFilter.isEmpty()
            ? QString()
            : QStringLiteral(" AND SUBSTRING(a.motivo,2,3)=%1").arg(CLIPVALUE2SQL(subjectFilter));
    // The computed columns get the aliases etapa and tipo, under which absenceOf reads them. The
    // row id after the date gives absences of one day a fixed order, so their running totals do
    // not shift between reads.
    return {QStringLiteral("ausentes AS a"),
            {QStringLiteral("a.fecha"),
             grading::SACATRI(u"a", level.rules) + QStringLiteral(" AS etapa"),
             QStringLiteral("a.cantidad"), QStringLiteral("a.justifica"),
             grading::SACATIPOFALTA(u"a") + QStringLiteral(" AS tipo"), QStringLiteral("a.motivo"),
             QStringLiteral("a.codi_falta"), QStringLiteral("a.sql_rowid"),
             QStringLiteral("a.codigo"), QStringLiteral("a.tipofalta")},
            QStringLiteral("a.colegio=%1 AND a.codigo=%2%3%4")
                .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student),
                     thisYearOnly(ctx, QStringLiteral("a.fecha")), subject),
            QStringLiteral("a.fecha, a.sql_rowid")};
}

AbsenceListRow absenceOf(const sql::QueryResult& r) {
    AbsenceListRow a;
    a.row.date = r.date(u"fecha");
    a.row.code = r.text(u"codi_falta");
    a.row.amount = r.number(u"cantidad");
    a.row.justified = r.logical(u"justifica");
    a.row.kind = r.toInt(u"tipofalta");
    a.row.rowId = r.number(u"sql_rowid").toInt();
    a.term = r.text(u"etapa");
    a.kindLabel = r.text(u"tipo");
    a.reason = r.text(u"motivo");
    a.student = r.text(u"codigo");
    return a;
}

db::RowSet sanctionsSet(const Context& ctx, const LevelRecord& level, const QString& student) {
    return {QStringLiteral("sancion AS s"),
            {QStringLiteral("s.fecha"),
             grading::SACATRI(u"s", level.rules) + QStringLiteral(" AS etapa"),
             QStringLiteral("s.cantidad"), QStringLiteral("s.motivo"), QStringLiteral("s.parte"),
             QStringLiteral("s.firme"), QStringLiteral("s.proceso"), QStringLiteral("s.observa"),
             QStringLiteral("s.sql_rowid"), QStringLiteral("s.codigo")},
            QStringLiteral("s.colegio=%1 AND s.codigo=%2%3")
                .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student),
                     thisYearOnly(ctx, QStringLiteral("s.fecha"))),
            QStringLiteral("s.fecha, s.sql_rowid")};
}

SanctionListRow sanctionOf(const sql::QueryResult& r) {
    SanctionListRow s;
    s.date = r.date(u"fecha");
    s.term = r.text(u"etapa");
    s.amount = r.toInt(u"cantidad");
    s.reason = r.text(u"motivo");
    s.part = r.toInt(u"parte");
    s.firm = r.logical(u"firme");
    s.counted = r.logical(u"proceso");
    s.remark = r.text(u"observa");
    s.rowId = r.number(u"sql_rowid").toInt();
    s.student = r.text(u"codigo");
    return s;
}

db::RowSet observationsSet(const Context& ctx, const QString& student) {
    // Neither a term nor a year condition is used here, so the level is not needed and
    // observations of earlier years are listed too.
    return {
        QStringLiteral("observaciones AS o"),
        {QStringLiteral("o.fecha"), QStringLiteral("o.suceso"), QStringLiteral("o.intervencion"),
         QStringLiteral("o.registro"), QStringLiteral("o.docente"), QStringLiteral("o.sql_rowid")},
        QStringLiteral("o.colegio=%1 AND o.codigo=%2")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student)),
        QStringLiteral("o.fecha, o.sql_rowid")};
}

ObservationListRow observationOf(const sql::QueryResult& r) {
    // Filled by position: the values must stay in the order of the fields in ObservationListRow.
    // Four of them are neighbouring texts, and swapping two would still compile.
    return ObservationListRow{r.date(u"fecha"),        r.text(u"suceso"),
                              r.text(u"intervencion"), r.text(u"registro"),
                              r.text(u"docente"),      r.number(u"sql_rowid").toInt()};
}

// The row id column of each list's set.
QString rowIdColumn(RegisterKind kind) {
    // The prefix must be the table alias used in the set of that kind, since the column serves to
    // pick a row out of that set.
    switch (kind) {
        case RegisterKind::Absences:
            return QStringLiteral("a.sql_rowid");
        case RegisterKind::Sanctions:
            return QStringLiteral("s.sql_rowid");
        case RegisterKind::Observations:
            break;
    }
    return QStringLiteral("o.sql_rowid");
}

// Reads a list by its set: its rows, and the rows as read in `asRead`.
template <typename Row, typename Read>
std::optional<QList<Row>> readList(sql::Connection& conn, const db::RowSet& set, Read read,
                                   std::optional<db::RowsAsRead>& asRead) {
    // No rows are known yet, so this only serves to build the statement. The rows kept in asRead
    // and the rows returned come from the same result, so a later check compares with what the
    // list shows.
    const db::RowsAsRead none = db::RowsAsRead::none(set);
    auto q = conn.Query(none.statement());
    asRead = db::RowsAsRead::of(set, *q);
    return readRows<Row>(*q, read);
}

}  // namespace

std::optional<QList<AbsenceListRow>> readAbsences(sql::Connection& conn, const Context& ctx,
                                                  const LevelRecord& level, const QString& student,
                                                  const QString& subjectFilter, bool lock) {
    const db::RowsAsRead set =
        db::RowsAsRead::none(absencesSet(ctx, level, student, subjectFilter));
    // The locking form reads the same set but holds its rows until the transaction ends. Neither
    // form touches the model's listRead.
    auto q = conn.Query(lock ? set.lockingStatement() : set.statement());
    return readRows<AbsenceListRow>(*q, absenceOf);
}

bool lockStudent(sql::Connection& conn, const StudentRow& student) {
    auto q =
        conn.Query(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE sql_rowid=%1 FOR UPDATE")
                       .arg(student.rowId));
    // True means that the statement ran, not that a row was found.
    return q->ok();
}

bool reloadList(sql::Connection& conn, AttendanceBookModel& m) {
    bool read = false;
    // On a refused read the list is emptied, not left with its old rows, because listRead has been
    // replaced by then and would no longer belong to them. The caller learns of the refusal only
    // by the result.
    const auto take = [&read](auto& list, auto rows) {
        read = rows.has_value();
        list = rows ? std::move(*rows) : std::decay_t<decltype(list)>{};
    };
    switch (m.kind) {
        case RegisterKind::Absences:
            take(m.absences, readList<AbsenceListRow>(
                                 conn, absencesSet(m.ctx, m.level, m.student.code, m.subjectFilter),
                                 absenceOf, m.listRead));
            break;
        case RegisterKind::Sanctions:
            take(m.sanctions,
                 readList<SanctionListRow>(conn, sanctionsSet(m.ctx, m.level, m.student.code),
                                           sanctionOf, m.listRead));
            break;
        case RegisterKind::Observations:
            take(m.observations,
                 readList<ObservationListRow>(conn, observationsSet(m.ctx, m.student.code),
                                              observationOf, m.listRead));
            break;
    }
    // The order matters: the totals and the count are taken from the list just stored, and
    // bookButtons later depends on rowCount. Clearing listStale ends the state that checkListedRow
    // set.
    m.recount();
    m.rowCount = m.listSize();
    m.listStale = false;
    return read;
}

db::SaveDecision checkListedRow(sql::Connection& conn, AttendanceBookModel& m, qint64 rowId) {
    if (!m.listRead) return db::SaveDecision::Fail;
    const db::SaveDecision listed =
        m.listRead->only(rowIdColumn(m.kind), base::Value::number(int(rowId))).checkLockedNow(conn);
    // The change is only noted here: the click handler in showBook reloads once the entry dialog
    // has returned, so the list does not move under an open dialog. Any decision but Stop leaves
    // the mark as it was.
    if (listed == db::SaveDecision::Stop) m.listStale = true;
    return listed;
}

}  // namespace attendance
