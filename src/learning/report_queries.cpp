/*
 * Loads one student's pedagogical report from the school's tables and writes edited texts back.
 * The student row comes first, because its course key and plan steer the queries in
 * readReportSources; buildReport then turns that result into the list on screen. Stored rows are
 * kept twice, as list data and as a snapshot of what was read. saveReportTexts checks the database
 * against that snapshot inside a transaction and renews it after a success, so consecutive saves
 * depend on the caller passing the same list and snapshot each time.
 */
#include "learning/report_queries.h"

#include "db/rows.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/sql/connection.h"

namespace learning {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

// Position i is the column of texts[i], so a changed index of 2 writes t_3. The saves rely on this
// order.
const QStringList kTextColumns = {QStringLiteral("t_1"), QStringLiteral("t_2"),
                                  QStringLiteral("t_3"), QStringLiteral("t_4")};

// The grade table of a level letter.
QString gradeTable(QChar level) {
    // The default also takes the blank that level() gives for a short course key.
    switch (level.unicode()) {
        case u'I':
            return QStringLiteral("inicial");
        case u'P':
            return QStringLiteral("primario");
        case u'M':
            return QStringLiteral("medio");
        default:
            return QStringLiteral("terciari");
    }
}

QList<PlanSubject> planSubjects(sql::QueryResult& q) {
    QList<PlanSubject> rows;
    for (q.GoTop(); !q.Eof(); q.Skip()) {
        PlanSubject s;
        s.code = q.text(u"materia");
        s.area = q.text(u"areacon").trimmed();
        s.name = q.text(u"nombre");
        rows << s;
    }
    return rows;
}

// Gives one value per text in the order of kTextColumns, so the two can be appended to an insert
// side by side.
QList<Value> textValues(const std::array<QString, kTexts>& texts) {
    QList<Value> values;
    for (const QString& t : texts) values << Value::longText(t);
    return values;
}

// The stored rows of a student's report, as the list reads them and the saves compare them.
const QStringList kStoredColumns =
    QStringList{QStringLiteral("sql_rowid"), QStringLiteral("posicion"),
                QStringLiteral("materia")} +
    kTextColumns;
// Where each is among kStoredColumns.
constexpr size_t kRowId = 0, kPosition = 1, kKey = 2, kFirstText = 3;

// Names the rows once for both the first read and the later rereads. sql_rowid breaks ties between
// rows with the same posicion, which keeps the order stable.
db::RowSet reportRows(const ReportContext& ctx, const ReportStudent& student) {
    return {QStringLiteral("informe_pedagogico"), kStoredColumns,
            QStringLiteral("colegio=%1 AND codigo=%2 AND c_lectivo=%3")
                .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.document),
                     QString::number(ctx.year)),
            QStringLiteral("posicion, sql_rowid")};
}

// A text as the dialog edits it: blanks alone are no text.
QString edited(const QString& text) {
    // Only a wholly blank text is altered: "  " becomes empty, while " a " keeps its outer spaces.
    return text.trimmed().isEmpty() ? QString() : text;
}

// The texts this save writes: those that differ from the ones the list shows.
QList<int> changedTexts(const ReportRow& row, const std::array<QString, kTexts>& texts) {
    // Both sides go through edited(), so a stored "  " against an empty memo is no change. Row
    // texts A, blank, empty, empty against A, empty, B, empty give just index 2.
    QList<int> changed;
    for (int i = 0; i < kTexts; ++i)
        if (edited(texts[i]) != edited(row.texts[i])) changed << i;
    return changed;
}

// The list rows take their ids (by key) and texts from the stored rows `rows`, where they are.
void takeStored(ReportList& list, const db::RowsAsRead& rows) {
    // A list row that has an id accepts only the stored row with that id. One with id 0 takes the
    // first stored row of its key and then holds that id: with stored ids 7 and 9 under one key it
    // takes 7, and 9 is passed over.
    for (const auto& stored : rows.rows()) {
        const QString key = stored[kKey].toText().trimmed();
        for (ReportRow& r : list) {
            if (r.key != key || (r.rowId != 0 && r.rowId != stored[kRowId].toInt())) continue;
            r.rowId = stored[kRowId].toInt();
            for (int i = 0; i < kTexts; ++i) r.texts[i] = stored[kFirstText + size_t(i)].toText();
        }
    }
}

}  // namespace

QChar ReportStudent::level() const {
    // Index 9 is the tenth character; a key of nine characters or fewer gives a blank instead of
    // reading past its end.
    return courseKey.size() >= 10 ? courseKey.at(9) : QChar(u' ');
}

std::optional<ReportStudent> readReportStudent(sql::Connection& conn, const ReportContext& ctx,
                                               const QString& document) {
    // The LEFT JOIN keeps a student whose clave matches no course of the school.
    auto q = conn.Query(
        QStringLiteral("SELECT a.codigo, a.nombre, a.clave, c.plan, c.forma_calificacion "
                       "FROM alumnos a LEFT JOIN cursos c ON c.colegio=a.colegio AND "
                       "c.codigo=a.clave WHERE a.colegio=%1 AND a.codigo=%2 "
                       "ORDER BY a.sql_rowid LIMIT 1")
            .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    ReportStudent s;
    if (q->Eof()) return s;
    s.document = q->text(u"codigo");
    s.name = q->text(u"nombre");
    s.courseKey = q->text(u"clave");
    s.plan = q->text(u"plan");
    s.form = q->text(u"forma_calificacion");
    return s;
}

std::optional<ReportSources> readReportSources(sql::Connection& conn, const ReportContext& ctx,
                                               const ReportStudent& student) {
    ReportSources src;
    const QString school = CLIPVALUE2SQL(ctx.school);
    const QString year = QString::number(ctx.year);
    // Subject names are looked up under this letter, whereas the grade table is chosen by the
    // level letter itself.
    const QString letter = CLIPVALUE2SQL(QString(subjectLetter(student.level())));

    // Characters 2 to 4 of materia are the subject code, so "M012" counts as "012". DISTINCT
    // leaves one entry however many grade rows share it.
    auto subjects = conn.Query(
        QStringLiteral("SELECT DISTINCT SUBSTRING(materia, 2, 3) AS codigo FROM %1 "
                       "WHERE colegio=%2 AND codigo=%3 AND c_lectivo=%4")
            .arg(gradeTable(student.level()), school, CLIPVALUE2SQL(student.document), year));
    if (!subjects->ok()) return std::nullopt;
    for (subjects->GoTop(); !subjects->Eof(); subjects->Skip())
        src.studentSubjects << subjects->text(u"codigo");

    src.storedAsRead = db::RowsAsRead::read(conn, reportRows(ctx, student));
    if (!src.storedAsRead) return std::nullopt;
    // The cells are picked by the index constants, so kStoredColumns and those constants must
    // change together.
    for (const auto& stored : src.storedAsRead->rows()) {
        StoredRow r;
        r.rowId = stored[kRowId].toInt();
        r.position = stored[kPosition].toInt();
        r.key = stored[kKey].toText().trimmed();
        for (int i = 0; i < kTexts; ++i) r.texts[i] = stored[kFirstText + size_t(i)].toText();
        src.stored << r;
    }

    // Both plan tables go through the same query, and a refusal on either abandons the whole read.
    // The LEFT JOIN keeps plan subjects that have no materias row.
    for (const auto& [table, target] : {std::pair{QStringLiteral("m_plan"), &src.plan},
                                        std::pair{QStringLiteral("a_plan"), &src.alternative}}) {
        auto q = conn.Query(
            QStringLiteral("SELECT p.materia, p.areacon, m.nombre FROM %1 p LEFT JOIN materias m "
                           "ON m.colegio=p.colegio AND m.decual=%2 AND m.codigo=p.materia "
                           "WHERE p.colegio=%3 AND p.codigo=%4 ORDER BY p.posicion, p.sql_rowid")
                .arg(table, letter, school, CLIPVALUE2SQL(student.plan)));
        if (!q->ok()) return std::nullopt;
        *target = planSubjects(*q);
    }

    auto names = conn.Query(QStringLiteral("SELECT codigo, nombre FROM materias "
                                           "WHERE colegio=%1 AND decual=%2 ORDER BY sql_rowid")
                                .arg(school, letter));
    if (!names->ok()) return std::nullopt;
    // The first row of a code wins, and rows come by sql_rowid: if ids 3 and 8 share a code, the
    // name of id 3 is kept.
    for (names->GoTop(); !names->Eof(); names->Skip())
        if (!src.names.contains(names->text(u"codigo")))
            src.names.insert(names->text(u"codigo"), names->text(u"nombre"));
    return src;
}

ReportList buildReport(const ReportSources& sources, QChar level) {
    // A single stored row is enough to leave both plan lists out of the result.
    if (!sources.stored.isEmpty())
        return reportFromStored(sources.stored, sources.names, sources.studentSubjects);
    return reportFromPlan(sources.plan, sources.alternative, sources.studentSubjects,
                          subjectLetter(level));
}

bool saveReportTexts(sql::Connection& conn, const ReportContext& ctx, const ReportStudent& student,
                     ReportList& list, int current, const std::array<QString, kTexts>& texts,
                     db::RowsAsRead& asRead) {
    if (current < 0 || current >= list.size()) return false;
    const QList<int> changed = changedTexts(list[current], texts);
    // A stored row whose texts are as they were: nothing to write.
    if (changed.isEmpty() && list[current].rowId > 0) return true;
    // columns and values grow in step. With no changed text they hold just usuario_q, which
    // happens when a row without an id is saved untouched.
    QStringList columns;
    QList<Value> values;
    for (int i : changed) {
        columns << kTextColumns[i];
        values << Value::longText(edited(texts[i]));
    }
    columns << QStringLiteral("usuario_q");
    values << Value::text(ctx.teacher);
    const QString table = QStringLiteral("informe_pedagogico");
    // The transaction works on this copy, so a failure halfway through the inserts leaves no new
    // ids in the caller's list.
    ReportList saved = list;
    // What the save leaves stored, read again before its COMMIT: the current row after a later
    // save, every row after a first one.
    db::RowsAsRead after = asRead;
    // Narrows the snapshot to one row and the given columns, so that changes elsewhere in the
    // report do not count as conflicts.
    auto rowPart = [&](qint64 rowId, const QStringList& cols) {
        return asRead.part(cols, QStringLiteral("sql_rowid"), {Value::number(int(rowId))});
    };
    auto update = [&](qint64 rowId) {
        return db::updateExisting(conn, table, columns, values,
                                  QStringLiteral("sql_rowid=%1").arg(rowId));
    };
    const bool ok = db::saveInTransaction(conn, [&]() -> db::SaveDecision {
        const qint64 rowId = saved[current].rowId;
        if (rowId > 0) {
            // Only the columns about to be rewritten are compared: if this save changes t_3 and
            // another user changed t_1, both edits survive.
            QStringList rewritten;
            for (int i : changed) rewritten << kTextColumns[i];
            const std::optional<bool> same = rowPart(rowId, rewritten).lockedNow(conn);
            if (!same) return db::SaveDecision::Fail;
            if (!*same) return db::changedByAnotherUser();
            // All stored columns are reread after the update, because takeStored reads cells by
            // their index in kStoredColumns. This also brings in texts another user changed in the
            // same row.
            after = rowPart(rowId, kStoredColumns);
            return update(rowId) && after.rereadNow(conn) ? db::SaveDecision::Write
                                                          : db::SaveDecision::Fail;
        }
        // First save: serialise on the student's row, then look again for a stored report.
        auto lock =
            conn.Query(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE colegio=%1 AND "
                                      "codigo=%2 FOR UPDATE")
                           .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(student.document)));
        if (!lock->ok()) return db::SaveDecision::Fail;
        // The reread must follow the lock: a second first save waits there until the other
        // transaction ends, and then sees the rows it committed.
        after = asRead.part(kStoredColumns);
        if (!after.rereadNow(conn)) return db::SaveDecision::Fail;
        if (!after.empty()) {
            // Another first save stored the report meanwhile: its rows are taken, and the
            // current one is updated, unless that save wrote a text this one rewrites.
            takeStored(saved, after);
            const ReportRow& now = saved[current];
            // Still 0 after takeStored means the other save stored no row for this subject, so
            // there is nothing to update.
            if (now.rowId == 0) return db::SaveDecision::Fail;
            // The texts compared are now those of the other save. If it filled t_2 and this one
            // writes t_1, the update goes on; if it filled t_1, this save is refused.
            for (int i : changed)
                if (!edited(now.texts[i]).isEmpty()) return db::changedByAnotherUser();
            if (changed.isEmpty()) return db::SaveDecision::Write;
            return update(now.rowId) && after.rereadNow(conn) ? db::SaveDecision::Write
                                                              : db::SaveDecision::Fail;
        }
        // Every subject gets a row, so later saves find an id for each of them.
        for (int i = 0; i < saved.size(); ++i) {
            QStringList cols = {QStringLiteral("colegio"),   QStringLiteral("codigo"),
                                QStringLiteral("materia"),   QStringLiteral("posicion"),
                                QStringLiteral("c_lectivo"), QStringLiteral("usuario_q")};
            QList<Value> vals = {Value::text(ctx.school),   Value::text(student.document),
                                 Value::text(saved[i].key), Value::number(saved[i].position),
                                 Value::number(ctx.year),   Value::text(ctx.teacher)};
            // The current row stores all its texts, not just the changed ones; the other rows
            // leave the text columns out of their insert.
            if (i == current) {
                std::array<QString, kTexts> stored;
                for (int t = 0; t < kTexts; ++t) stored[t] = edited(texts[t]);
                cols += kTextColumns;
                vals += textValues(stored);
            }
            if (!conn.Insert(table, cols, vals)) return db::SaveDecision::Fail;
            // The id has to be taken before the next insert replaces it.
            saved[i].rowId = qint64(conn.LastInsertID());
        }
        return after.rereadNow(conn) ? db::SaveDecision::Write : db::SaveDecision::Fail;
    });
    if (!ok) return false;
    // Reached only once the transaction has succeeded. After an update of a row already stored,
    // `after` holds that one row, so other list rows keep their contents.
    takeStored(saved, after);
    // Without this, the next save of the same text would compare with the old one and take the
    // user's own change for another user's.
    asRead.adoptPart(after);
    list = saved;
    return true;
}

}  // namespace learning
