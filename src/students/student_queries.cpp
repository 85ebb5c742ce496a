/*
 * Reads the courses, level data and students behind the lists, and leaves the choice of the
 * deciding event and the wording to the functions of student_lists.h. A levelRow result comes
 * first, because its school, order and first day steer the student and event reads. courseStudents
 * fetches the events of a whole course at once and groups them by document, while the
 * leavingEventDate and RETORBORA overloads here serve a single student. A refused read gives
 * nullopt, which callers must keep apart from an empty result.
 */
#include "students/student_queries.h"

#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

#include <QHash>

namespace students {

namespace {

using db::CLIPVALUE2SQL;

// The events of a query over novealu (codigo, fecha, tipo, libre) by student document.
QHash<QString, QList<keys::StudentEventRow>> eventsByStudent(sql::QueryResult& q) {
    // Each student's events keep the order in which the query delivers them. The key is the
    // trimmed document, so a lookup has to trim its document too, or padding would make it miss.
    QHash<QString, QList<keys::StudentEventRow>> events;
    for (; !q.Eof(); q.Skip()) {
        const QString tipo = q.text(u"tipo");
        events[base::trim(q.text(u"codigo"))] << keys::StudentEventRow{
            q.date(u"fecha"), tipo.isEmpty() ? QChar(u' ') : tipo[0], q.logical(u"libre")};
    }
    return events;
}

}  // namespace

std::optional<std::vector<PreceptorCourseRow>> preceptorCourses(sql::Connection& conn,
                                                                const QString& teacher) {
    // The LEFT JOIN keeps a course whose school has no parametros row; its name and town then come
    // out without a value. Character 10 of the course key is compared with the level letters, and
    // the school kAllLevelsSchool skips that test. The values go into one arg call, so a percent
    // sign inside one of them is not taken for another placeholder.
    auto q = conn.Query(
        QStringLiteral(
            "SELECT c.curso, c.colegio, p.colegio AS nombre, p.ciudad, p.c_lectivo, "
            "p.mes_i_coop, p.mes_f_coop FROM c_prece AS c "
            "LEFT JOIN parametros AS p ON p.codigo = c.colegio "
            "WHERE c.codigo = %1 AND (SUBSTRING(c.curso, 10, 1) IN ('I', 'P') OR c.colegio = %2) "
            "ORDER BY c.sql_rowid, p.sql_rowid")
            .arg(CLIPVALUE2SQL(teacher), CLIPVALUE2SQL(kAllLevelsSchool)));
    if (!q->ok()) return std::nullopt;
    std::vector<PreceptorCourseRow> rows;
    for (; !q->Eof(); q->Skip()) {
        PreceptorCourseRow r;
        r.course = q->text(u"curso");
        r.school = q->text(u"colegio");
        r.schoolName = q->text(u"nombre");
        // A name of blanks only becomes truly empty, the same as for a school without parameters.
        if (base::isBlank(r.schoolName)) r.schoolName.clear();
        r.label = preceptorCourseLabel(r.course);
        r.town = q->text(u"ciudad");
        r.year = q->toInt(u"c_lectivo");
        r.firstFeeMonth = q->toInt(u"mes_i_coop");
        r.lastFeeMonth = q->toInt(u"mes_f_coop");
        rows.push_back(std::move(r));
    }
    return rows;
}

std::optional<LevelRow> levelRow(sql::Connection& conn, const QString& school, QChar level) {
    auto q = conn.Query(QStringLiteral("SELECT colegio, orden, inicio FROM niveles "
                                       "WHERE colegio = %1 AND codigo = %2 ORDER BY sql_rowid")
                            .arg(CLIPVALUE2SQL(school), CLIPVALUE2SQL(QString(level))));
    if (!q->ok()) return std::nullopt;
    LevelRow row;
    // Set before the row count is checked: a school without this level still returns a usable row,
    // with the requested school, `found` false and an empty first day. courseStudents can run with
    // it. If several rows match, the one with the lowest sql_rowid is used.
    row.school = school;
    if (q->LastRec() == 0) return row;
    row.found = true;
    row.school = q->text(u"colegio");
    const QString orden = q->text(u"orden");
    row.orden = orden.isEmpty() ? QChar(u' ') : orden[0];
    row.start = q->date(u"inicio");
    return row;
}

std::optional<std::vector<StudentRecord>> courseStudents(sql::Connection& conn,
                                                         const LevelRow& level,
                                                         const QString& course) {
    const QString school = CLIPVALUE2SQL(level.school);
    const QString key = CLIPVALUE2SQL(course);
    // The events of the course's students, in one read.
    auto read = conn.Query(
        QStringLiteral("SELECT n.codigo, n.fecha, n.tipo, n.libre FROM novealu AS n "
                       "JOIN alumnos AS a ON a.colegio = n.colegio AND a.codigo = n.codigo "
                       "WHERE n.colegio = %1 AND a.clave = %2 AND a.cursado LIKE '0%' "
                       "ORDER BY n.codigo, n.fecha, n.sql_rowid")
            .arg(school, key));
    if (!read->ok()) return std::nullopt;
    // The events are grouped before the students are read, so the loop below needs no query per
    // student. The join applies the same course and cursado conditions as the student query.
    const auto events = eventsByStudent(*read);

    // The third argument is a piece of SQL, the sort expression for the level's order, so it is
    // not passed through CLIPVALUE2SQL like the two values. The final sql_rowid settles ties,
    // which keeps the order the same from one reload to the next.
    auto q = conn.Query(
        QStringLiteral("SELECT codigo, nombre, num_mat, legajo, fechanaci, fecing, clave, "
                       "cursado, borra, sql_rowid FROM alumnos "
                       "WHERE colegio = %1 AND clave = %2 AND cursado LIKE '0%' ORDER BY %3, "
                       "sql_rowid")
            .arg(school, key, keys::studentOrderBy(level.orden)));
    if (!q->ok()) return std::nullopt;
    std::vector<StudentRecord> rows;
    for (; !q->Eof(); q->Skip()) {
        StudentRecord s;
        s.document = q->text(u"codigo");
        s.name = q->text(u"nombre");
        s.registration = q->text(u"num_mat");
        s.fileNumber = q->toInt(u"legajo");
        s.birthDate = q->date(u"fechanaci");
        s.entryDate = q->date(u"fecing");
        s.course = q->text(u"clave");
        s.cursado = q->text(u"cursado");
        s.borra = q->toInt(u"borra");
        s.rowId = q->number(u"sql_rowid").toInt();
        // Only an enrolled student with an exit state gets a date. A student without events finds
        // an empty list in the hash, and leftOn stays empty.
        if (needsLeavingEvent(s.cursado))
            s.leftOn = leavingEventDate(events.value(base::trim(s.document)), level.start);
        rows.push_back(std::move(s));
    }
    return rows;
}

std::optional<QDate> leavingEventDate(sql::Connection& conn, const LevelRow& level,
                                      const QString& document) {
    auto q = conn.Query(QStringLiteral("SELECT codigo, fecha, tipo, libre FROM novealu "
                                       "WHERE colegio = %1 AND codigo = %2 "
                                       "ORDER BY fecha, sql_rowid")
                            .arg(CLIPVALUE2SQL(level.school), CLIPVALUE2SQL(document)));
    if (!q->ok()) return std::nullopt;
    // Calls the overload that takes a list and a date, which does the filtering. The hash holds at
    // most this one student, and a missing entry gives the empty date.
    return leavingEventDate(eventsByStudent(*q).value(base::trim(document)), level.start);
}

std::optional<QString> RETORBORA(sql::Connection& conn, const QString& document,
                                 const QString& cursado, const LevelRow& level, StateMode mode,
                                 int year) {
    QDate leftOn;
    // Previous-year mode, and a student still attending, need no read and so cannot fail here.
    if (mode == StateMode::CurrentYear && needsLeavingEvent(cursado)) {
        const std::optional<QDate> read = leavingEventDate(conn, level, document);
        if (!read) return std::nullopt;
        leftOn = *read;
    }
    // The argument types select the text-building overload of student_lists.h, not this function
    // again.
    return RETORBORA(cursado, mode, year, leftOn);
}

}  // namespace students
