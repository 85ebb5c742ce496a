/*
 * Reads what setting a student LIBRE would change and carries out those changes. previewLibre and
 * applyLibreSteps first ask DEVLIBNOV about the stored events; if nothing blocks, one counts the
 * affected rows and the other writes the event, the student state, the fees and the grade rows, in
 * that order. Both build their conditions with openGradeRows and chargesAfter, so the numbers in
 * the question and the rows updated follow the same rules. Nothing here begins, commits or rolls
 * back a transaction: a failure halfway leaves the earlier writes for the caller to undo.
 */
#include "attendance/regular_status_queries.h"

#include "attendance/attendance_book_queries.h"
#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"

namespace attendance {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

constexpr int kCourseBlanks = 12;

// The student's open grade rows at the school.
QString openGradeRows(const Context& ctx, const QString& student) {
    // A row whose `proceso` is NULL does not match. The updates in markGradeRowsLibre leave
    // `proceso` alone, so the rows they mark still count as open afterwards.
    return QStringLiteral("colegio=%1 AND codigo=%2 AND proceso='0'")
        .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student));
}

// The student's unpaid charges of the year after the month of `date`.
QString chargesAfter(const Context& ctx, const QString& student, const QDate& date) {
    // The event's own month stays owed: for a date in May, month 5, the charges from month 6 on
    // match. A NULL `pago` counts as unpaid.
    return QStringLiteral(
               "colegio=%1 AND codigo=%2 AND ano=%3 AND cuota=1 AND mes>%4 AND "
               "IFNULL(pago,0)=0")
        .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student), CLIPVALUE2SQL(ctx.year),
             CLIPVALUE2SQL(base::month(date)));
}

QString byRowId(qint64 rowId) {
    return QStringLiteral("sql_rowid=%1").arg(rowId);
}

bool markGradeRowsLibre(sql::Connection& conn, const Context& ctx, const QString& student,
                        QChar level) {
    const QString table = keys::gradeTable(level);
    const QStringList columns = {QStringLiteral("definitiva"), QStringLiteral("condicion"),
                                 QStringLiteral("usuario_q")};
    // The order must follow `columns`: grade 0, the condition, the user. Only the condition
    // differs between the two updates.
    const auto values = [&](QStringView condition) {
        return QList<Value>{Value::number(0), Value::text(condition.toString()),
                            Value::text(ctx.teacher)};
    };
    const QString open = openGradeRows(ctx, student);
    const QString year = CLIPVALUE2SQL(ctx.year);
    // The two conditions cannot overlap, so the second update does not relabel rows of the first.
    // `<=>` gives 0 and not NULL for a row without a school year, so NOT brings that row into the
    // second group; a plain <> would leave it out of both.
    return conn.Update(table, columns, values(keys::condicion::kLibre),
                       open + QStringLiteral(" AND c_lectivo=") + year) &&
           conn.Update(table, columns, values(keys::condicion::kPreviousLibre),
                       open + QStringLiteral(" AND NOT (c_lectivo<=>") + year + u')');
}

}  // namespace

std::optional<QList<ExamRegistration>> readExamRegistrations(sql::Connection& conn,
                                                             const QString& school,
                                                             const QString& student) {
    // The order matters to pendingExamMessage, which answers by the first registration that
    // counts. A student without registrations gives an empty list, which must not be confused with
    // the missing value of a failed read.
    auto q = conn.Query(QStringLiteral("SELECT nroacta, denacta, rindio FROM examenes "
                                       "WHERE colegio=%1 AND codigo=%2 ORDER BY sql_rowid")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(student)));
    if (!q->ok()) return std::nullopt;
    QList<ExamRegistration> rows;
    for (q->GoTop(); q->LastRec() > 0 && !q->Eof(); q->Skip())
        rows << ExamRegistration{q->toInt(u"nroacta"), q->toInt(u"denacta"), q->logical(u"rindio")};
    return rows;
}

std::optional<LibrePreview> previewLibre(sql::Connection& conn, const Context& ctx,
                                         const StudentRow& student, const LevelRecord& level,
                                         const QDate& date) {
    LibrePreview p;
    p.date = date;
    p.member = student.member;
    const std::optional<QList<NewsRow>> events = readEvents(conn, ctx.school, student.code);
    if (!events) return std::nullopt;
    // DEVLIBNOV gives only the row id, so the event itself is looked up again for the message. The
    // counts stay at 0 because a blocked event changes neither grades nor fees.
    if (const qint64 id = DEVLIBNOV(*events, level.start)) {
        for (const NewsRow& e : *events)
            if (e.rowId == id) p.blocking = e;
        return p;
    }
    // Each comparison yields 0 or 1, so the sums are row counts: two open rows of this year and
    // one without a year give 2 and 1. SUM over no rows is NULL, hence the outer IFNULL.
    auto grades = conn.Query(
        QStringLiteral("SELECT IFNULL(SUM(c_lectivo<=>%1),0) AS actual, "
                       "IFNULL(SUM(NOT (c_lectivo<=>%1)),0) AS anteriores FROM %2 WHERE %3")
            .arg(CLIPVALUE2SQL(ctx.year), keys::gradeTable(level.letter()),
                 openGradeRows(ctx, student.code)));
    if (!grades->ok()) return std::nullopt;
    p.gradeRowsThisYear = grades->toInt(u"actual");
    p.gradeRowsEarlier = grades->toInt(u"anteriores");
    if (student.member) {
        auto fees = conn.Query(QStringLiteral("SELECT COUNT(*) AS cuotas FROM deu_soc WHERE %1")
                                   .arg(chargesAfter(ctx, student.code, date)));
        if (!fees->ok()) return std::nullopt;
        p.feesCleared = fees->toInt(u"cuotas");
    }
    return p;
}

bool BJASOCDEU(sql::Connection& conn, const Context& ctx, const StudentRow& student, bool leaving,
               const QDate& date) {
    // True and not false, so that applyLibreSteps goes on to the grade rows for a student who is
    // not a member.
    if (!student.member) return true;
    const Value teacher = Value::text(ctx.teacher);
    // `fechabaja` takes `date` in both directions, before the code looks at `leaving`.
    if (!conn.Update(QStringLiteral("alumnos"),
                     {QStringLiteral("fechabaja"), QStringLiteral("usuario_q")},
                     {Value::date(date), teacher}, byRowId(student.rowId)))
        return false;
    const QStringList columns = {QStringLiteral("importe"), QStringLiteral("usuario_q")};
    if (leaving) {
        return conn.Update(QStringLiteral("deu_soc"), columns, {Value::number(0), teacher},
                           chargesAfter(ctx, student.code, date));
    }
    auto category = conn.Query(
        QStringLiteral("SELECT importe FROM catego WHERE colegio=%1 AND codigo=%2 LIMIT 1")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.category)));
    if (!category->ok()) return false;
    // Unlike the clearing, this has no month limit: any charge of the year with `cuota` 1 whose
    // amount is 0 or NULL gets the category's amount, and charges that already have another amount
    // keep it.
    return conn.Update(
        QStringLiteral("deu_soc"), columns, {Value::number(category->number(u"importe")), teacher},
        QStringLiteral("colegio=%1 AND codigo=%2 AND ano=%3 AND cuota=1 AND IFNULL(importe,0)=0")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.code), CLIPVALUE2SQL(ctx.year)));
}

LibreOutcome applyLibreSteps(sql::Connection& conn, const Context& ctx, StudentRow& student,
                             const LevelRecord& level, const QDate& date, LibreBy by,
                             NewsRow* blocking) {
    // Read again here even if previewLibre has just run, since an event may have been recorded
    // between the question and the save.
    const std::optional<QList<NewsRow>> events = readEvents(conn, ctx.school, student.code);
    if (!events) return LibreOutcome::Failed;
    if (const qint64 id = DEVLIBNOV(*events, level.start)) {
        for (const NewsRow& e : *events)
            if (e.rowId == id && blocking) *blocking = e;
        return LibreOutcome::Skipped;
    }
    // The state as stored now, not the book's copy: another user's change to it since the book
    // was opened stays, and only the LIBRE letter is set.
    const std::optional<StudentRow> now = readStudent(conn, student.school, student.code, true);
    if (!now) return LibreOutcome::Failed;
    // The event is stored with `libre` set, so when its date is after the level's first day a
    // second call finds it through DEVLIBNOV and returns Skipped. The insert comes first, and if
    // it is refused the state is not touched.
    const bool written =
        conn.Insert(QStringLiteral("novealu"),
                    {QStringLiteral("colegio"), QStringLiteral("codigo"), QStringLiteral("fecha"),
                     QStringLiteral("tipo"), QStringLiteral("libre"), QStringLiteral("curso"),
                     QStringLiteral("usuario_q")},
                    {Value::text(ctx.school), Value::text(student.code), Value::date(date),
                     Value::text(QString(QChar(char16_t(by)))), Value::logical(true),
                     Value::text(base::blanks(kCourseBlanks)), Value::text(ctx.teacher)}) &&
        conn.Update(QStringLiteral("alumnos"), {QStringLiteral("cursado")},
                    {Value::text(cursadoAfterLibre(now->cursado, by))}, byRowId(now->rowId));
    if (!written) return LibreOutcome::Failed;
    const std::optional<StudentRow> again = readStudent(conn, student.school, student.code);
    if (!again) return LibreOutcome::Failed;
    // Replaced before the fees step, so BJASOCDEU works with the membership and row id as stored
    // now. A failure in one of the last two steps therefore returns with the new copy already in
    // `student`.
    student = *again;
    if (!BJASOCDEU(conn, ctx, student, true, date)) return LibreOutcome::Failed;
    if (!markGradeRowsLibre(conn, ctx, student.code, level.letter())) return LibreOutcome::Failed;
    return LibreOutcome::Written;
}

}  // namespace attendance
