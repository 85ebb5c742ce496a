/*
 * Runs the SELECTs behind the student record form and its save, and turns the results into form
 * structures. Each result is tested with ok() before a row is touched, so callers can tell a
 * refused statement (nullopt) from one that found nothing. Reads of a whole alumnos row share
 * rowOf, which takes just the row the cursor stands on; where several rows match, ORDER BY
 * therefore decides which one wins. Plain code-and-text lists share readList. No function here
 * opens a transaction, so the two locking reads rely on one the caller has started.
 */
#include "students/record_queries.h"

#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

namespace students {

namespace {

using db::CLIPVALUE2SQL;

// Copies the current row into a map keyed by column name, without moving the cursor. At the end of
// the result the map stays empty, which callers read as "no such student", so test ok() before
// calling this.
StudentRow rowOf(const sql::QueryResult& q) {
    StudentRow row;
    if (q.Eof()) return row;
    for (const sql::Column& c : q.columns()) row.insert(c.name, q.value(c.name));
    return row;
}

// A list read by a statement whose first column is the code and the second the text, with the
// leading blank entry.
std::optional<SelectionList> readList(sql::Connection& conn, const QString& statement) {
    // The blank entry takes position 0, so position 0 means "nothing chosen" and the first
    // database row is at position 1. The save relies on this when it compares a list position with
    // 0.
    SelectionList list{ListEntry{}};
    auto q = conn.Query(statement);
    if (!q->ok()) return std::nullopt;
    for (; !q->Eof(); q->Skip()) {
        const base::Value code = q->valueAt(0);
        // A numeric code is turned into plain digits, so 7 becomes "7"; a text code loses only its
        // trailing blanks, as leading ones may be part of the code. The third member is left empty
        // because these lists carry no extra text.
        list.push_back({base::trimRight(q->valueAt(1).toText()),
                        code.type() == base::ValueType::Number ? QString::number(code.toInt())
                                                               : base::trimRight(code.toText()),
                        QString()});
    }
    return list;
}

}  // namespace

std::optional<LevelValues> recordLevel(sql::Connection& conn, const QString& school, QChar level) {
    // Both values go into a single arg() call, which replaces the markers in one pass. With
    // chained calls, a school value containing "%2" would have the level substituted into it.
    auto q = conn.Query(
        QStringLiteral("SELECT codigo, nombre, legajo, inicio, final, sql_rowid FROM niveles "
                       "WHERE colegio = %1 AND codigo = %2 ORDER BY sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(level))));
    if (!q->ok()) return std::nullopt;
    LevelValues l;
    // An unknown level is not a failure: the default values go back without found being set, so
    // callers must look at found before using the other members.
    if (q->Eof()) return l;
    l.found = true;
    l.code = level;
    l.name = base::trimRight(q->text(u"nombre"));
    l.fileNumber = q->toInt(u"legajo");
    l.start = q->date(u"inicio");
    l.end = q->date(u"final");
    l.rowId = q->toInt(u"sql_rowid");
    return l;
}

std::optional<StudentRow> studentById(sql::Connection& conn, const QString& school, qint64 rowId) {
    auto q =
        conn.Query(QStringLiteral("SELECT * FROM alumnos WHERE colegio = %1 AND sql_rowid = %2")
                       .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(int(rowId))));
    if (!q->ok()) return std::nullopt;
    return rowOf(*q);
}

std::optional<StudentRow> lockStudentById(sql::Connection& conn, const QString& school,
                                          qint64 rowId) {
    // FOR UPDATE makes other sessions that want to lock or change this row wait until the
    // transaction ends, so values compared after this read cannot change before the save writes
    // them.
    auto q = conn.Query(
        QStringLiteral("SELECT * FROM alumnos WHERE colegio = %1 AND sql_rowid = %2 FOR UPDATE")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(int(rowId))));
    if (!q || !q->ok()) return std::nullopt;
    return rowOf(*q);
}

std::optional<StudentRow> lockedStudentByDocument(sql::Connection& conn, const QString& school,
                                                  const QString& document) {
    // A locking read sees the rows other sessions committed, whatever this transaction read.
    auto q = conn.Query(QStringLiteral("SELECT * FROM alumnos WHERE colegio = %1 AND codigo = %2 "
                                       "ORDER BY sql_rowid LIMIT 1 LOCK IN SHARE MODE")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)));
    if (!q || !q->ok()) return std::nullopt;
    return rowOf(*q);
}

std::optional<StudentRow> studentByDocument(sql::Connection& conn, const QString& school,
                                            const QString& document) {
    // There is no LIMIT, yet only one row comes back: rowOf stops at the first, so the lowest
    // sql_rowid wins when a document is repeated within the school.
    auto q = conn.Query(QStringLiteral("SELECT * FROM alumnos WHERE colegio = %1 AND codigo = %2 "
                                       "ORDER BY sql_rowid")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    return rowOf(*q);
}

std::optional<StudentRow> studentAnywhere(sql::Connection& conn, const QString& document) {
    // No school condition here, so the row found may belong to another school than the one being
    // edited.
    auto q = conn.Query(QStringLiteral("SELECT * FROM alumnos WHERE codigo = %1 ORDER BY sql_rowid")
                            .arg(CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    return rowOf(*q);
}

std::optional<SelectionLists> selectionLists(sql::Connection& conn, const QString& school) {
    const QString s = CLIPVALUE2SQL(school);
    SelectionLists l;
    // Each pair joins a member of l with the statement that fills it, so adding a simple list
    // takes one more pair. Document types and blood groups are common to all schools; occupations
    // and collectors are filtered by school.
    for (const auto& [list, statement] :
         {std::pair{&l.documentTypes,
                    QStringLiteral("SELECT codigo, nombre FROM tipodocu ORDER BY sql_rowid")},
          std::pair{
              &l.occupations,
              QStringLiteral("SELECT codigo, descri FROM ocupa WHERE colegio = %1 ORDER BY descri")
                  .arg(s)},
          std::pair{&l.bloodGroups,
                    QStringLiteral("SELECT codigo, descri FROM sangre ORDER BY descri")},
          std::pair{&l.collectors,
                    QStringLiteral(
                        "SELECT codigo, nombre FROM cobrador WHERE colegio = %1 ORDER BY nombre")
                        .arg(s)}}) {
        std::optional<SelectionList> read = readList(conn, statement);
        // One refused list discards the whole result, so the form never gets a mixture of filled
        // and missing lists.
        if (!read) return std::nullopt;
        *list = std::move(*read);
    }
    l.towns = {ListEntry{}};
    auto towns = conn.Query(QStringLiteral(
        "SELECT codigo, ciudad, provincia, departa, pais FROM locali ORDER BY ciudad"));
    if (!towns->ok()) return std::nullopt;
    for (; !towns->Eof(); towns->Skip()) {
        const QString code = base::trimRight(towns->text(u"codigo"));
        // The visible text shows the first four characters of the code: code "5000A", city "X" and
        // province "Y" give "X (5000) Y". The full code is kept as the entry's code, and the third
        // member holds province-department-country.
        l.towns.push_back({base::trim(towns->text(u"ciudad")) + QStringLiteral(" (") +
                               base::trim(base::left(code, 4)) + QStringLiteral(") ") +
                               base::trim(towns->text(u"provincia")),
                           code,
                           base::trim(towns->text(u"provincia")) + QLatin1Char('-') +
                               base::trim(towns->text(u"departa")) + QLatin1Char('-') +
                               base::trim(towns->text(u"pais"))});
    }
    l.categories = {ListEntry{}};
    auto cat = conn.Query(
        QStringLiteral(
            "SELECT codigo, descri, importe FROM catego WHERE colegio = %1 ORDER BY descri")
            .arg(s));
    if (!cat->ok()) return std::nullopt;
    for (; !cat->Eof(); cat->Skip()) {
        // The amount is used twice: padded on the left to six characters inside the visible text,
        // and unpadded as the third member. "50.00" gains one space, while "1250.00" already has
        // seven characters and stays whole.
        const QString amount = cat->number(u"importe").toString(2);
        l.categories.push_back({base::trimRight(cat->text(u"descri")) + QStringLiteral("-$ ") +
                                    amount.rightJustified(6),  // padded, never cut
                                base::trimRight(cat->text(u"codigo")), amount});
    }
    return l;
}

db::Rows<SchoolCourse> schoolCourses(sql::Connection& conn, const QString& school,
                                     const QString& course) {
    auto q =
        conn.Query(QStringLiteral("SELECT codigo, plan, contratu, actual FROM cursos "
                                  "WHERE colegio = %1 AND codigo = %2 ORDER BY codigo, sql_rowid")
                       .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(course)));
    if (!q->ok()) return std::nullopt;
    std::vector<SchoolCourse> rows;
    for (; !q->Eof(); q->Skip())
        rows.push_back(
            {q->text(u"codigo"), q->text(u"plan"), q->text(u"contratu"), q->logical(u"actual")});
    return rows;
}

std::optional<QList<int>> studentVaccines(sql::Connection& conn, const QString& school,
                                          const QString& document) {
    // The subquery counts the catalogue rows with a smaller identi. With identis 3, 7 and 9,
    // vaccine 7 has one below it, so posicion is 1 and the position becomes 2. This must follow
    // the same order as vaccineCatalogue, or the positions would point at other vaccines.
    auto q = conn.Query(
        QStringLiteral(
            "SELECT v.identi, (SELECT COUNT(*) FROM vacuna AS w WHERE w.identi < v.identi) "
            "AS posicion FROM vacalu AS a JOIN vacuna AS v ON v.identi = a.identi "
            "WHERE a.colegio = %1 AND a.codigo = %2 ORDER BY v.identi")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    QList<int> positions;
    for (; !q->Eof(); q->Skip()) {
        const int p = q->toInt(u"posicion") + 1;
        // The join gives a repeated row when either table holds an identi twice; each position is
        // kept once.
        if (!positions.contains(p)) positions << p;
    }
    return positions;
}

db::Rows<DocumentRow> studentDocuments(sql::Connection& conn, const QString& school,
                                       const QString& document) {
    auto q = conn.Query(
        QStringLiteral("SELECT documentacion, nombrearchivo, archivo, sql_rowid FROM documentacion "
                       "WHERE colegio = %1 AND codigo = %2 ORDER BY sql_rowid")
            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    std::vector<DocumentRow> rows;
    for (; !q->Eof(); q->Skip())
        rows.push_back({base::trimRight(q->text(u"documentacion")),
                        base::trimRight(q->text(u"nombrearchivo")), q->blob(u"archivo"),
                        q->toInt(u"sql_rowid")});
    // Keeps the result non-empty, so a caller that needs to know whether documents exist must look
    // at the row's content and not at the row count.
    if (rows.empty()) rows.push_back(DocumentRow{});
    return rows;
}

db::Rows<VaccineRow> vaccineCatalogue(sql::Connection& conn) {
    // sql_rowid settles the order of rows with equal identi, so the list comes out the same on
    // each read.
    auto q =
        conn.Query(QStringLiteral("SELECT identi, descri FROM vacuna ORDER BY identi, sql_rowid"));
    if (!q->ok()) return std::nullopt;
    std::vector<VaccineRow> rows;
    for (; !q->Eof(); q->Skip())
        rows.push_back({base::trimRight(q->text(u"identi")), base::trimRight(q->text(u"descri"))});
    return rows;
}

std::optional<QByteArray> studentPhoto(sql::Connection& conn, const QString& document) {
    auto q = conn.Query(QStringLiteral("SELECT fotografia FROM fotos WHERE codigo = %1 ORDER BY "
                                       "sql_rowid LIMIT 1")
                            .arg(CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    // An empty array means that no photo row exists; nullopt is kept for a refused read.
    if (q->Eof()) return QByteArray();
    return q->blob(u"fotografia");
}

}  // namespace students

namespace students {

std::optional<FileNumberHolder> fileNumberHolder(sql::Connection& conn, const QString& school,
                                                 QChar level, int fileNumber) {
    // SUBSTRING counts from 1, so position 10 is the character at index 9 of a QString. The level
    // is taken from the course key because the condition uses no separate level column.
    auto q =
        conn.Query(QStringLiteral("SELECT codigo, nombre FROM alumnos WHERE colegio = %1 AND "
                                  "SUBSTRING(clave, 10, 1) = %2 AND legajo = %3 ORDER BY sql_rowid")
                       .arg(db::CLIPVALUE2SQL(school), db::CLIPVALUE2SQL(QString(level)),
                            db::CLIPVALUE2SQL(fileNumber)));
    if (!q->ok()) return std::nullopt;
    if (q->Eof()) return FileNumberHolder{};
    return FileNumberHolder{q->text(u"codigo"), base::trim(q->text(u"nombre"))};
}

int studentColumnWidth(sql::Connection& conn, const QString& column) {
    return conn.textWidth(QStringLiteral("alumnos"), column);
}

}  // namespace students
