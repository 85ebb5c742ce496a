/*
 * Reads and saves the learning template, the students' checklists and the notes on a student
 * through SQL. The reads hand back plain structures and report a refused statement apart from an
 * empty result. The saves run their steps through runSave, which maps the outcome of one
 * transaction to a SaveResult. Saves that rewrite stored data first take a row lock, then compare
 * what is stored with what the screen read, and only then write. The caller's objects are updated
 * after the transaction has succeeded, so a failed save leaves them as they were.
 */
#include "learning/contents_queries.h"

#include "db/rows.h"
#include "db/rows_as_read.h"
#include "db/session.h"
#include "db/transaction.h"
#include "platform/sql/connection.h"

#include <algorithm>
#include <tuple>

namespace learning {

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

const QString kPairs = QStringLiteral("aprendizajes");
const QString kChecklist = QStringLiteral("aprendizajes_por_alumno");

// The condition of a key's stored checklist rows.
QString checklistWhere(const LearningContext& ctx, const ChecklistKey& key) {
    // saveChecklist uses this one condition both to compare the stored rows and to delete them, so
    // the two steps address the same set. The values go into a single arg call, which replaces the
    // markers in one pass; chained calls could replace a marker that occurs inside a value.
    return QStringLiteral(
               "colegio=%1 AND c_lectivo=%2 AND curso=%3 AND materia=%4 AND codigo=%5 "
               "AND etapa=%6")
        .arg(CLIPVALUE2SQL(ctx.school), QString::number(ctx.year), CLIPVALUE2SQL(key.plan),
             CLIPVALUE2SQL(key.subject), CLIPVALUE2SQL(key.student), QString::number(key.stage));
}

// Locks the row of `table` with that id; false when it is gone or the statement was refused
// (`missing` tells which).
bool lockRow(sql::Connection& conn, const QString& table, const QString& idColumn, qint64 id,
             bool& missing) {
    // The first arg call fills both uses of %1 and the table, leaving %3 for the id. The lock
    // lasts until the transaction ends, so this must be called from the steps of a save.
    auto q = conn.Query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1=%3 FOR UPDATE").arg(idColumn, table).arg(id));
    if (!q->ok()) return false;
    // Set only once the statement has succeeded, so a refused statement leaves it false and
    // runSave reports Refused, not Missing.
    missing = q->Eof();
    return !missing;
}

// Runs a save whose steps may find a row gone.
SaveResult runSave(sql::Connection& conn, const std::function<bool(bool& missing)>& steps) {
    // Steps that return false make the save fail, and this flag then tells a vanished row from a
    // refused statement. Changed is not known here: a save that finds other contents stored keeps
    // its own flag, returns false from its steps and replaces the Refused that comes back.
    bool missing = false;
    const bool ok = db::saveInTransaction(
        conn, [&] { return steps(missing); }, db::OnFailure::Quiet);
    if (ok) return SaveResult::Saved;
    return missing ? SaveResult::Missing : SaveResult::Refused;
}

// Fills the state but leaves the four flags clear. They must be set with PONE_TRU_FAL before the
// list is edited or saved, because saveChecklist takes the new state from the flags: a row read
// with state 2 and no flags would count as changed to 0.
ChecklistRow checklistRow(const sql::QueryResult& q) {
    ChecklistRow r;
    r.content = q.text(u"contenido");
    r.learning = q.text(u"aprendizaje");
    r.position = q.toInt(u"posicion");
    r.state = q.toInt(u"calificacion");
    r.storedId = q.number(u"id").toInt();
    r.pairId = q.number(u"id_contenido").toInt();
    return r;
}

// Serves the stored and the template checklist alike, so both statements must yield the same
// column names. No rows gives an empty list, without a placeholder; only a refused statement gives
// nothing.
std::optional<Checklist> readChecklist(sql::Connection& conn, const QString& statement) {
    auto q = conn.Query(statement);
    if (!q->ok()) return std::nullopt;
    Checklist list;
    for (q->GoTop(); !q->Eof(); q->Skip()) list.push_back(checklistRow(*q));
    return list;
}

}  // namespace

db::FirstRow<LearningContext> readSchoolYear(sql::Connection& conn, const QString& school) {
    return db::firstOf(db::readRows<LearningContext>(
        conn,
        QStringLiteral("SELECT codigo, c_lectivo FROM parametros WHERE codigo=%1 "
                       "ORDER BY sql_rowid LIMIT 1")
            .arg(CLIPVALUE2SQL(school)),
        [](const sql::QueryResult& q) {
            // The teacher stays empty, as this query reads none.
            return LearningContext{q.text(u"codigo"), q.toInt(u"c_lectivo"), QString()};
        }));
}

std::optional<QString> readLevelName(sql::Connection& conn, const QString& school, QChar level) {
    auto q = conn.Query(QStringLiteral("SELECT nombre FROM niveles WHERE colegio=%1 AND codigo=%2 "
                                       "ORDER BY sql_rowid LIMIT 1")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(level))));
    if (!q->ok()) return std::nullopt;
    return !q->Eof() ? q->text(u"nombre") : QString();
}

db::Rows<NamedCode> readCoursePlans(sql::Connection& conn, const QString& school,
                                    const QString& courseKey) {
    // DISTINCT is needed because the join yields a plan once for each matching cursos row, and the
    // list would otherwise repeat it.
    return db::readRows<NamedCode>(
        conn,
        QStringLiteral("SELECT DISTINCT p.codigo, p.plan FROM c_plan p JOIN cursos c ON "
                       "c.colegio=p.colegio AND c.plan=p.codigo WHERE p.colegio=%1 AND "
                       "c.codigo=%2 AND c.actual=1 AND p.actual=1 ORDER BY p.codigo")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(courseKey)),
        [](const sql::QueryResult& q) {
            return NamedCode{q.text(u"codigo"), q.text(u"plan")};
        });
}

std::optional<SubjectList> readSubjectList(sql::Connection& conn, const QString& school,
                                           const QString& plan, const QString& subjectKey) {
    // Index 0 holds the m_plan codes and index 1 the a_plan codes, the order in which subjectList
    // numbers them.
    QStringList codes[2];
    const QString tables[2] = {QStringLiteral("m_plan"), QStringLiteral("a_plan")};
    for (int i = 0; i < 2; ++i) {
        const db::Rows<QString> read = db::readRows<QString>(
            conn,
            QStringLiteral("SELECT materia FROM %1 WHERE colegio=%2 AND codigo=%3 "
                           "ORDER BY posicion, sql_rowid")
                .arg(tables[i], CLIPVALUE2SQL(school), CLIPVALUE2SQL(plan)),
            [](const sql::QueryResult& q) { return q.text(u"materia"); });
        if (!read) return std::nullopt;
        for (const QString& code : *read) codes[i] << code;
    }
    QHash<QString, QString> names;
    // A code can be named under several letters in materias, so the letter is settled before the
    // query and only its names are read.
    const QChar letter = namingLetter(subjectKey, plan);
    auto q = conn.Query(QStringLiteral("SELECT codigo, nombre FROM materias WHERE colegio=%1 AND "
                                       "decual=%2 ORDER BY sql_rowid")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(letter))));
    if (!q->ok()) return std::nullopt;
    // The first row by sql_rowid wins for a repeated code. Without the contains check, insert
    // would overwrite it and the last row would win.
    for (q->GoTop(); !q->Eof(); q->Skip())
        if (!names.contains(q->text(u"codigo")))
            names.insert(q->text(u"codigo"), q->text(u"nombre"));
    return subjectList(codes[0], codes[1], names, subjectKey);
}

std::optional<PairList> readPairs(sql::Connection& conn, const LearningContext& ctx,
                                  const QString& plan, const SubjectEntry& subject, int stage) {
    // The id breaks ties between pairs with the same posicion, so the order stays the same from
    // one read to the next. The subject's name is not queried but copied from the entry passed in.
    auto q = conn.Query(
        QStringLiteral("SELECT id, curso, materia, posicion, contenido, aprendizaje FROM "
                       "aprendizajes WHERE colegio=%1 AND c_lectivo=%2 AND curso=%3 AND "
                       "materia=%4 AND etapa=%5 ORDER BY posicion, id")
            .arg(CLIPVALUE2SQL(ctx.school), QString::number(ctx.year), CLIPVALUE2SQL(plan),
                 CLIPVALUE2SQL(subject.code), QString::number(stage)));
    if (!q->ok()) return std::nullopt;
    PairList pairs;
    for (q->GoTop(); !q->Eof(); q->Skip())
        pairs.push_back({q->number(u"id").toInt(), q->text(u"curso"), q->text(u"materia"),
                         subject.name, q->toInt(u"posicion"), q->text(u"contenido"),
                         q->text(u"aprendizaje")});
    return pairs;
}

SaveResult addPair(sql::Connection& conn, const LearningContext& ctx, int stage, Pair& pair) {
    // Both are kept outside the transaction and copied into the pair only after it has succeeded,
    // so a failed add leaves the pair without an id or posicion that was never stored.
    int position = 0;
    qint64 id = 0;
    const SaveResult result = runSave(conn, [&](bool&) {
        // Adds of one school take turns on its parametros row; the last position is then read
        // from the committed rows.
        auto turn = conn.Query(QStringLiteral("SELECT sql_rowid FROM parametros WHERE codigo=%1 "
                                              "FOR UPDATE")
                                   .arg(CLIPVALUE2SQL(ctx.school)));
        if (!turn->ok()) return false;
        auto last = conn.Query(
            QStringLiteral("SELECT posicion FROM aprendizajes WHERE colegio=%1 AND c_lectivo=%2 "
                           "AND curso=%3 AND materia=%4 AND etapa=%5 FOR UPDATE")
                .arg(CLIPVALUE2SQL(ctx.school), QString::number(ctx.year), CLIPVALUE2SQL(pair.plan),
                     CLIPVALUE2SQL(pair.subject), QString::number(stage)));
        if (!last->ok()) return false;
        // The highest posicion is searched for, not the number of rows: with 1, 2 and 5 stored the
        // new pair gets 6, and with none stored it gets 1. Gaps are not filled.
        for (last->GoTop(); !last->Eof(); last->Skip())
            position = std::max(position, last->toInt(u"posicion"));
        ++position;
        if (!conn.Insert(
                kPairs,
                {QStringLiteral("colegio"), QStringLiteral("c_lectivo"), QStringLiteral("curso"),
                 QStringLiteral("materia"), QStringLiteral("posicion"), QStringLiteral("contenido"),
                 QStringLiteral("aprendizaje"), QStringLiteral("etapa")},
                {Value::text(ctx.school), Value::number(ctx.year), Value::text(pair.plan),
                 Value::text(pair.subject), Value::number(position), Value::longText(pair.content),
                 Value::longText(pair.learning), Value::number(stage)}))
            return false;
        // Must be read straight after the insert, on the same connection, before another insert
        // replaces the value.
        id = qint64(conn.LastInsertID());
        return true;
    });
    if (result == SaveResult::Saved) {
        pair.id = id;
        pair.position = position;
    }
    return result;
}

SaveResult changePair(sql::Connection& conn, const Pair& pair, const QString& content,
                      const QString& learning) {
    // Only the texts this user changed are written, and only while they are as read.
    QStringList columns;
    // The entries of columns, asRead and values belong together by index, so a text must be added
    // to all three or to none.
    std::vector<Value> asRead;
    QList<Value> values;
    for (const auto& [column, read, text] :
         {std::tuple{QStringLiteral("contenido"), pair.content, content},
          std::tuple{QStringLiteral("aprendizaje"), pair.learning, learning}}) {
        // A text left alone is neither compared nor written, so another user's change to it
        // survives this save and does not refuse it.
        if (read == text) continue;
        columns << column;
        asRead.push_back(Value::longText(read));
        values << Value::longText(text);
    }
    // Returns before a transaction is opened; with no columns there would be nothing to compare or
    // update.
    if (columns.isEmpty()) return SaveResult::Saved;
    // Builds the expected row from the texts the screen holds. The stored ones are compared with
    // it later, under the lock.
    const db::RowsAsRead stored =
        db::RowsAsRead::held({kPairs, columns, QStringLiteral("id=%1").arg(pair.id), {}}, {asRead});
    bool changed = false;
    const SaveResult result = runSave(conn, [&](bool& missing) {
        // Locking first tells a deleted pair (Missing) from one with other texts (Changed), and
        // keeps the row from being altered between the comparison and the update.
        if (!lockRow(conn, kPairs, QStringLiteral("id"), pair.id, missing)) return false;
        const std::optional<bool> same = stored.lockedNow(conn);
        if (!same) return false;
        if (!*same) {
            changed = true;
            return false;
        }
        return conn.Update(kPairs, columns, values, QStringLiteral("id=%1").arg(pair.id));
    });
    // The pair passed in keeps its old texts even after a successful save. A caller that goes on
    // using it must put the new ones in, or the next change of the same text is compared with the
    // old one and ends as Changed.
    return changed ? SaveResult::Changed : result;
}

std::optional<Checklist> readStoredChecklist(sql::Connection& conn, const LearningContext& ctx,
                                             const ChecklistKey& key) {
    // Position and state come from the student's own rows, the texts from the template. A text
    // edited later therefore shows in checklists already stored, while their order stays as it was
    // saved.
    return readChecklist(
        conn, QStringLiteral("SELECT s.id, s.posicion, s.calificacion, s.id_contenido, "
                             "a.contenido, a.aprendizaje FROM aprendizajes_por_alumno s "
                             "LEFT JOIN aprendizajes a ON a.id=s.id_contenido WHERE s.colegio=%1 "
                             "AND s.c_lectivo=%2 AND s.curso=%3 AND s.materia=%4 AND s.codigo=%5 "
                             "AND s.etapa=%6 ORDER BY s.posicion, s.id")
                  .arg(CLIPVALUE2SQL(ctx.school), QString::number(ctx.year),
                       CLIPVALUE2SQL(key.plan), CLIPVALUE2SQL(key.subject),
                       CLIPVALUE2SQL(key.student), QString::number(key.stage)));
}

std::optional<Checklist> readTemplateChecklist(sql::Connection& conn, const LearningContext& ctx,
                                               const ChecklistKey& key) {
    // The aliases give template rows the shape of stored ones. The constant 0 as id leaves
    // storedId at 0, which makes saveChecklist insert the rows; the pair's own id goes into
    // id_contenido. The student in the key plays no part here.
    return readChecklist(
        conn,
        QStringLiteral("SELECT 0 AS id, posicion, 0 AS calificacion, id AS id_contenido, "
                       "contenido, aprendizaje FROM aprendizajes WHERE colegio=%1 AND "
                       "c_lectivo=%2 AND curso=%3 AND materia=%4 AND etapa=%5 "
                       "ORDER BY posicion, id")
            .arg(CLIPVALUE2SQL(ctx.school), QString::number(ctx.year), CLIPVALUE2SQL(key.plan),
                 CLIPVALUE2SQL(key.subject), QString::number(key.stage)));
}

std::optional<ChecklistHeader> readChecklistHeader(sql::Connection& conn,
                                                   const LearningContext& ctx,
                                                   const QString& student, const QString& plan,
                                                   const QString& subjectKey) {
    ChecklistHeader h;
    const QString school = CLIPVALUE2SQL(ctx.school);
    // The left joins keep the student's name even when the level, course or plan has no row, and
    // those names then stay empty. Character 10 of clave, counted from 1, is the level's code.
    // Where several rows match, the sort by sql_rowid and the limit settle on one.
    auto s = conn.Query(
        QStringLiteral("SELECT a.nombre, a.clave, n.nombre AS nivel, p.plan FROM alumnos a "
                       "LEFT JOIN niveles n ON n.colegio=a.colegio AND "
                       "n.codigo=SUBSTRING(a.clave, 10, 1) "
                       "LEFT JOIN cursos c ON c.colegio=a.colegio AND c.codigo=a.clave "
                       "LEFT JOIN c_plan p ON p.colegio=a.colegio AND p.codigo=c.plan "
                       "WHERE a.colegio=%1 AND a.codigo=%2 "
                       "ORDER BY a.sql_rowid, n.sql_rowid, c.sql_rowid, p.sql_rowid LIMIT 1")
            .arg(school, CLIPVALUE2SQL(student)));
    if (!s->ok()) return std::nullopt;
    if (!s->Eof()) {
        h.studentName = s->text(u"nombre");
        h.levelName = s->text(u"nivel");
        h.planName = s->text(u"plan");
    }
    // The subject's name: that of its first m_plan row of the plan, else of its first a_plan row.
    auto m = conn.Query(
        QStringLiteral("SELECT m.nombre FROM (SELECT 1 AS t, posicion, sql_rowid, colegio, "
                       "materia FROM m_plan WHERE colegio=%1 AND codigo=%2 AND materia=%3 "
                       "UNION ALL SELECT 2, posicion, sql_rowid, colegio, materia FROM a_plan "
                       "WHERE colegio=%1 AND codigo=%2 AND materia=%3) r JOIN materias m ON "
                       "m.colegio=r.colegio AND m.codigo=r.materia AND m.decual=%4 "
                       "ORDER BY r.t, r.sql_rowid, m.sql_rowid LIMIT 1")
            .arg(school, CLIPVALUE2SQL(plan), CLIPVALUE2SQL(subjectKey.mid(1, 3)),
                 CLIPVALUE2SQL(subjectKey.left(1))));
    // The subject key was split for this query: "LMAT" looks for code "MAT" named under decual
    // "L". Column t sorts m_plan before a_plan, so an alternative row counts only when the plan
    // itself gives no name.
    if (!m->ok()) return std::nullopt;
    if (!m->Eof()) h.subjectName = m->text(u"nombre");
    return h;
}

namespace {

// The stored rows of a checklist, by id, as `rows` hold them: each row's id and its state as
// read.
db::RowsAsRead checklistAsRead(const LearningContext& ctx, const ChecklistKey& key,
                               std::vector<const ChecklistRow*> rows) {
    // The stored rows are read back by id while the screen lists them by posicion. Both sides need
    // the same order to compare equal: rows shown as 12, 9 are held as 9, 12.
    std::sort(rows.begin(), rows.end(), [](const ChecklistRow* a, const ChecklistRow* b) {
        return a->storedId < b->storedId;
    });
    std::vector<std::vector<Value>> cells;
    // The state as read goes in, not the one now marked in the flags, since this is compared with
    // what the table holds before the write.
    for (const ChecklistRow* r : rows)
        cells.push_back({Value::number(int(r->storedId)), Value::number(r->state)});
    const db::RowSet set{kChecklist,
                         {QStringLiteral("id"), QStringLiteral("calificacion")},
                         checklistWhere(ctx, key),
                         QStringLiteral("id")};
    return db::RowsAsRead::held(set, std::move(cells));
}

// The stored rows among `list`.
std::vector<const ChecklistRow*> storedRows(const Checklist& list) {
    // The pointers refer into the list passed in, which must outlive them and must not grow or
    // shrink while they are used.
    std::vector<const ChecklistRow*> rows;
    for (const ChecklistRow& r : list)
        if (r.storedId > 0) rows.push_back(&r);
    return rows;
}

}  // namespace

SaveResult saveChecklist(sql::Connection& conn, const LearningContext& ctx, const ChecklistKey& key,
                         Checklist& list, const Checklist* replaced) {
    // Ids and states are changed in this copy and handed to the caller only at the end. After a
    // rollback the caller's list thus still has its old ids and can be saved again.
    Checklist saved = list;
    const auto insertRow = [&](ChecklistRow& r) {
        if (!conn.Insert(
                kChecklist,
                {QStringLiteral("colegio"), QStringLiteral("c_lectivo"), QStringLiteral("curso"),
                 QStringLiteral("materia"), QStringLiteral("codigo"), QStringLiteral("posicion"),
                 QStringLiteral("etapa"), QStringLiteral("id_contenido"),
                 QStringLiteral("calificacion")},
                {Value::text(ctx.school), Value::number(ctx.year), Value::text(key.plan),
                 Value::text(key.subject), Value::text(key.student), Value::number(r.position),
                 Value::number(key.stage), Value::number(int(r.pairId)),
                 Value::number(int(stateOf(r)))}))
            return false;
        r.storedId = qint64(conn.LastInsertID());
        return true;
    };
    // What the save rewrites, as the screen read it: every stored row for a replace or a first
    // save (none then), else the stored rows whose state this user changed.
    const bool whole =
        replaced || std::any_of(saved.begin(), saved.end(),
                                [](const ChecklistRow& r) { return r.storedId == 0; });
    // Stays empty for a first save, which therefore expects no stored row at all under the key.
    // One unstored row in the list is enough for that when no replaced list is given.
    std::vector<const ChecklistRow*> rewritten;
    if (replaced) {
        rewritten = storedRows(*replaced);
    } else if (!whole) {
        // A row read as 1 and now marked 3 is rewritten; one that was marked 3 and then set back
        // to 1 is not.
        for (const ChecklistRow* r : storedRows(saved))
            if (int(stateOf(*r)) != r->state) rewritten.push_back(r);
        // Nothing changed: nothing to write.
        if (rewritten.empty()) return SaveResult::Saved;
    }
    db::RowsAsRead asRead = checklistAsRead(ctx, key, rewritten);
    if (!whole) {
        // Only the changed rows, by their ids.
        std::vector<Value> ids;
        // Cell 0 is the id, by the column order set in checklistAsRead.
        for (const auto& row : asRead.rows()) ids.push_back(row[0]);
        // Until here the set still has the condition of the whole key although it holds only the
        // changed rows. Narrowing it keeps unchanged rows out of the comparison, so another user's
        // change to one of those does not refuse this save.
        asRead = asRead.part(asRead.set().columns, QStringLiteral("id"), ids);
    }
    bool changed = false;
    const SaveResult result = runSave(conn, [&](bool&) {
        auto turn = conn.Query(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE colegio=%1 AND "
                                              "codigo=%2 FOR UPDATE")
                                   .arg(CLIPVALUE2SQL(ctx.school), CLIPVALUE2SQL(key.student)));
        if (!turn->ok()) return false;
        // The rows this save rewrites must be as this screen read them: one another user
        // changed, deleted or stored meanwhile refuses the save. The whole set is read plainly,
        // the transaction's first read: its snapshot begins after the student's turn came, so
        // it sees what the save before committed, and it leaves no range lock that saves of two
        // students could deadlock on; the changed rows are locked by their ids.
        std::optional<bool> same;
        if (whole) {
            // Read into a copy, because the reread replaces the rows held and asRead must keep the
            // expected ones. If the reread is refused, same stays unset and the save ends as
            // Refused, not Changed.
            db::RowsAsRead now = asRead;
            if (now.rereadNow(conn)) same = now.rows() == asRead.rows();
        } else {
            same = asRead.lockedNow(conn);
        }
        if (!same) return false;
        if (!*same) {
            changed = true;
            return false;
        }
        // Deletes by the key's condition, which is acceptable only because the comparison above
        // has just covered that same set. Moved before it, the delete would leave nothing to
        // compare.
        if (replaced && !conn.Execute(QStringLiteral("DELETE FROM aprendizajes_por_alumno WHERE %1")
                                          .arg(checklistWhere(ctx, key))))
            return false;
        for (ChecklistRow& r : saved) {
            if (replaced || r.storedId == 0) {
                // The old id belonged to a row just deleted, or the row was never stored;
                // insertRow puts in the new one.
                r.storedId = 0;
                if (!insertRow(r)) return false;
            } else if (int(stateOf(r)) != r.state &&
                       !conn.Update(kChecklist, {QStringLiteral("calificacion")},
                                    {Value::number(int(stateOf(r)))},
                                    QStringLiteral("id=%1").arg(r.storedId))) {
                return false;
            }
        }
        return true;
    });
    // Checked before the result, because runSave knows a changed set only as Refused.
    if (changed) return SaveResult::Changed;
    if (result != SaveResult::Saved) return result;
    // What is stored now is what the rows were read as.
    for (ChecklistRow& r : saved) r.state = int(stateOf(r));
    list = saved;
    return result;
}

std::optional<StudentNotes> readStudentNotes(sql::Connection& conn, const QString& school,
                                             const QString& document) {
    // The column order matters: the cells are taken below by index, 0 for sql_rowid, 1 for nombre
    // and 2 for anotaciones.
    const db::RowSet set{
        QStringLiteral("alumnos"),
        {QStringLiteral("sql_rowid"), QStringLiteral("nombre"), QStringLiteral("anotaciones")},
        QStringLiteral("colegio=%1 AND codigo=%2")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)),
        QStringLiteral("sql_rowid")};
    std::optional<db::RowsAsRead> read = db::RowsAsRead::read(conn, set);
    if (!read) return std::nullopt;
    StudentNotes n;
    // Kept even when no row was found. The row id then stays 0, and that is what makes
    // saveStudentNotes refuse.
    n.asRead = read;
    if (read->empty()) return n;
    const auto& first = read->rows().front();
    n.rowId = first[0].toInt();
    n.name = first[1].toText();
    n.notes = first[2].toText();
    return n;
}

SaveResult saveStudentNotes(sql::Connection& conn, StudentNotes& student, const QString& notes,
                            const QString& teacher) {
    // Without a row that was read there is nothing to compare with or to address, so this ends
    // before any statement.
    if (!student.asRead || student.rowId == 0) return SaveResult::Refused;
    // Unchanged notes write nothing, so the teacher is not recorded either.
    if (notes == student.notes) return SaveResult::Saved;
    const QString id = QStringLiteral("sql_rowid");
    const std::vector<Value> key = {Value::number(int(student.rowId))};
    // Two parts of the same row: asRead holds only the notes, so a name changed meanwhile does not
    // refuse the save; after holds the full set of columns, to take up the row as it stands once
    // written.
    const db::RowsAsRead asRead = student.asRead->part({QStringLiteral("anotaciones")}, id, key);
    db::RowsAsRead after = student.asRead->part(student.asRead->set().columns, id, key);
    bool changed = false;
    const SaveResult result = runSave(conn, [&](bool& missing) {
        if (!lockRow(conn, QStringLiteral("alumnos"), id, student.rowId, missing)) return false;
        const std::optional<bool> same = asRead.lockedNow(conn);
        if (!same) return false;
        if (!*same) {
            changed = true;
            return false;
        }
        // The order counts: the reread must follow the update within the same transaction to pick
        // up the new notes. If it fails, the update is rolled back with it.
        return conn.Update(QStringLiteral("alumnos"),
                           {QStringLiteral("anotaciones"), QStringLiteral("usuario_q")},
                           {Value::longText(notes), Value::text(teacher)},
                           QStringLiteral("sql_rowid=%1").arg(student.rowId)) &&
               after.rereadNow(conn);
    });
    if (changed) return SaveResult::Changed;
    if (result != SaveResult::Saved) return result;
    // Done only after the save has succeeded. The next save from this screen then compares with
    // the row as now stored; with the old part it would meet its own notes and end as Changed.
    student.asRead->adoptPart(after);
    student.notes = notes;
    return result;
}

}  // namespace learning
