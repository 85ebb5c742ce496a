#include "exams/exam_boards.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace exams {
namespace {

const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kWhite = gui::rgb(255, 255, 255);
const QColor kLightBlue = gui::rgb(0, 162, 232);
constexpr int kComingDays = 45;

const gui::DeclareControls kBoardControls(QStringLiteral("BROW_GENERICO"),
                                          {{99, gui::Kind::Label},
                                           {101, gui::Kind::Button},
                                           {102, gui::Kind::Browse},
                                           {103, gui::Kind::Label},
                                           {104, gui::Kind::Button}});
const gui::DeclareControls kStudentControls(QStringLiteral("BROW_CHIQUITO"),
                                            {{101, gui::Kind::Browse}, {102, gui::Kind::Button}});

QString inList(const QStringList& values) {
    QStringList literals;
    for (const QString& v : values) literals << db::CLIPVALUE2SQL(v);
    return QStringLiteral("(") + literals.join(u',') + QStringLiteral(")");
}

QString periodText(int period) {
    const QString digits = base::strZero(period, 6);
    return base::left(digits, 2) + u'/' + base::right(digits, 4);
}

QString courseText(const QString& course) {
    return base::substr(course, 1, 2) + QStringLiteral("º '") + base::substr(course, 3, 2) +
           QStringLiteral("' ") + base::substr(course, 5, 1) + u' ' + base::substr(course, 6, 4);
}

QString roleOf(const sql::QueryResult& q, const QString& doc) {
    const auto is = [&](const char16_t* column) { return base::trim(q.text(column)) == doc; };
    if (is(u"doc_1")) return QStringLiteral("PRESIDENTE");
    if (is(u"doc_2")) return QStringLiteral("1º VOCAL");
    if (is(u"doc_3")) return QStringLiteral("2º VOCAL");
    if (is(u"suplente")) return QStringLiteral("SUPLENTE");
    return QString();
}

// The registrations of a board that count: those of its course year, division, shift and
// modality, subject and condition, not annulled. The student list shows the same ones.
QString registrationsOf(const BoardLine& b, const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    const QString& c = b.boardCourse;
    return a + QStringLiteral("colegio = ") + db::CLIPVALUE2SQL(b.school) +
           QStringLiteral(" AND ") + a + QStringLiteral("turnoex = ") +
           db::CLIPVALUE2SQL(b.periodNumber) + QStringLiteral(" AND substring(") + a +
           QStringLiteral("curso,5,2) = ") + db::CLIPVALUE2SQL(base::substr(c, 1, 2)) +
           QStringLiteral(" AND substring(") + a + QStringLiteral("curso,16,3) = ") +
           db::CLIPVALUE2SQL(base::substr(c, 3, 3)) + QStringLiteral(" AND substring(") + a +
           QStringLiteral("curso,7,4) = ") + db::CLIPVALUE2SQL(base::substr(c, 6, 4)) +
           QStringLiteral(" AND ") + a + QStringLiteral("materia = ") +
           db::CLIPVALUE2SQL(b.subjectKey) + QStringLiteral(" AND ") + a +
           QStringLiteral("condicion = ") + db::CLIPVALUE2SQL(b.condition) +
           QStringLiteral(" AND ") + a + QStringLiteral("nroacta <> 9999 AND ") + a +
           QStringLiteral("denacta <> 99");
}

}  // namespace

void CONSUHORARIOEXA(bool fromToolbar) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    const QString doc = db::CLIPVALUE2SQL(app::OMAIN().mDOCU);
    QString statement = QStringLiteral("SELECT * FROM horario_examen WHERE (doc_1 = ") + doc +
                        QStringLiteral(" OR doc_2 = ") + doc + QStringLiteral(" OR doc_3 = ") +
                        doc + QStringLiteral(" OR suplente = ") + doc +
                        QStringLiteral(") AND informado = '1'");
    if (fromToolbar) {
        statement += QStringLiteral(" AND c_lectivo = ") +
                     db::CLIPVALUE2SQL(app::C_LECTIVO.value_or(0)) +
                     QStringLiteral(" ORDER BY turnoex, fecha, hora, curso");
    } else {
        statement += QStringLiteral(" AND fecha >= ") + db::CLIPVALUE2SQL(app::FECHASIS) +
                     QStringLiteral(" AND fecha <= ") +
                     db::CLIPVALUE2SQL(app::FECHASIS.addDays(kComingDays)) +
                     QStringLiteral(" ORDER BY fecha, hora, curso");
    }
    std::unique_ptr<sql::QueryResult> boards = conn->Query(statement);
    if (!fromToolbar) {
        if (boards->LastRec() == 0) return;
        if (!gui::msgYesNo(QStringLiteral("Está incluído en una o varias Actas de Examen de los "
                                          "Turnos siguientes, desea consultar las mismas?"),
                           QStringLiteral("Estimado Docente:")))
            return;
    }
    gui::WAITERO(QStringLiteral("Aguarde...consultando las Mesas de Exámenes relacionadas!"),
                 [&](gui::WaitBox&) { C_ACTAS_EXAMENES(*boards); });
    boards.reset();
}

void C_ACTAS_EXAMENES(sql::QueryResult& boards) {
    sql::Connection* conn = db::server();
    QStringList schools;
    for (boards.GoTop(); !boards.Eof(); boards.Skip()) {
        const QString school = boards.text(u"colegio");
        if (!schools.contains(school)) schools << school;
    }
    if (schools.isEmpty() || !conn) {
        gui::msgAlert(
            QStringLiteral("No existen Mesas conformadas del Docente o Alumnos Inscriptos "
                           "en las Asignaturas del mismo..."),
            QStringLiteral("Atención"));
        return;
    }

    QHash<QString, QString> schoolNames;
    auto names =
        conn->Query(QStringLiteral("SELECT codigo,colegio FROM parametros WHERE codigo IN ") +
                    inList(schools) + QStringLiteral(" ORDER BY codigo"));
    for (names->GoTop(); !names->Eof(); names->Skip()) {
        const QString code = base::trim(names->text(u"codigo"));
        if (!schoolNames.contains(code)) schoolNames.insert(code, names->text(u"colegio"));
    }
    QHash<QString, QString> subjectNames;
    auto subjects = conn->Query(
        QStringLiteral(
            "SELECT nombre,CONCAT(colegio,codigo) AS mat FROM materias WHERE colegio IN ") +
        inList(schools) + QStringLiteral(" AND decual = 'L'"));
    for (subjects->GoTop(); !subjects->Eof(); subjects->Skip()) {
        const QString key = base::trim(subjects->text(u"mat"));
        if (!subjectNames.contains(key)) subjectNames.insert(key, subjects->text(u"nombre"));
    }

    const QString doc = base::trim(app::OMAIN().mDOCU);
    std::vector<BoardLine> lines;
    for (boards.GoTop(); !boards.Eof(); boards.Skip()) {
        BoardLine b;
        b.school = boards.text(u"colegio");
        b.periodNumber = boards.toInt(u"turnoex");
        b.period = periodText(b.periodNumber);
        b.schoolName = schoolNames.value(base::trim(b.school));
        b.date = boards.date(u"fecha");
        b.time = boards.text(u"hora");
        b.subjectKey = boards.text(u"materia");
        b.subject = subjectNames.value(base::trim(b.school) + base::substr(b.subjectKey, 2, 3));
        b.boardCourse = boards.text(u"curso");
        b.course = courseText(b.boardCourse);
        b.condition = boards.text(u"condicion");
        b.role = roleOf(boards, doc);
        auto count =
            conn->Query(QStringLiteral("SELECT count(*) AS prendir,curso FROM examenes WHERE ") +
                        registrationsOf(b, QString()));
        if (count->LastRec() > 0) {
            b.registered = count->toInt(u"prendir");
            b.registrationCourse = count->text(u"curso");
        }
        lines.push_back(std::move(b));
    }
    names.reset();
    subjects.reset();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BoardLine& x, const BoardLine& y) { return x.date < y.date; });

    // This dialog, and the ones after it, have a plain background.
    gui::noGradient();
    gui::Dialog dlg(QStringLiteral("BROW_GENERICO"));
    dlg.title(QStringLiteral("Horarios de Mesas de Exámenes")).font({QStringLiteral("Tahoma"), 11});
    dlg.label(99).hide();
    dlg.label(103).hide();
    gui::Browse& brw = dlg.browse(102);
    const auto at = [&lines](int r) -> const BoardLine& { return lines[size_t(r)]; };
    using gui::Align;
    brw.rowCount([&lines] { return int(lines.size()); })
        .column(
            QStringLiteral("Turno"), 55, [&](int r) { return at(r).period; }, Align::Center)
        .column(QStringLiteral("Establecimiento"), 160, [&](int r) { return at(r).schoolName; })
        .column(
            QStringLiteral("Fecha"), 65, [&](int r) { return base::dateToText(at(r).date); },
            Align::Center)
        .column(
            QStringLiteral("Hora"), 65, [&](int r) { return at(r).time; }, Align::Center)
        .column(QStringLiteral("Asignatura"), 180, [&](int r) { return at(r).subject; })
        .column(
            QStringLiteral("Curso/Div/Turno"), 80, [&](int r) { return at(r).course; },
            Align::Center)
        .column(
            QStringLiteral("Condic."), 40, [&](int r) { return at(r).condition; }, Align::Center)
        .column(
            QStringLiteral("Situación"), 80, [&](int r) { return at(r).role; }, Align::Center)
        .column(
            QStringLiteral("Inscriptos"), 70,
            [&](int r) { return QString::number(at(r).registered); }, Align::Center)
        .numeric()
        .column(QString(), 0, [&](int r) { return at(r).school; })
        .column(QString(), 0, [&](int r) { return QString::number(at(r).periodNumber); })
        .column(QString(), 0, [&](int r) { return at(r).subjectKey; })
        .column(QString(), 0, [&](int r) { return at(r).registrationCourse; });
    for (int c = 9; c < 13; ++c) brw.setColumnHidden(c, true);
    brw.colors(kNavy, kWhite)
        .selectionColors(kNavy, kLightBlue)
        .frozenColumns(1)
        .lines(true)
        .onSelect([&] {
            if (!app::CLICK()) return;
            MUESTRALUMNOS(lines, brw);
        });
    dlg.button(101)
        .picture(QStringLiteral("B_EXCEL"))
        .tooltip(QStringLiteral("Envía el Listado a MS Excel"))
        .onClick([&] {
            if (!app::CLICK()) return;
            brw.exportToSpreadsheet();
        });
    dlg.button(104).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    brw.select(0);
    dlg.activate();
}

void MUESTRALUMNOS(const std::vector<BoardLine>& lines, gui::Browse& browse) {
    sql::Connection* conn = db::server();
    const int r = browse.current();
    if (!conn || r < 0 || r >= int(lines.size())) return;
    auto students = conn->Query(
        QStringLiteral("SELECT e.codigo,a.nombre,e.nropermiso,e.condicion FROM examenes AS e "
                       "LEFT JOIN alumnos AS a ON a.colegio = e.colegio AND a.codigo = e.codigo "
                       "WHERE ") +
        registrationsOf(lines[size_t(r)], QStringLiteral("e")) +
        QStringLiteral(" ORDER BY nombre"));
    const QList<QList<base::Value>> rows = students->FillArray();
    students.reset();

    gui::Dialog dlg(QStringLiteral("BROW_CHIQUITO"));
    dlg.title(QStringLiteral("Alumnos inscriptos en el Curso, Materia y Condición"))
        .font({QStringLiteral("Tahoma"), 11});
    const auto cell = [&rows](int row, int column) {
        const base::Value& v = rows[row][column];
        return v.type() == base::ValueType::Number ? base::strTrim(v.toNumber()) : v.toText();
    };
    using gui::Align;
    dlg.browse(101)
        .rowCount([&rows] { return int(rows.size()); })
        .column(QString(), 0, [&](int row) { return cell(row, 0); })
        .column(QStringLiteral("Apellido y Nombre"), 180, [&](int row) { return cell(row, 1); })
        .column(
            QStringLiteral("Nº Permiso"), 100, [&](int row) { return cell(row, 2); }, Align::Center)
        .column(
            QStringLiteral("Condic"), 80, [&](int row) { return cell(row, 3); }, Align::Center)
        .setColumnHidden(0, true)
        .colors(kNavy, kWhite)
        .selectionColors(kNavy, kLightBlue)
        .frozenColumns(1);
    dlg.button(102).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

}  // namespace exams
