// The enrolment list: every student of the course's school, filtered by group and level, from
// which one student is enrolled.

#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/text.h"
#include "db/session.h"
#include "enrolment/enrolment.h"
#include "platform/gui/gui.h"
#include "platform/sql/literal.h"
#include "students/student_lists.h"

#include <algorithm>

namespace enrolment {

namespace {

using gui::palette::kNavy;
using gui::palette::kRed;
using gui::palette::kSelection;
using gui::palette::kWhite;
const QColor kPreRegistered = gui::rgb(0, 128, 0);
const QColor kLeftThisYear = gui::rgb(128, 0, 128);
const QColor kEvenRow = gui::rgb(203, 223, 254);
const QColor kFilterBackground = gui::rgb(255, 255, 198);
const QColor kBlack = gui::palette::kBlack;

enum Control {
    kPicture = 100,
    kPreceptor = 101,
    kEnrol = 4002,
    kGroup = 106,
    kOrder = 107,
    kLevel = 108,
    kList = 109,
    kExit = 111,
    kSearch = 113,
    kLegend = 5001,  // 5001 to 5004
};
const gui::DeclareControls kControls(QStringLiteral("MATRICULA"), {{kPicture, gui::Kind::Image},
                                                                   {kPreceptor, gui::Kind::Combo},
                                                                   {kEnrol, gui::Kind::Button},
                                                                   {kGroup, gui::Kind::Combo},
                                                                   {kOrder, gui::Kind::Combo},
                                                                   {kLevel, gui::Kind::Combo},
                                                                   {kList, gui::Kind::Browse},
                                                                   {kExit, gui::Kind::Button},
                                                                   {kSearch, gui::Kind::Label},
                                                                   {5001, gui::Kind::Label},
                                                                   {5002, gui::Kind::Label},
                                                                   {5003, gui::Kind::Label},
                                                                   {5004, gui::Kind::Label}});
// The colours of the legend: attending, not attending, left this year, pre-registered.
const QColor kLegendColors[] = {kNavy, kRed, kLeftThisYear, kPreRegistered};

const QString kNoPreceptor = QStringLiteral(
    "No registra datos de Preceptor en el establecimiento, no podrá realizar el proceso de "
    "Matriculación...");

// The columns of the list; a header click sorts texts as the server's collation does, dates
// and ages by value.
enum class SortBy { Text, BirthDate, Age };
struct ListColumn {
    const char16_t* header;
    int width;
    gui::Align align;
    QString (*cell)(const EnrolmentListRow&);
    // Columns sort as text unless their entry in kColumns says otherwise.
    SortBy sort = SortBy::Text;
};
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}
// Groups the digits from the right by padding to 8 first: 12345678 becomes 12.345.678, and 1234567
// becomes 1.234.567 with a blank in front, so the points stay aligned.
QString documentText(const QString& document) {
    const QString d = base::padLeft(base::trim(document), 8);
    return d.left(2) + QStringLiteral(".") + d.mid(2, 3) + QStringLiteral(".") + d.mid(5, 3);
}
const ListColumn kColumns[] = {
    {u"Apellido y Nombre del Alumno", 300, gui::Align::Left,
     [](const EnrolmentListRow& r) { return r.name; }},
    {u"Nº Documento", 100, gui::Align::Center,
     [](const EnrolmentListRow& r) { return documentText(r.document); }},
    {u"T.D.", 40, gui::Align::Center, [](const EnrolmentListRow& r) { return r.tido; }},
    {u"Sexo", 80, gui::Align::Center, [](const EnrolmentListRow& r) { return r.sex; }},
    {u"Domicilio", 250, gui::Align::Left, [](const EnrolmentListRow& r) { return r.address; }},
    {u"Donde vive?", 150, gui::Align::Left, [](const EnrolmentListRow& r) { return r.town; }},
    {u"C.P.", 60, gui::Align::Center, [](const EnrolmentListRow& r) { return r.postCode; }},
    {u"Teléfono", 100, gui::Align::Center, [](const EnrolmentListRow& r) { return r.phone; }},
    {u"Donde nació?", 150, gui::Align::Left, [](const EnrolmentListRow& r) { return r.birthTown; }},
    {u"Fec.Nacim.", 80, gui::Align::Center,
     [](const EnrolmentListRow& r) { return dateText(r.birthDate); }, SortBy::BirthDate},
    {u"Sala/Grado/Curso", 120, gui::Align::Center,
     [](const EnrolmentListRow& r) { return r.courseLabel; }},
    {u"Edad", 60, gui::Align::Center,
     [](const EnrolmentListRow& r) { return QString::number(r.age); }, SortBy::Age},
    {u"Estado Actual", 140, gui::Align::Center,
     [](const EnrolmentListRow& r) { return r.current; }},
    {u"Estado Anterior", 120, gui::Align::Center,
     [](const EnrolmentListRow& r) { return r.previous; }},
};

// The text colour of a row.
QColor rowColor(const EnrolmentListRow& r) {
    // The order of the tests is the precedence: a pre-registered student keeps that colour
    // whatever `borra` holds, and `cursado` is looked at only when `borra` is 0.
    if (r.preRegistered) return kPreRegistered;
    if (r.borra != 0) return kRed;
    // The padding guarantees a third character for at(2). A text of two characters or fewer
    // therefore counts as blank there and gives navy.
    return base::padRight(r.cursado, 3).at(2) == u' ' ? kNavy : kLeftThisYear;
}

// The open list's state; it lives while the dialog is open.
struct ListState {
    // The callbacks of the open dialog share this one object. The session stays as it was when the
    // list was opened, while the filter and the rows are replaced on each new read.
    EnrolmentSession session;
    ListFilter filter;
    std::vector<EnrolmentListRow> rows;
    QStringList levelLetters;  // " " then each level letter, as the level combo stands
    // These four are the 1-based positions of the combos, bound to them directly. The starting
    // values mean all groups, order by name, all levels and the single preceptor.
    int group = 1;
    int order = 2;
    int level = 1;
    int preceptor = 1;
    std::function<void()> reloadStudents;  // the opener's student list
};

// The orders of "Ordenado por": by document, by name, by address, by course.
QString orderKey(const ListState& st, const EnrolmentListRow& r) {
    // Number 2, and any number without a case, falls through to the name. Sorting and the
    // incremental search both use this key, so the typed text is compared with the field the list
    // was ordered by.
    switch (st.order) {
        case 1:
            return r.document;
        case 3:
            return r.address;
        case 4:
            return r.course;
    }
    return r.name;
}

void sortRows(ListState& st) {
    // The sort is stable: students with equal keys, such as those of one course, keep the order in
    // which the query returned them.
    std::stable_sort(st.rows.begin(), st.rows.end(), [&st](const auto& a, const auto& b) {
        return sql::collatedLess(orderKey(st, a), orderKey(st, b));
    });
}

// Compares by value where the shown text would mislead: as texts, age 10 would come before 9, and
// 02-01-2010 before 15-03-2005. An invalid birth date sorts before all valid ones.
bool columnLess(const ListColumn& c, const EnrolmentListRow& a, const EnrolmentListRow& b) {
    switch (c.sort) {
        case SortBy::BirthDate:
            return a.birthDate < b.birthDate;
        case SortBy::Age:
            return a.age < b.age;
        case SortBy::Text:
            break;
    }
    return sql::collatedLess(c.cell(a), c.cell(b));
}

// The incremental search: the first row whose text in the list's order begins with the typed
// text, compared as the server's collation does; -1 when none.
int findRow(const ListState& st, const QString& typed) {
    // Every text begins with the empty one, so without this test clearing the search would jump to
    // the first row.
    if (typed.isEmpty()) return -1;
    const QString wanted = sql::collationKey(typed);
    // The rows are searched from the top in the order shown. A header click reorders them without
    // changing st.order, so the search still compares the field of the order combo, not the
    // clicked column.
    for (size_t i = 0; i < st.rows.size(); ++i)
        if (sql::collationKey(orderKey(st, st.rows[i])).startsWith(wanted)) return int(i);
    return -1;
}

// RADI_CAMB_ALU_1: the filters, then the query again.
void RADI_CAMB_ALU_1(ListState& st, gui::Browse& list) {
    // The connection is asked for again on each call, because the list stays open long after
    // MATRI_ALUMN has returned. Without one the result is an empty list, as after a refused read.
    sql::Connection* conn = db::server();
    // The combo position becomes the group by number, so the combo's items must stay in the order
    // of ListGroup. The clamp keeps a position such as 0 inside the range, as group 1.
    st.filter.group = ListGroup(std::clamp(st.group, 1, 5));
    // Position 1 stands for all levels and gives a blank. Position 3 takes levelLetters[2], the
    // letter of the second level, since entry 0 is the blank.
    st.filter.chosenLevel = st.level > 1 ? st.levelLetters.value(st.level - 1).at(0) : QChar(u' ');
    // A refused read leaves the list empty: no student to act on.
    db::Rows<EnrolmentListRow> rows =
        conn ? enrolmentList(*conn, st.filter) : std::vector<EnrolmentListRow>{};
    st.rows = rows ? std::move(*rows) : std::vector<EnrolmentListRow>{};
    // The order of the combo is applied after each read, so an order set by a header click lasts
    // only until the next one.
    sortRows(st);
    list.refresh();
    list.focus();
}

}  // namespace

// Checks everything first and opens the dialog last: the server's date, the levels, whether
// enrolment is open, the preceptor and the first read of the students. Any of these can end it
// with no dialog, and then reloadStudents is not called.
void MATRI_ALUMN(const students::PreceptorCourseRow* course, std::function<void()> reloadStudents) {
    sql::Connection* conn = db::server();
    if (!course || !conn) return;
    // The school and year become the application's current ones at once, and stay so even when a
    // later check ends the function.
    app::CODI_COLEGIO = course->school;
    app::C_LECTIVO = course->year;
    if (!app::CALCULADIAYHORA()) return;  // the server's date was refused: reported

    // The function returns while the dialog is still open, so the state cannot live on its stack.
    // Each callback holds a share of it, which keeps it alive as long as one of them exists.
    auto st = std::make_shared<ListState>();
    EnrolmentSession& session = st->session;
    session.ctx = {course->school, course->year, app::OMAIN().mDOCU, course->firstFeeMonth,
                   course->lastFeeMonth};
    // Must follow the successful CALCULADIAYHORA() above. This date is then used for the opening
    // check, the filter and the enrolments made from the list, even if the list stays open past
    // midnight.
    session.today = app::FECHASIS;
    db::Rows<LevelInfo> levels = schoolLevels(*conn, course->school);
    if (!levels) return;
    session.levels = std::move(*levels);
    // The start of the first level decides for the whole school; without levels an invalid date is
    // passed.
    const Opening opening =
        enrolmentOpening(session.today, course->year,
                         session.levels.empty() ? QDate() : session.levels.front().start);
    if (opening != Opening::Open) {
        gui::msgAlert(openingMessage(opening, course->year), gui::kAttentionTitle);
        return;
    }
    const db::FirstRow<QString> preceptor =
        preceptorName(*conn, course->school, app::OMAIN().mDOCU);
    // A refused read and a missing preceptor are kept apart: the first ends without a message
    // here, the second tells the user why enrolment is impossible.
    if (preceptor.refused) return;
    if (!preceptor.row) {
        gui::msgAlert(kNoPreceptor, gui::kAttentionTitle);
        return;
    }
    session.preceptorName = *preceptor.row;
    session.preceptorDocument = app::OMAIN().mDOCU;

    QStringList levelNames{QStringLiteral("Todos los Niveles")};
    // Must stay parallel to the items of the level combo, whose first item is all levels: the
    // entry at position - 1 is the letter of the chosen item.
    st->levelLetters = {QStringLiteral(" ")};
    for (const LevelInfo& l : session.levels) {
        levelNames << base::trimRight(l.name);
        st->levelLetters << QString(l.letter);
    }
    st->filter.school = course->school;
    st->filter.year = course->year;
    st->filter.today = session.today;
    st->filter.levels = st->levelLetters;
    // This first read uses the filter's initial group and level. If it is refused the dialog is
    // not opened at all, whereas a refusal later on leaves the open list empty.
    db::Rows<EnrolmentListRow> rows = enrolmentList(*conn, st->filter);
    if (!rows) return;
    st->rows = std::move(*rows);
    st->reloadStudents = std::move(reloadStudents);

    // The callbacks capture `st` and never `course`, so the caller's row may go away once this
    // function has returned.
    gui::openModeless(QStringLiteral("MATRICULA"), [st](gui::Dialog& dlg) {
        dlg.title(QStringLiteral("Matriculación de Alumnos")).font(gui::palette::dialogFont());
        dlg.image(kPicture).picture(QStringLiteral("D_MATRICULA"));
        // The text and the background get the same colour, which makes the label a plain patch of
        // it.
        for (int i = 0; i < 4; ++i)
            dlg.label(kLegend + i).color(kLegendColors[i], kLegendColors[i]);
        gui::Label& search =
            dlg.label(kSearch).color(kRed).font(gui::palette::dialogFont(12, true));
        // A combo with a single item, disabled: it shows the preceptor found above and offers no
        // choice.
        dlg.combo(kPreceptor).items({st->session.preceptorName}).bind(st->preceptor).disable();
        gui::Browse& list = dlg.browse(kList);
        list.rowCount([st] { return int(st->rows.size()); });
        for (const ListColumn& c : kColumns) {
            const auto cell = c.cell;
            list.column(
                    QString::fromUtf16(c.header), c.width,
                    [st, cell](int r) {
                        // The number of rows can fall with a new read, so a row past the end gives
                        // an empty cell instead of an access outside the vector. The colour
                        // callbacks below do the same with navy.
                        return r < int(st->rows.size()) ? cell(st->rows[size_t(r)]) : QString();
                    },
                    c.align)
                .color(
                    [st](int r) {
                        return r < int(st->rows.size()) ? rowColor(st->rows[size_t(r)]) : kNavy;
                    },
                    [](int r) { return (r + 1) % 2 == 0 ? kEvenRow : kWhite; });
        }
        list.colors(kNavy, kWhite).selectionColors(kNavy, kSelection).frozenColumns(1).lines(true);
        list.onSearch([st, &list, &search](const QString& typed) {
            search.setText(typed);
            // When nothing matches, the selection stays where it was and only the typed text
            // changes.
            const int found = findRow(*st, typed);
            if (found >= 0) list.select(found);
        });
        list.onHeaderClick([st, &list](int column) {
            if (column < 0 || column >= int(std::size(kColumns))) return;
            const ListColumn& c = kColumns[column];
            // Always ascending. Being stable, it keeps the previous order among equal rows: a
            // click on the name and then on the age lists students of the same age by name.
            std::stable_sort(st->rows.begin(), st->rows.end(),
                             [&c](const auto& a, const auto& b) { return columnLess(c, a, b); });
            list.refresh();
        });
        // All three combos use this handler, so a change of order also reads the students again
        // from the server.
        const auto filters = [st, &list] { RADI_CAMB_ALU_1(*st, list); };
        dlg.combo(kGroup)
            .items({QStringLiteral("Todos"), QStringLiteral("Cursando actualmente"),
                    QStringLiteral("Egresaron este año"), QStringLiteral("No cursantes"),
                    QStringLiteral("Preinscriptos")})
            .bind(st->group)
            .color(kBlack, kFilterBackground)
            .onChange(filters);
        dlg.combo(kOrder)
            .items({QStringLiteral("por Número de Documento"),
                    QStringLiteral("por Apellido y Nombre"), QStringLiteral("por Domicilio"),
                    QStringLiteral("por Sala/Grado/Curso")})
            .bind(st->order)
            .color(kBlack, kFilterBackground)
            .onChange(filters);
        QStringList levelNames{QStringLiteral("Todos los Niveles")};
        for (const LevelInfo& l : st->session.levels) levelNames << base::trimRight(l.name);
        dlg.combo(kLevel)
            .items(levelNames)
            .bind(st->level)
            .color(kBlack, kFilterBackground)
            .onChange(filters);

        // Shared by the button and by selecting a row in the list. An empty list or no current row
        // ends it without a message.
        const auto enrol = [st, &list] {
            if (!app::CLICK()) return;
            const int r = list.current();
            if (r < 0 || r >= int(st->rows.size())) return;
            // A copy, not a reference: RADI_CAMB_ALU_1 replaces st->rows below, and the row id is
            // still needed after that.
            const EnrolmentListRow student = st->rows[size_t(r)];
            MATRICULACION(st->session, student);
            // The list is read again whatever the outcome: after a save or an annulment, and
            // also after a save refused because another user had changed the student, whose
            // next try must start from the stored state.
            RADI_CAMB_ALU_1(*st, list);
            // The student is looked for by row id because the new read can move the row. If the
            // filter no longer includes the student, for example after an enrolment changed the
            // group, no row is selected here.
            const auto at = std::find_if(
                st->rows.begin(), st->rows.end(),
                [&](const EnrolmentListRow& row) { return row.rowId == student.rowId; });
            if (at != st->rows.end()) list.select(int(at - st->rows.begin()));
        };
        list.onSelect(enrol);
        dlg.button(kEnrol)
            .picture(QStringLiteral("B_MATRICULA"))
            .tooltip(QStringLiteral("Matricula el Alumno seleccionado"))
            .onClick(enrol);
        // Leaving reloads the student-management list, however the dialog is closed.
        const auto reload = [st] {
            // The caller may pass an empty function, and calling one would throw
            // std::bad_function_call.
            if (st->reloadStudents) st->reloadStudents();
        };
        dlg.canClose([reload] {
            reload();
            return true;
        });
        dlg.button(kExit).cancel().onClick([&dlg, reload] {
            if (!app::CLICK()) return;
            reload();
            dlg.end();
        });
        // The first row is selected when the dialog starts, so the enrol button has a student to
        // work on without a click in the list.
        dlg.onInit([&list] {
            list.select(0);
            list.focus();
        });
    });
}

}  // namespace enrolment
