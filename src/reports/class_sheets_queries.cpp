/*
 * Reads from the server the three lists a blank class sheet is filled from: the students, the
 * subject's grade rows and the teacher's hours. The functions share no state and can be called in
 * any order; each builds one SELECT and hands it to recordsAs with a small function that turns a
 * record into its struct. An empty list means that nothing matched, while an empty optional means
 * that the read failed, so callers must tell the two apart.
 */
#include "reports/class_sheets_queries.h"

#include "base/text.h"
#include "reports/report_queries.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

using detail::recordsAs;

namespace {

using db::CLIPVALUE2SQL;
using db::textLiteral;

}  // namespace

std::optional<QList<ClassStudent>> readCourseStudents(sql::Connection& conn, const QString& school,
                                                      const QString& courseCode) {
    // The multi-argument arg fills all markers in one pass, so a "%2" inside a school code is not
    // expanded again.
    return recordsAs<ClassStudent>(
        conn,
        u"SELECT codigo, nombre, sexo FROM alumnos WHERE colegio = %1 AND "
        u"clave = %2 AND borra = 0 AND substr(cursado, 3, 1) = ' ' "
        u"ORDER BY codigo"_s.arg(textLiteral(school), textLiteral(courseCode)),
        [](const reg::Record& r) {
            return ClassStudent{r.text(u"codigo"_s), r.text(u"nombre"_s), r.text(u"sexo"_s)};
        });
}

// The course code is cut into three parts that sit elsewhere in curso: "03ABC1234" is matched as
// "03" at characters 5-6, "ABC" at 16-18 and "1234" at 7-10.
std::optional<QList<SubjectGradeRow>> readSubjectGradeRows(sql::Connection& conn,
                                                           const QString& school, int year,
                                                           QChar level, const QString& courseCode,
                                                           const QString& subjectKey) {
    // The table and its columns are fixed by the level, never taken from data.
    const QString columns = level == u'M' ? u"codigo, areaomodu"_s : u"codigo"_s;
    // Any level other than P or M reads terciari.
    const QString table = level == u'P'   ? u"primario"_s
                          : level == u'M' ? u"medio"_s
                                          : u"terciari"_s;
    return recordsAs<SubjectGradeRow>(
        conn,
        u"SELECT %1 FROM %2 WHERE colegio = %3 AND substring(curso, 5, 2) = %4 AND "
        u"substring(curso, 16, 3) = %5 AND substring(curso, 7, 4) = %6 AND "
        u"materia = %7 AND c_lectivo = %8"_s.arg(columns, table, textLiteral(school),
                                                 textLiteral(base::substr(courseCode, 1, 2)),
                                                 textLiteral(base::substr(courseCode, 3, 3)),
                                                 textLiteral(base::substr(courseCode, 6, 4)),
                                                 textLiteral(subjectKey), CLIPVALUE2SQL(year)),
        [level](const reg::Record& r) {
            // areaomodu is in the SELECT at level M alone, so it must not be asked of the record
            // at other levels.
            return SubjectGradeRow{r.text(u"codigo"_s),
                                   level == u'M' ? r.text(u"areaomodu"_s) : QString()};
        });
}

std::optional<QList<TimetableRow>> readTimetable(sql::Connection& conn, const QString& school,
                                                 int year, const QString& courseCode,
                                                 const QString& subjectKey,
                                                 const QString& teacher) {
    // Here codigo holds the teacher's code, not a student's as in the queries above.
    return recordsAs<TimetableRow>(
        conn,
        u"SELECT dia, hora, hora_h FROM hs_profe WHERE colegio = %1 AND "
        u"c_lectivo = %2 AND curso = %3 AND materia = %4 AND codigo = %5 "
        u"ORDER BY dia, hora, hora_h"_s.arg(textLiteral(school), CLIPVALUE2SQL(year),
                                            textLiteral(courseCode), textLiteral(subjectKey),
                                            textLiteral(teacher)),
        [](const reg::Record& r) {
            return TimetableRow{r.toInt(u"dia"_s), r.text(u"hora"_s), r.text(u"hora_h"_s)};
        });
}

}  // namespace reports
