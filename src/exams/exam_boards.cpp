/*
 * Shows a teacher the exam boards on which they sit and, for a selected board, its registered
 * students. The toolbar path reads the school year and opens the list at once; the other path
 * reads the coming days and asks first, staying silent when there are none. The list walks the
 * board cursor several times, gathers names and counts in separate reads, and copies everything
 * into line records before the dialog opens. A grid row number is an index into those records,
 * which is how the student dialog finds its board.
 */
#include "exams/exam_boards.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "exams/exam_board_queries.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace exams {
namespace {

using gui::palette::kNavy;
using gui::palette::kSelection;
using gui::palette::kWhite;
// Shared by the direct read and by the statement for a batch, so both cover the same number of
// days.
constexpr int kComingDays = 45;

// The ids here must agree with those used on the dialog in C_ACTAS_EXAMENES.
const gui::DeclareControls kBoardControls(QStringLiteral("BROW_GENERICO"),
                                          {{99, gui::Kind::Label},
                                           {101, gui::Kind::Button},
                                           {102, gui::Kind::Browse},
                                           {103, gui::Kind::Label},
                                           {104, gui::Kind::Button}});
const gui::DeclareControls kStudentControls(QStringLiteral("BROW_CHIQUITO"),
                                            {{101, gui::Kind::Browse}, {102, gui::Kind::Button}});

// Padding to six digits restores the leading zero a number loses: 22024 becomes 022024 and shows
// as 02/2024.
QString periodText(int period) {
    const QString digits = base::strZero(period, 6);
    return base::left(digits, 2) + u'/' + base::right(digits, 4);
}

// Cuts the board's course key by position: two characters of year, two of division, one of shift
// and four more. For example, 05A1MCOMU gives 05º 'A1' M COMU.
QString courseText(const QString& course) {
    return base::substr(course, 1, 2) + QStringLiteral("º '") + base::substr(course, 3, 2) +
           QStringLiteral("' ") + base::substr(course, 5, 1) + u' ' + base::substr(course, 6, 4);
}

// The columns are trimmed here but doc is not, so the caller passes it trimmed. The tests run in
// order of rank: a document found in two columns gets the first role, and one found in none gets
// an empty text.
QString roleOf(const sql::QueryResult& q, const QString& doc) {
    const auto is = [&](const char16_t* column) { return base::trim(q.text(column)) == doc; };
    if (is(u"doc_1")) return QStringLiteral("PRESIDENTE");
    if (is(u"doc_2")) return QStringLiteral("1º VOCAL");
    if (is(u"doc_3")) return QStringLiteral("2º VOCAL");
    if (is(u"suplente")) return QStringLiteral("SUPLENTE");
    return QString();
}

}  // namespace

// The calendar year stands in when no school year is set.
int boardYear(const std::optional<int>& schoolYear, const QDate& today) {
    return schoolYear.value_or(today.year());
}

namespace {

// The cursor is captured by reference, so it must outlive the callback.
void showBoards(sql::QueryResult& boards) {
    gui::WAITERO(QStringLiteral("Aguarde...consultando las Mesas de Exámenes relacionadas!"),
                 [&](gui::WaitBox&) { C_ACTAS_EXAMENES(boards); });
}

}  // namespace

void CONSUHORARIOEXA(bool fromToolbar) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    // The window follows the entry path. Year and days are both passed, and teacherBoards uses the
    // one that fits the window.
    std::unique_ptr<sql::QueryResult> boards = teacherBoards(
        *conn, app::OMAIN().mDOCU, fromToolbar ? BoardWindow::SchoolYear : BoardWindow::ComingDays,
        boardYear(app::C_LECTIVO, app::FECHASIS), app::FECHASIS, kComingDays);
    // Without this test a failed read could pass for an empty one and lead to the message that no
    // boards exist.
    if (!boards->ok()) return;  // reported; not "no boards"
    if (fromToolbar) {
        showBoards(*boards);
    } else {
        // Ownership of the cursor moves here, so boards is null afterwards.
        offerComingBoards(std::move(boards));
    }
}

QString comingBoardsStatement(const QString& document) {
    return comingBoardsStatement(document, kComingDays);
}

// Takes ownership of the cursor and keeps it alive until the list returns. A null pointer and an
// empty result both end without a message.
void offerComingBoards(std::unique_ptr<sql::QueryResult> boards) {
    if (!boards || boards->LastRec() == 0) return;
    if (!gui::msgYesNo(QStringLiteral("Está incluído en una o varias Actas de Examen de los "
                                      "Turnos siguientes, desea consultar las mismas?"),
                       QStringLiteral("Estimado Docente:")))
        return;
    showBoards(*boards);
}

void C_ACTAS_EXAMENES(sql::QueryResult& boards) {
    sql::Connection* conn = db::server();
    QStringList schools;
    // Each school is collected once for the IN lists. Every walk of the cursor starts with GoTop
    // because the previous one leaves it at the end.
    for (boards.GoTop(); !boards.Eof(); boards.Skip()) {
        const QString school = boards.text(u"colegio");
        if (!schools.contains(school)) schools << school;
    }
    if (schools.isEmpty() || !conn) {
        gui::msgAlert(
            QStringLiteral("No existen Mesas conformadas del Docente o Alumnos Inscriptos "
                           "en las Asignaturas del mismo..."),
            gui::kAttentionTitle);
        return;
    }

    const std::optional<QHash<QString, QString>> names = schoolNames(*conn, schools);
    // An unread map stops the listing, whereas a code missing from a map that was read just leaves
    // its name blank.
    if (!names) return;
    const std::optional<QHash<QString, QString>> subjects = subjectNames(*conn, schools);
    if (!subjects) return;
    QList<int> boardIds;
    // The ids are gathered first so that one grouped query serves all the boards, rather than one
    // query per line.
    for (boards.GoTop(); !boards.Eof(); boards.Skip()) boardIds << boards.toInt(u"sql_rowid");
    const std::optional<QHash<int, BoardRegistrations>> registrations =
        registrationsByBoard(*conn, boardIds);
    if (!registrations) return;

    const QString doc = base::trim(app::OMAIN().mDOCU);
    std::vector<BoardLine> lines;
    for (boards.GoTop(); !boards.Eof(); boards.Skip()) {
        BoardLine b;
        b.school = boards.text(u"colegio");
        b.periodNumber = boards.toInt(u"turnoex");
        b.period = periodText(b.periodNumber);
        b.schoolName = names->value(base::trim(b.school));
        b.date = boards.date(u"fecha");
        b.time = boards.text(u"hora");
        b.subjectKey = boards.text(u"materia");
        // Rebuilds the key of subjectNames: the trimmed school, then characters 2 to 4 of the
        // subject key. School 12 with subject 1045 looks up 12045.
        b.subject = subjects->value(base::trim(b.school) + base::substr(b.subjectKey, 2, 3));
        b.boardCourse = boards.text(u"curso");
        b.course = courseText(b.boardCourse);
        b.condition = boards.text(u"condicion");
        b.role = roleOf(boards, doc);
        b.boardId = boards.toInt(u"sql_rowid");
        // A board without registrations is missing from the map, and value() then gives the
        // default record, so the line shows 0 and an empty course.
        const BoardRegistrations counted = registrations->value(b.boardId);
        b.registered = counted.count;
        b.registrationCourse = counted.course;
        lines.push_back(std::move(b));
    }
    // The school year's rows arrive grouped by period, and this puts them in date order across
    // periods. The sort is stable, so boards of the same date keep the query's order. It must come
    // before the dialog, since rows are addressed by index.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const BoardLine& x, const BoardLine& y) { return x.date < y.date; });

    // This dialog, and the ones after it, have a plain background.
    gui::noGradient();
    gui::Dialog dlg(QStringLiteral("BROW_GENERICO"));
    dlg.title(QStringLiteral("Horarios de Mesas de Exámenes")).font(gui::palette::dialogFont());
    dlg.label(99).hide();
    dlg.label(103).hide();
    gui::Browse& brw = dlg.browse(102);
    // Returns a reference into lines, so the vector must not grow, shrink or be reordered while
    // the dialog is in use.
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
    // Columns count from 0: 0 to 8 are visible, and 9 to 12 carry the school, period, subject and
    // registration course keys. A visible column added above shifts this range.
    for (int c = 9; c < 13; ++c) brw.setColumnHidden(c, true);
    brw.colors(kNavy, kWhite)
        .selectionColors(kNavy, kSelection)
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
    // Row 0 exists, because an empty cursor has already returned above.
    brw.select(0);
    dlg.activate();
}

// The browse must be the one built from these same lines, in the same order, since its current row
// is used as the index. The range test covers a browse with no valid row. A board with no students
// still opens the dialog, with an empty list.
void MUESTRALUMNOS(const std::vector<BoardLine>& lines, gui::Browse& browse) {
    sql::Connection* conn = db::server();
    const int r = browse.current();
    if (!conn || r < 0 || r >= int(lines.size())) return;
    const std::optional<QList<QList<base::Value>>> read = boardStudents(*conn, lines[size_t(r)]);
    if (!read) return;
    // Refers into read, so that optional must live as long as the dialog's callbacks.
    const QList<QList<base::Value>>& rows = *read;

    gui::Dialog dlg(QStringLiteral("BROW_CHIQUITO"));
    dlg.title(QStringLiteral("Alumnos inscriptos en el Curso, Materia y Condición"))
        .font(gui::palette::dialogFont());
    // Numbers are formatted through strTrim and other types through toText. The column is the
    // position in the SELECT of boardStudents: code, name, permit, condition.
    const auto cell = [&rows](int row, int column) {
        const base::Value& v = rows[row][column];
        return v.type() == base::ValueType::Number ? base::strTrim(v.toNumber()) : v.toText();
    };
    using gui::Align;
    // The student's code stays in the grid as column 0 but is hidden, so the grid's column numbers
    // match those of the query.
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
        .selectionColors(kNavy, kSelection)
        .frozenColumns(1);
    dlg.button(102).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    dlg.activate();
}

}  // namespace exams
