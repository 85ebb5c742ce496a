/*
 * Builds and runs the SELECTs behind a teacher's exam boards. The first read returns board rows as
 * an open cursor; the caller walks it for school codes and row ids, which then feed the name maps
 * and the grouped registration counts. The counts and the student list share one condition
 * template, filled with board columns in the first and with literals in the second, so a change to
 * it alters both. The map and list reads turn a failed query into nullopt, while the cursor's
 * caller must test ok() itself.
 */
#include "exams/exam_board_queries.h"

#include "base/text.h"
#include "db/session.h"
#include "exams/exam_boards.h"

namespace exams {
namespace {

// The order of the registrations' course key: year at 5, plan at 7, division, shift and
// modality at 16; the board's course key holds them at 1, 6 and 3. A blank part of the board
// (a NULL literal) matches nothing, in the grouped join as in the statement of one board.
const QString kRegistrationsOfBoard = QStringLiteral(
    "e.colegio = %1 AND e.turnoex = %2 "
    "AND substring(e.curso,5,2) = %3 AND substring(e.curso,16,3) = %4 "
    "AND substring(e.curso,7,4) = %5 "
    "AND e.materia = %6 AND e.condicion = %7 "
    "AND e.nroacta <> 9999 AND e.denacta <> 99");

}  // namespace

namespace {

// The same quoted document fills the four %1 markers. The parentheses matter because callers
// append AND conditions: without them, the published flag and the dates would bind to the last OR
// term alone.
QString teacherSits(const QString& document) {
    return QStringLiteral("(doc_1 = %1 OR doc_2 = %1 OR doc_3 = %1 OR suplente = %1)")
        .arg(db::CLIPVALUE2SQL(document));
}

// The boards of the coming days, between two date expressions.
QString comingBoards(const QString& document, const QString& from, const QString& to) {
    // The three-argument arg fills the markers in one pass, so a percent sign and digit inside the
    // document are not taken for a marker. The two dates go in as they come and must already be
    // SQL expressions. Both ends are included.
    return QStringLiteral(
               "SELECT * FROM horario_examen WHERE %1 AND informado = '1' "
               "AND fecha >= %2 AND fecha <= %3 "
               "ORDER BY fecha, hora, curso")
        .arg(teacherSits(document), from, to);
}

}  // namespace

std::unique_ptr<sql::QueryResult> teacherBoards(sql::Connection& conn, const QString& document,
                                                BoardWindow window, int year, const QDate& today,
                                                int days) {
    // Only this branch uses the year; the other one uses today and days instead and does not test
    // c_lectivo, so its window can run past New Year.
    if (window == BoardWindow::SchoolYear) {
        return conn.Query(QStringLiteral("SELECT * FROM horario_examen WHERE %1 AND informado = "
                                         "'1' AND c_lectivo = %2 "
                                         "ORDER BY turnoex, fecha, hora, curso")
                              .arg(teacherSits(document), db::CLIPVALUE2SQL(year)));
    }
    // With today at 20 November 2024 and 45 days, the last date included is 4 January 2025.
    return conn.Query(
        comingBoards(document, db::CLIPVALUE2SQL(today), db::CLIPVALUE2SQL(today.addDays(days))));
}

QString comingBoardsStatement(const QString& document, int days) {
    return comingBoards(document, QStringLiteral("CURDATE()"),
                        QStringLiteral("CURDATE() + INTERVAL %1 DAY").arg(db::CLIPVALUE2SQL(days)));
}

std::optional<QHash<QString, QString>> schoolNames(sql::Connection& conn,
                                                   const QStringList& schools) {
    QHash<QString, QString> names;
    auto q = conn.Query(
        QStringLiteral("SELECT codigo,colegio FROM parametros WHERE codigo IN (%1) ORDER BY codigo")
            .arg(db::inList(schools)));
    if (!q->ok()) return std::nullopt;
    for (q->GoTop(); !q->Eof(); q->Skip()) {
        const QString code = base::trim(q->text(u"codigo"));
        // QHash::insert would overwrite, so the test keeps the first row when a code repeats after
        // trimming.
        if (!names.contains(code)) names.insert(code, q->text(u"colegio"));
    }
    return names;
}

std::optional<QHash<QString, QString>> subjectNames(sql::Connection& conn,
                                                    const QStringList& schools) {
    QHash<QString, QString> names;
    // The school is part of the key because the same subject code can occur in several schools.
    // Callers must build the same key, trimmed school first.
    auto q = conn.Query(QStringLiteral("SELECT nombre,CONCAT(colegio,codigo) AS mat FROM materias "
                                       "WHERE colegio IN (%1) AND decual = 'L'")
                            .arg(db::inList(schools)));
    if (!q->ok()) return std::nullopt;
    for (q->GoTop(); !q->Eof(); q->Skip()) {
        const QString key = base::trim(q->text(u"mat"));
        if (!names.contains(key)) names.insert(key, q->text(u"nombre"));
    }
    return names;
}

std::optional<QHash<int, BoardRegistrations>> registrationsByBoard(sql::Connection& conn,
                                                                   const QList<int>& boardIds) {
    QHash<int, BoardRegistrations> counts;
    // An empty IN list is not valid SQL, so no boards means an empty map without a query.
    if (boardIds.isEmpty()) return counts;
    // The seven values follow the template's markers: school, period, year, division with shift,
    // the four characters from 6, subject, condition. NULLIF turns a blank into NULL, and an
    // equality with NULL is never true. A NULL period is compared as 0 instead.
    const QString joined = kRegistrationsOfBoard.arg(
        QStringLiteral("NULLIF(h.colegio,'')"), QStringLiteral("COALESCE(h.turnoex,0)"),
        QStringLiteral("NULLIF(substring(h.curso,1,2),'')"),
        QStringLiteral("NULLIF(substring(h.curso,3,3),'')"),
        QStringLiteral("NULLIF(substring(h.curso,6,4),'')"), QStringLiteral("NULLIF(h.materia,'')"),
        QStringLiteral("NULLIF(h.condicion,'')"));
    // The inner join yields one group per board with at least one match. MIN picks a single course
    // key from the group, as the matching keys can differ in the positions the template does not
    // compare.
    auto q = conn.Query(QStringLiteral("SELECT h.sql_rowid AS mesa, count(*) AS prendir, "
                                       "MIN(e.curso) AS curso "
                                       "FROM horario_examen AS h JOIN examenes AS e ON %1 "
                                       "WHERE h.sql_rowid IN (%2) GROUP BY h.sql_rowid")
                            .arg(joined, db::idInList(boardIds)));
    if (!q->ok()) return std::nullopt;
    for (q->GoTop(); !q->Eof(); q->Skip())
        counts.insert(q->toInt(u"mesa"), {q->toInt(u"prendir"), q->text(u"curso")});
    return counts;
}

std::optional<QList<QList<base::Value>>> boardStudents(sql::Connection& conn,
                                                       const BoardLine& board) {
    const QString& c = board.boardCourse;
    // The markers take the same order and the same slices of the board's course as in
    // registrationsByBoard, so the list shows the registrations counted there.
    const QString where = kRegistrationsOfBoard.arg(
        db::CLIPVALUE2SQL(board.school), db::CLIPVALUE2SQL(board.periodNumber),
        db::CLIPVALUE2SQL(base::substr(c, 1, 2)), db::CLIPVALUE2SQL(base::substr(c, 3, 3)),
        db::CLIPVALUE2SQL(base::substr(c, 6, 4)), db::CLIPVALUE2SQL(board.subjectKey),
        db::CLIPVALUE2SQL(board.condition));
    // The left join keeps a registration whose student has no row in alumnos; the name is then
    // NULL. Readers address the cells by this column order.
    auto q = conn.Query(QStringLiteral("SELECT e.codigo,a.nombre,e.nropermiso,e.condicion "
                                       "FROM examenes AS e LEFT JOIN alumnos AS a "
                                       "ON a.colegio = e.colegio AND a.codigo = e.codigo "
                                       "WHERE %1 ORDER BY nombre")
                            .arg(where));
    if (!q->ok()) return std::nullopt;
    return q->FillArray();
}

}  // namespace exams
