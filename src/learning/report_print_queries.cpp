/*
 * Gathers what one student's report needs from the database into a single PrintedReport, then
 * draws it and hands it to the preview. Reading comes first and runs in a fixed order: the
 * school's settings can change the report kind, the student's course key picks the grade table,
 * and both shape the later queries. A failed query or a refused picture abandons the whole report,
 * while a missing row mostly leaves its fields at their defaults. PRINFORME starts the run and
 * draws nothing unless report rows were found.
 */
#include "learning/report_print_queries.h"

#include "app/app.h"
#include "app/support_files.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/messages.h"
#include "platform/print/print.h"
#include "platform/sql/connection.h"

#include <QRegularExpression>

namespace learning {

using db::CLIPVALUE2SQL;
using namespace Qt::Literals::StringLiterals;

namespace {

QString gradeTable(QChar level) {
    switch (level.unicode()) {
        case u'I':
            return u"inicial"_s;
        case u'P':
            return u"primario"_s;
        case u'M':
            return u"medio"_s;
        default:
            return u"terciari"_s;
    }
}

// The tenth character of the course key. A shorter key gives a space, which gradeTable sends to
// its default table and which never counts as level M.
QChar courseLevel(const QString& courseKey) {
    return courseKey.size() >= 10 ? courseKey.at(9) : QChar(u' ');
}

}  // namespace

// Two kinds of "no picture" are kept apart: nullopt for a refused file, which makes
// readPrintedReport give up, and a null image for a missing or undecodable one, which still
// prints.
std::optional<QImage> storedPicture(sql::Connection& conn, const QString& name) {
    const app::StoredFile file = app::storedFile(conn, name);
    if (file.refused) return std::nullopt;
    // No row, or a row short of its bytes: the printout goes without the picture.
    if (!file.bytes || file.bytes->isEmpty()) return QImage();
    return QImage::fromData(*file.bytes);
}

// School "0085" with level P gives "0085_P.BMP". An empty result means no name can be built, and
// the caller then skips the lookup.
QString levelPictureName(const QString& school, QChar level) {
    static const QRegularExpression code(u"^[0-9]{4}$"_s);
    if (!code.match(school).hasMatch() || !level.isLetter() || level.unicode() > 127) return {};
    return school + u'_' + level + u".BMP"_s;
}

// Returns nullopt when a query fails or a picture is refused. An unknown student still gives a
// report, but with no rows, so callers must check rows as well.
std::optional<PrintedReport> readPrintedReport(sql::Connection& conn, const QString& school,
                                               int year, QChar level, PrintKind kind,
                                               const QString& document) {
    PrintedReport rep;
    rep.school = school;
    rep.year = year;
    rep.level = level;
    rep.kind = kind;
    const QString sch = CLIPVALUE2SQL(school), doc = CLIPVALUE2SQL(document),
                  yr = QString::number(year);

    auto params = conn.Query(
        u"SELECT privado, libreta_completa FROM parametros WHERE codigo = %1 "
        u"ORDER BY sql_rowid LIMIT 1"_s.arg(sch));
    if (!params->ok()) return std::nullopt;
    if (!params->Eof()) {
        rep.privateSchool = params->logical(u"privado");
        // The school's setting can turn a stage report into a booklet, never the reverse. It has
        // to be applied before the text filter below is chosen from rep.kind.
        if (params->logical(u"libreta_completa")) rep.kind = PrintKind::Booklet;
    }
    auto st = conn.Query(
        u"SELECT tido, sexo, codigo, codigo_ppal, sft_nombr, sft_apell, clave "
        u"FROM alumnos WHERE colegio = %1 AND codigo = %2 ORDER BY sql_rowid "
        u"LIMIT 1"_s.arg(sch, doc));
    if (!st->ok()) return std::nullopt;
    if (st->Eof()) return rep;
    PrintStudent& s = rep.student;
    s.docType = st->text(u"tido");
    s.sex = base::trim(st->text(u"sexo"));
    s.code = st->text(u"codigo");
    s.mainCode = st->text(u"codigo_ppal");
    s.firstNames = st->text(u"sft_nombr");
    s.surnames = st->text(u"sft_apell");
    s.courseKey = st->text(u"clave");

    auto lv = conn.Query(
        u"SELECT nomcolegio, direcole, director, fin_1, fin_2, fin_3, fin_4, "
        u"firma_director FROM niveles WHERE colegio = %1 AND codigo = %2 "
        u"ORDER BY sql_rowid LIMIT 1"_s.arg(sch, CLIPVALUE2SQL(QString(level))));
    if (!lv->ok()) return std::nullopt;
    if (!lv->Eof()) {
        rep.schoolName = lv->text(u"nomcolegio");
        rep.schoolAddress = lv->text(u"direcole");
        rep.director = lv->text(u"director");
        for (int b = 0; b < 4; ++b) rep.bimesterEnds[b] = lv->date(u"fin_%1"_s.arg(b + 1));
        const QByteArray sig = lv->blob(u"firma_director");
        if (!sig.isEmpty()) rep.signature = QImage::fromData(sig);
    }

    // A stage report takes rows with a first text; a booklet takes rows with any of the first
    // three. A row holding only t_4 is selected by neither.
    const QString textsFilter = rep.kind == PrintKind::Stage
                                    ? u"t_1 IS NOT NULL"_s
                                    : u"(t_1 IS NOT NULL OR t_2 IS NOT NULL OR t_3 IS NOT NULL)"_s;
    auto rows = conn.Query(
        u"SELECT materia, t_1, t_2, t_3, t_4 FROM informe_pedagogico WHERE "
        u"colegio = %1 AND codigo = %2 AND c_lectivo = %3 AND %4 "
        u"ORDER BY posicion, sql_rowid"_s.arg(sch, doc, yr, textsFilter));
    if (!rows->ok()) return std::nullopt;
    // Subject names under the level's letter: "I" for kindergarten rows, "L" otherwise.
    auto names = conn.Query(
        u"SELECT codigo, nombre FROM materias WHERE colegio = %1 AND "
        u"decual = %2 ORDER BY codigo"_s.arg(sch, CLIPVALUE2SQL(QString(subjectLetter(level)))));
    if (!names->ok()) return std::nullopt;
    // Taken from the student's own course key, not from the level argument, so the two can differ.
    // It decides the grade table and whether marks are read; the inspection and picture steps
    // further down go by the argument.
    const QChar studentLevel = courseLevel(s.courseKey);
    const bool card = studentLevel == u'M';
    auto grades = conn.Query(
        u"SELECT materia%1 FROM %2 WHERE colegio = %3 AND codigo = %4 AND c_lectivo = %5 "
        u"ORDER BY posicion, sql_rowid"_s.arg(
            card ? u", e1_1, e1_2, e1_3, e1_4, definitiva"_s : QString(), gradeTable(studentLevel),
            sch, doc, yr));
    if (!grades->ok()) return std::nullopt;
    QHash<QString, QString> subjectNames;
    // Codes are padded to three characters to match the slices looked up below: code "7" is stored
    // as "7  ".
    for (names->GoTop(); !names->Eof(); names->Skip())
        subjectNames.insert(base::padRight(names->text(u"codigo"), 3), names->text(u"nombre"));
    for (rows->GoTop(); !rows->Eof(); rows->Skip()) {
        PrintRow r;
        r.key = base::trim(rows->text(u"materia"));
        if (const Area* a = area(r.key)) {
            r.name = a->name;
            r.secondLine = a->secondLine;
        } else {
            // Characters 2 to 4 of the key are the subject code, so "L7" is widened to "L7  " and
            // looked up as "7  ". A code without a subject row leaves the name empty.
            r.name = base::trim(subjectNames.value(base::substr(r.key.leftJustified(4), 2, 3)));
        }
        for (int i = 0; i < kTexts; ++i) r.texts[i] = rows->text(u"t_%1"_s.arg(i + 1));
        rep.rows << r;
    }
    for (grades->GoTop(); !grades->Eof(); grades->Skip()) {
        const QString key = base::trim(grades->text(u"materia"));
        // Repeated keys are listed once here, whereas the card below gets an entry for every grade
        // row.
        if (!rep.studentSubjects.contains(key)) rep.studentSubjects << key;
        // The mark columns are in the query only for level M, so other levels must stop before
        // reading them.
        if (!card) continue;
        CardSubject c;
        c.code = base::substr(key.leftJustified(4), 2, 3);
        c.name = subjectNames.value(c.code);
        for (int b = 0; b < 4; ++b) c.marks[b] = grades->number(u"e1_%1"_s.arg(b + 1));
        c.final = grades->number(u"definitiva");
        rep.cardSubjects << c;
    }
    // Absences start at 1 January of the report year, with no upper limit in the query; year 2024
    // gives 2024-01-01.
    if (card && isReportCardSchool(school)) {
        auto abs = conn.Query(
            u"SELECT fecha, motivo, justifica, cantidad FROM ausentes WHERE "
            u"colegio = %1 AND codigo = %2 AND fecha >= %3 ORDER BY fecha, "
            u"sql_rowid"_s.arg(sch, doc,
                               CLIPVALUE2SQL(u"%1-01-01"_s.arg(year, 4, 10, QLatin1Char('0')))));
        if (!abs->ok()) return std::nullopt;
        for (abs->GoTop(); !abs->Eof(); abs->Skip())
            rep.absences << CardAbsence{abs->date(u"fecha"),
                                        base::substr(abs->text(u"motivo").leftJustified(4), 2, 3),
                                        abs->logical(u"justifica"), abs->number(u"cantidad")};
    }
    if (level == u'M') {
        auto c = conn.Query(
            u"SELECT inspeccion FROM carreras WHERE colegio = %1 ORDER BY "
            u"sql_rowid LIMIT 1"_s.arg(sch));
        if (!c->ok()) return std::nullopt;
        // Upper-casing first lets "Técnica" match in any mix of case.
        if (!c->Eof()) rep.technical = c->text(u"inspeccion").toUpper().contains(u"TÉCNICA"_s);
    }
    if (school == u"0085") {
        // The modality code is characters 6 to 9 of the course key, just before the level letter:
        // "12345ABCDM" gives "ABCD".
        auto m = conn.Query(
            u"SELECT nombre FROM modali WHERE colegio = %1 AND codigo = %2 ORDER "
            u"BY sql_rowid LIMIT 1"_s.arg(sch, CLIPVALUE2SQL(base::substr(s.courseKey, 6, 4))));
        if (!m->ok()) return std::nullopt;
        rep.modality = !m->Eof() ? m->text(u"nombre") : u""_s;
    }
    // A school without a settings row keeps privateSchool false, so its level P reports get the
    // logo too.
    if (level == u'P' && !rep.privateSchool) {
        std::optional<QImage> logo = storedPicture(conn, u"LOGOCBA.JPG"_s);
        if (!logo) return std::nullopt;
        rep.logo = *logo;
    }
    if (const QString pic = levelPictureName(school, level); !pic.isEmpty()) {
        std::optional<QImage> picture = storedPicture(conn, pic);
        if (!picture) return std::nullopt;
        rep.levelPicture = *picture;
    }
    return rep;
}

// Without a connection, or when reading fails, it returns with no message of its own; only an
// empty report is announced here. The year falls back to that of FECHASIS when C_LECTIVO is unset.
void PRINFORME(QChar level, PrintKind kind, const QString& document) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    const QString school = app::CODI_COLEGIO.value_or(QString());
    std::optional<PrintedReport> rep = readPrintedReport(
        *conn, school, app::C_LECTIVO.value_or(app::FECHASIS.year()), level, kind, document);
    if (!rep) return;
    if (rep->rows.isEmpty()) {
        gui::msgInfo(u"No existen datos en Archivo que cumplan la condición seleccionada..."_s,
                     gui::kAttentionTitle);
        return;
    }
    // Worked out from the report as read, not from the kind argument, because the school's setting
    // may have made it a booklet.
    const PrintLayout layout = printLayout(*rep);
    // The Legal-paper notice comes with every booklet printed on Legal paper.
    if (layout == PrintLayout::B)
        gui::msgInfo(u"Este formulario, requiere para la impresión de Hojas tipo Legal..."_s,
                     gui::kAttentionTitle);
    // Reading leaves the print date and time unset, so they are filled in before drawing.
    rep->printedOn = app::FECHASIS;
    rep->printedAt = QTime::currentTime();
    print::Printer prn(isReportCardSchool(school)
                           ? u"Vista previa impresión del Informe de Calificaciones..."_s
                           : u"Vista previa impresión del Informe de Unidad Pedagógica..."_s);
    drawReport(prn, *rep);
    // Ends the print job only once all drawing is done, and passes the result to the preview.
    print::RPREVIEW(prn.end());
}

}  // namespace learning
