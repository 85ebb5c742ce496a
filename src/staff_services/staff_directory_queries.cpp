/*
 * Reads the directory, the card, the posts, the timetable and the school mails, each with one
 * SELECT whose rows a small lambda turns into a struct. The lambdas fetch by column name, so a
 * renamed column or alias must change in both places. The key positions used in the joins are the
 * ones postLines cuts in memory, and the sort orders decide what the screens show first.
 */
#include "staff_services/staff_directory_queries.h"

#include "base/text.h"
#include "db/rows.h"
#include "db/session.h"

namespace services {
// The left join keeps a teacher whose city code has no row in locali. Teachers with the same name
// are ordered by sql_rowid, so the list comes out the same each time.
db::Rows<StaffRow> staffDirectory(sql::Connection& conn) {
    return db::readRows<StaffRow>(
        conn,
        QStringLiteral("SELECT p.nombre, p.codigo, p.direccion, l.ciudad, p.te, p.celular, "
                       "p.email FROM personal p LEFT JOIN locali l ON l.codigo = p.cod_ciu "
                       "ORDER BY p.nombre, p.sql_rowid"),
        [](const sql::QueryResult& q) {
            // The values follow the field order of StaffRow; the fields are all QString, so a
            // swapped pair would still compile.
            return StaffRow{q.text(u"nombre"), q.text(u"codigo"), q.text(u"direccion"),
                            q.text(u"ciudad"), q.text(u"te"),     q.text(u"celular"),
                            q.text(u"email")};
        });
}

db::FirstRow<StaffCard> staffCard(sql::Connection& conn, const QString& document) {
    const db::Rows<StaffCard> rows = db::readRows<StaffCard>(
        conn,
        QStringLiteral("SELECT p.codigo, p.nombre, p.direccion, p.te, p.sexo, p.email, "
                       "l.ciudad FROM personal p LEFT JOIN locali l ON l.codigo = p.cod_ciu "
                       "WHERE p.codigo = %1 LIMIT 1")
            .arg(db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            return StaffCard{q.text(u"codigo"), q.text(u"nombre"), q.text(u"direccion"),
                             q.text(u"te"),     q.text(u"sexo"),   q.text(u"email"),
                             q.text(u"ciudad")};
        });
    return db::firstOf(rows);
}

// Splits the post's key in SQL, where SUBSTRING counts from 1: a key starting "1101" looks for
// decual "1" and codigo "101", and character 17 is the level. The left joins keep a post whose
// subject or level has no row. Both tables have a nombre, hence the aliases materia and nivel.
db::Rows<PostRow> teacherPosts(sql::Connection& conn, const QString& document) {
    // The level table of every school is joined on the post's school and course level, so the
    // card needs one statement whatever the number of schools.
    return db::readRows<PostRow>(
        conn,
        QStringLiteral(
            "SELECT c.colegio, c.clave, c.horas, m.nombre AS materia, n.nomabrevia, "
            "n.nombre AS nivel FROM cargos c "
            "LEFT JOIN materias m ON m.colegio = c.colegio AND m.decual = SUBSTRING(c.clave, 1, 1) "
            "AND m.codigo = SUBSTRING(c.clave, 2, 3) "
            "LEFT JOIN niveles n ON n.colegio = c.colegio AND n.codigo = SUBSTRING(c.clave, 17, 1) "
            "WHERE c.codigo = %1 "
            "ORDER BY c.colegio, SUBSTRING(c.clave, 8, 12), m.nombre, c.sql_rowid")
            .arg(db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            PostRow r;
            r.school = q.text(u"colegio");
            // Restores the full width when trailing blanks are missing, because postLines compares
            // the twelve characters from position 8 to the end of the key.
            r.key = base::padRight(q.text(u"clave"), 19);
            r.hours = int(q.number(u"horas").toInt());
            r.subjectName = q.text(u"materia");
            r.schoolShort = q.text(u"nomabrevia");
            r.levelName = q.text(u"nivel");
            return r;
        });
}

// The order by day within course and subject matters to the card: postLines appends the rows as
// they come, so it is also the order of the lines in the timetable text.
db::Rows<TimetableRow> teacherTimetable(sql::Connection& conn, const QString& document, int year) {
    return db::readRows<TimetableRow>(
        conn,
        QStringLiteral("SELECT dia, curso, materia, hora, hora_h FROM hs_profe "
                       "WHERE c_lectivo = %1 AND codigo = %2 "
                       "ORDER BY curso, materia, dia, sql_rowid")
            .arg(db::CLIPVALUE2SQL(year), db::CLIPVALUE2SQL(base::trimRight(document))),
        [](const sql::QueryResult& q) {
            return TimetableRow{int(q.number(u"dia").toInt()), q.text(u"curso"), q.text(u"materia"),
                                q.text(u"hora"), q.text(u"hora_h")};
        });
}

db::Rows<SchoolMailRow> schoolMails(sql::Connection& conn) {
    return db::readRows<SchoolMailRow>(
        conn,
        QStringLiteral("SELECT colegio, email, ini, pri, med, ter FROM parametros "
                       "ORDER BY colegio, sql_rowid"),
        [](const sql::QueryResult& q) {
            // The four flags become one text while reading, so the screen has a single level
            // column to show.
            return SchoolMailRow{
                q.text(u"colegio"), q.text(u"email"),
                mailLevelsText(db::storedFlag(q, u"ini"), db::storedFlag(q, u"pri"),
                               db::storedFlag(q, u"med"), db::storedFlag(q, u"ter"))};
        });
}

}  // namespace services
