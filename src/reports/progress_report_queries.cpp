/*
 * Fills a ProgressReportData through a series of SELECTs on one connection. Localities and the
 * school's titles come first, then the alumnos rows of the document, whose codes narrow the later
 * queries on areas, observations and absences. Those results cover all the students found, and a
 * final loop deals them out in memory by comparing codes. A refused statement ends the read with
 * nullopt, so the caller doesn't get a partly filled report.
 */
#include "reports/progress_report_queries.h"

#include "base/text.h"
#include "reports/report_queries.h"

#include <QHash>

namespace reports {

using namespace Qt::Literals::StringLiterals;

using detail::records;

namespace {

using db::textLiteral;

// Line breaks (stored as CR LF or as the four characters \r\n) read as blanks.
QString oneLine(QString s) {
    // Only the pair is matched: a lone CR or LF stays in the text.
    s.replace(u"\r\n"_s, u" "_s);
    s.replace(u"\\r\\n"_s, u" "_s);
    return s;
}

}  // namespace

std::optional<ProgressReportData> readProgressReport(sql::Connection& conn, const QString& school,
                                                     int year, const reg::Record& niveles,
                                                     const QString& document) {
    ProgressReportData data;
    data.year = year;
    data.schoolName = niveles.text(u"nomcolegio"_s);
    data.schoolAddress = niveles.text(u"direcole"_s);
    data.schoolDomicile = niveles.text(u"sft_domic"_s);
    data.yearEnd = niveles.date(u"final"_s);
    const QDate stage1End = niveles.date(u"fin_1"_s);

    const auto localities = records(
        conn, u"SELECT codigo, ciudad, provincia, pais, departa FROM locali ORDER BY codigo"_s);
    if (!localities) return std::nullopt;
    QHash<QString, ReportPlace> places;
    // Keys are trimmed here and at each lookup, so blank padding can't hide a locality. If two
    // rows trim to the same key, the later one replaces the earlier.
    for (const reg::Record& r : *localities)
        places.insert(base::trim(r.text(u"codigo"_s)), {r.text(u"ciudad"_s), r.text(u"provincia"_s),
                                                        r.text(u"pais"_s), r.text(u"departa"_s)});
    const auto params =
        records(conn,
                u"SELECT tit1, tit2, tit3, tit4, ciudad FROM parametros WHERE codigo = %1 "
                u"ORDER BY sql_rowid LIMIT 1"_s.arg(textLiteral(school)));
    if (!params) return std::nullopt;
    // Without a parametros row the titles and the school's place stay empty and the read goes on.
    if (!params->isEmpty()) {
        const reg::Record& p = params->first();
        data.titles = {p.text(u"tit1"_s), p.text(u"tit2"_s), p.text(u"tit3"_s), p.text(u"tit4"_s)};
        data.schoolPlace = places.value(base::trim(p.text(u"ciudad"_s)));
    }

    const auto students =
        records(conn,
                u"SELECT tido, sexo, codigo, sft_nombr, sft_apell, cod_ciu_na, fechanaci, clave, "
                u"direccion, num_mat FROM alumnos WHERE colegio = %1 AND codigo = %2 "
                u"ORDER BY sql_rowid"_s.arg(textLiteral(school), textLiteral(document)));
    if (!students) return std::nullopt;
    // An empty student list is a valid result, unlike nullopt. Returning here also ensures that
    // the IN (...) lists below hold at least one code.
    if (students->isEmpty()) return data;
    QStringList codes;
    for (const reg::Record& r : *students) {
        // Two alumnos rows with the same codigo put it in the list once, but still yield two
        // students in the loop below.
        const QString c = textLiteral(r.text(u"codigo"_s));
        if (!codes.contains(c)) codes << c;
    }
    const QString list = codes.join(u", "_s);

    const auto subjectRows =
        records(conn,
                u"SELECT decual, codigo, area, adicional FROM materias "
                u"WHERE colegio = %1 ORDER BY decual, codigo"_s.arg(textLiteral(school)));
    if (!subjectRows) return std::nullopt;
    QHash<QString, reg::Record> subjects;
    // The key is decual padded to one character plus codigo padded to three: "I" and "5" give "I5"
    // and two blanks. The lookup pads materia to the same four characters. For a duplicate key the
    // last row read stays.
    for (const reg::Record& m : *subjectRows)
        subjects.insert(
            base::padRight(m.text(u"decual"_s), 1) + base::padRight(m.text(u"codigo"_s), 3), m);
    // One arg call inserts all the values, since chained calls would also replace a %2 occurring
    // inside a text already inserted. Ordering by posicion within codigo fixes the order of each
    // student's areas.
    const auto areas = records(
        conn,
        u"SELECT codigo, materia, a_1, a_2 FROM inicial WHERE colegio = %1 AND codigo IN (%2) "
        u"AND c_lectivo = %3 ORDER BY codigo, posicion"_s.arg(textLiteral(school), list,
                                                              QString::number(year)));
    if (!areas) return std::nullopt;
    const auto observations =
        records(conn,
                u"SELECT codigo, obs_1, obs_2 FROM inicobs WHERE colegio = %1 AND codigo IN "
                u"(%2) ORDER BY codigo"_s.arg(textLiteral(school), list));
    if (!observations) return std::nullopt;
    // The lower bound has the year in four digits: 2024 gives '2024-01-01'.
    const auto absences =
        records(conn,
                u"SELECT codigo, fecha, justifica, cantidad FROM ausentes WHERE colegio = %1 AND "
                u"codigo IN (%2) AND fecha >= %3 ORDER BY codigo"_s.arg(
                    textLiteral(school), list,
                    textLiteral(u"%1-01-01"_s.arg(year, 4, 10, QLatin1Char('0')))));
    if (!absences) return std::nullopt;

    for (const reg::Record& r : *students) {
        ReportStudent s;
        s.docType = r.text(u"tido"_s);
        s.sex = base::trim(r.text(u"sexo"_s));
        s.code = r.text(u"codigo"_s);
        s.firstNames = r.text(u"sft_nombr"_s);
        s.surnames = r.text(u"sft_apell"_s);
        s.birthPlaceCode = base::trim(r.text(u"cod_ciu_na"_s));
        s.birth = r.date(u"fechanaci"_s);
        s.course = r.text(u"clave"_s);
        s.address = r.text(u"direccion"_s);
        s.enrolment = r.text(u"num_mat"_s);
        s.birthPlace = places.value(s.birthPlaceCode);
        for (const reg::Record& a : *areas) {
            if (a.text(u"codigo"_s) != s.code) continue;
            // A materia missing from subjects gives an empty Record; the area is still added with
            // its narratives.
            const reg::Record m = subjects.value(base::padRight(a.text(u"materia"_s), 4));
            s.areas << ReportArea{reg::SACACAMPO(m.toInt(u"area"_s)),
                                  base::trim(oneLine(m.text(u"adicional"_s))),
                                  oneLine(a.text(u"a_1"_s)), oneLine(a.text(u"a_2"_s))};
        }
        for (const reg::Record& o : *observations) {
            if (o.text(u"codigo"_s) != s.code) continue;
            s.observations1 = base::trim(oneLine(o.text(u"obs_1"_s)));
            s.observations2 = base::trim(oneLine(o.text(u"obs_2"_s)));
            break;
        }
        QList<ReportAbsence> rows;
        for (const reg::Record& a : *absences)
            if (a.text(u"codigo"_s) == s.code)
                rows << ReportAbsence{a.date(u"fecha"_s), a.logical(u"justifica"_s),
                                      a.number(u"cantidad"_s)};
        s.absences = countStageAbsences(rows, stage1End);
        data.students << s;
    }
    return data;
}

}  // namespace reports
