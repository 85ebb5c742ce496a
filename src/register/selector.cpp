/*
 * Lets a teacher pick one post or student of a school level and passes the choice to a callback
 * that does the work. REGISTRO reads the posts, builds the first level's rows and opens SELECCION;
 * there, a change of level or grouping goes through CARNIVCUE, which reads again when needed. One
 * Selector is shared by all these steps: rows holds the data, list the displayed lines, and a
 * line's index points back into rows. Rows have to be built before the list, and the controls and
 * columns follow both.
 */
#include "register/selector.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "register/selection_queries.h"

namespace reg {
namespace {

const QColor kBlack = gui::rgb(0, 0, 0);
const QColor kWhite = gui::rgb(255, 255, 255);
const QColor kNavy = gui::rgb(0, 0, 128);
const QColor kSelected = gui::rgb(0, 162, 232);
const QColor kAlternate = gui::rgb(203, 223, 254);
const QColor kRed = gui::rgb(255, 0, 0);
constexpr int kHelpTopic = 8;
constexpr int kSearchLength = 20;

const QString kNoPostsAttendance = QStringLiteral(
    "Los Datos ingresados, no le permiten la registración de Inasistencias y Sanciones - "
    "Verifique...");
const QString kNoPosts = QStringLiteral(
    "Los Datos ingresados, no tienen cargos definidos o cargos activos - Verifique...");
// The teacher has posts, but the first level gives no rows; kNoPosts stands for the earlier case
// where no posts were found.
const QString kNoLines = QStringLiteral(
    "No existen casos de los Cursos y Asignaturas definidas al Docente!\r\n"
    "Debe concurrir al Establecimiento para regularizar esta situación...\r\n\r\n"
    "Nota:\r\n"
    "No es responsabilidad de Zorvex la actualización de los Cargos!");
// This label goes with an empty forcedForm and kIef with "O". Code that changes the form has to
// change the label too, since neither follows the other.
const QString kIpe = QStringLiteral("Registra IPE");
const QString kIef = QStringLiteral("Registra IEF");

// Controls of the selector's template.
enum Control {
    // These names hold for the SELECCION template only: in VISUFECHAS the numbers 100 and 101 are
    // a list and a button.
    kLevelCombo = 100,
    kList = 101,
    kExit = 103,
    kClosingDates = 104,
    kBySubject = 4001,
    kByStudent = 4002,
    kSearchLabel = 4003,
    kSearch = 4004,
    kAbsences = 4005,
    kSanctions = 4006,
    kNotifications = 4007,
    kObservations = 4008,
    kIpeButton = 5001,
    kIefButton = 5002,
    kFormLabel = 5003,
    kLearning = 5004,
};

const gui::DeclareControls kSelectorControls(QStringLiteral("SELECCION"),
                                             {{kLevelCombo, gui::Kind::Combo},
                                              {kList, gui::Kind::Browse},
                                              {kExit, gui::Kind::Button},
                                              {kClosingDates, gui::Kind::Button},
                                              {kBySubject, gui::Kind::Radio},
                                              {kByStudent, gui::Kind::Radio},
                                              {kSearchLabel, gui::Kind::Label},
                                              {kSearch, gui::Kind::Edit},
                                              {kAbsences, gui::Kind::Radio},
                                              {kSanctions, gui::Kind::Radio},
                                              {kNotifications, gui::Kind::Button},
                                              {kObservations, gui::Kind::Radio},
                                              {kIpeButton, gui::Kind::Button},
                                              {kIefButton, gui::Kind::Button},
                                              {kFormLabel, gui::Kind::Label},
                                              {kLearning, gui::Kind::Button}});
const gui::DeclareControls kDatesControls(QStringLiteral("VISUFECHAS"),
                                          {{100, gui::Kind::Browse}, {101, gui::Kind::Button}});

// Only Center is tested, so every other ColumnAlign value ends up on the left.
gui::Align alignOf(ColumnAlign a) {
    return a == ColumnAlign::Center ? gui::Align::Center : gui::Align::Left;
}

}  // namespace

std::optional<TeacherPosts> teacherPosts(sql::Connection& conn, Mode mode, const QString& teacher,
                                         int year) {
    // REGISTRO treats the two kinds of "nothing" differently: nullopt is a refused read and ends
    // the call without a further message, while a result with no posts leads to an alert.
    const std::optional<PostRows> rows = postRows(conn, teacher, year);
    if (!rows) return std::nullopt;
    return buildPosts(mode, rows->assignments, rows->planning, rows->positions);
}

namespace {

// The first part of CARNIVCUE: whether the rows of the current level and grouping are to be
// read and built again.
bool rebuilds(Selector& s, CallKind kind) {
    // Planning and Programmes drop the flag on each call, so their rows are never reused. In the
    // other modes only a different level letter drops it at this point.
    const QChar level = s.level();
    if (level != s.lastLevel || s.mode == Mode::Planning || s.mode == Mode::Programmes) {
        s.lastLevel = level;
        s.loaded = false;
    }
    if (kind == CallKind::LevelChange) s.grouping = defaultGrouping(s.mode, level);
    // In grades mode, a switch of the radio leaves level and flag alone, but builtGrouping now
    // differs from grouping, so the rows are read again. Choosing the same level and grouping once
    // more reuses the rows that are there.
    if (s.loaded && s.builtGrouping == s.grouping) {
        // Already built for this level and grouping: the next call rebuilds.
        s.loaded = false;
        return false;
    }
    return true;
}

// Reads what the current level's selection is built from (in one round trip) with the niveles
// rows of `noticePairs`; nothing when a read was refused.
std::optional<LevelSelection> readSelection(sql::Connection& conn, const Selector& s,
                                            const std::vector<SchoolLevel>& noticePairs = {}) {
    gui::WaitCursor wait;
    // The read is told whether the lines are students, and buildSelection asks the same question
    // to pick its branch. Mode and grouping must therefore stay the same between the two calls.
    return levelSelection(conn, s.teacher, s.level(), listsStudents(s.mode, s.grouping),
                          noticePairs);
}

// Fills s.rows from a finished read and notes the grouping it was built for, which rebuilds
// compares later. The level letter is noted by rebuilds itself, so that call has to come first.
// s.list still describes the old rows afterwards.
void buildSelection(Selector& s, const LevelSelection& read) {
    const QChar level = s.level();
    if (listsStudents(s.mode, s.grouping)) {
        const std::vector<TeacherCourse> courses =
            distinctCourses(read.courses.assignments, read.courses.positions);
        s.rows = studentRows(level, schoolsOf(courses), read.students);
    } else {
        s.rows = subjectRows(s.mode, level, s.posts, read.levels);
    }
    s.builtGrouping = s.grouping;
    s.loaded = true;
}

}  // namespace

void CARNIVCUE(sql::Connection& conn, Selector& s, CallKind kind) {
    // When the rows are reused only the list is made again. After a refused read the list is made
    // from empty rows, so the previous level's lines do not stay under the new level.
    if (rebuilds(s, kind)) {
        const std::optional<LevelSelection> read = readSelection(conn, s);
        if (read) {
            buildSelection(s, *read);
        } else {
            // A refused read has been reported: the level shows no lines, and is read again
            // the next time it is asked for.
            s.rows.clear();
            s.loaded = false;
        }
    }
    // SELECCION makes the list itself when it opens, so the first build can leave it out.
    if (kind != CallKind::First) s.list = listRows(s.mode, s.rows);
}

void MUESTRAFECHAS(QChar level, const QString& levelName) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    db::Rows<ClosingDatesLine> read = closingDates(*conn, level);
    if (!read) return;
    std::vector<ClosingDatesLine> rows = std::move(*read);
    gui::Dialog dlg(QStringLiteral("VISUFECHAS"));
    dlg.title(levelName).rightClickHelp(kHelpTopic);
    gui::Browse& list = dlg.browse(100);
    list.rowCount([&rows] { return int(rows.size()); });
    const std::vector<ClosingDatesColumn> columns = closingDatesColumns(level);
    // Column 0 is the school's short name and column c shows closing[c - 1]: column 1 reads
    // closing[0], column 3 reads closing[2]. The number of columns must not exceed the closing
    // entries by more than one.
    for (size_t c = 0; c < columns.size(); ++c) {
        const ClosingDatesColumn& col = columns[c];
        gui::Browse::CellText text;
        if (c == 0)
            text = [&rows](int r) { return base::trim(rows[size_t(r)].shortName); };
        else
            text = [&rows, c](int r) { return closingDateText(rows[size_t(r)].closing[c - 1]); };
        list.column(col.header, col.width, text, alignOf(col.align));
        // A hidden column is added all the same, so that a column's position in the list stays
        // equal to c.
        if (col.hidden) list.setColumnHidden(int(c), true);
    }
    list.colors(kBlack, kWhite).selectionColors(kNavy, kSelected);
    dlg.button(101).picture(QStringLiteral("SALIDA")).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    if (!rows.empty()) list.select(0);
    dlg.activate();
    rows.clear();
}

void SELECCION(Selector& s, const Handoffs& h) {
    sql::Connection* conn = db::server();
    gui::Dialog dlg(QStringLiteral("SELECCION"));
    dlg.title(QStringLiteral("Cargos de: ") + base::trim(app::OMAIN().mPROFE))
        .rightClickHelp(kHelpTopic);

    s.list = listRows(s.mode, s.rows);
    ListLayout layout = startLayout(s.mode, s.level(), s.grouping);

    gui::Browse& list = dlg.browse(kList);
    // Looks the line up through s at each call, so the columns show the new lines once CARNIVCUE
    // has replaced s.list. There is no range check: r must be below the count given to rowCount.
    const auto row = [&s](int r) -> const SelectionListRow& { return s.list[size_t(r)]; };
    list.rowCount([&s] { return int(s.list.size()); })
        .column(layout.headers[0], layout.widths[0], [row](int r) { return row(r).name; })
        .column(
            layout.headers[1], layout.widths[1], [row](int r) { return row(r).courseText; },
            alignOf(layout.othersAlign))
        .column(
            layout.headers[2], layout.widths[2], [row](int r) { return row(r).schoolShortName; },
            alignOf(layout.othersAlign))
        .column(
            layout.headers[3], layout.widths[3], [row](int r) { return row(r).column4; },
            alignOf(layout.othersAlign))
        .frozenColumns(2)
        .rowHeight(layout.rowHeight)
        .colors(kBlack, kWhite)
        .selectionColors(kNavy, kSelected)
        .alternateRowColor(kAlternate);
    list.setColumnHidden(3, layout.fourthHidden);

    gui::Combo& levels = dlg.combo(kLevelCombo);
    QStringList names;
    for (const LevelEntry& l : s.levels) names << l.name;
    levels.items(names);
    // The combo counts from 1 and levelIndex from 0, so index 0 is shown as value 1 and onChange
    // takes the 1 off again.
    levels.setValue(s.levelIndex + 1);
    levels.enable(s.levels.size() > 1);

    // The radio is bound to an int, so this copy of s.grouping is kept in step by hand:
    // showControls copies the state in and the radio's onChange copies it back.
    int grouping = int(s.grouping);
    gui::Radio& groupingRadio = dlg.radio({kBySubject, kByStudent}).bind(grouping);
    gui::Radio& kindRadio = dlg.radio({kAbsences, kSanctions, kObservations}).bind(s.registerKind);
    gui::Label& searchLabel = dlg.label(kSearchLabel);
    QString search;
    gui::Edit& searchField = dlg.edit(kSearch).bind(search).maxLength(kSearchLength);
    gui::Label& formLabel =
        dlg.label(kFormLabel).setText(kIpe).color(kRed).font({QStringLiteral("Tahoma"), 14, true});

    // What depends on the current level and grouping.
    const auto showControls = [&] {
        const QChar level = s.level();
        grouping = int(s.grouping);
        groupingRadio.refresh();
        groupingRadio.setItemText(1, subjectCaption(level))
            .setItemText(2, QStringLiteral("Alumno"))
            .enable(groupingEnabled(s.mode, level));
        const bool students = listsStudents(s.mode, s.grouping);
        searchLabel.show(students);
        searchField.show(students);
        const bool forms = gradingFormControlsShown(s.mode, level);
        dlg.button(kIpeButton).show(forms);
        dlg.button(kIefButton).show(forms);
        formLabel.show(forms);
        // list.onSelect passes registerKind on even while the radio is hidden, so a choice made at
        // another level must not survive here. The reset precedes the refresh so that the radio
        // picks it up.
        if (!registerKindShown(s.mode, level)) s.registerKind = int(RegisterKind::Absences);
        kindRadio.refresh();
        kindRadio.show(registerKindShown(s.mode, level));
    };
    // Step 7 of a rebuild from the dialog: columns, rows, first row selected, focus.
    const auto showRows = [&] {
        relayout(layout, s.mode, s.level(), s.grouping);
        list.setHeader(0, layout.headers[0])
            .setWidth(0, layout.widths[0])
            .setHeader(3, layout.headers[3])
            .setWidth(3, layout.widths[3])
            .setColumnHidden(3, layout.fourthHidden)
            .rowHeight(layout.rowHeight);
        // The list is refreshed before row 0 is selected, because s.list may have grown or shrunk
        // since it was last drawn.
        list.refresh();
        if (!s.list.empty()) list.select(0);
        list.focus();
    };

    levels.onChange([&] {
        // With no entry chosen, levelIndex would become -1 and level() would read outside the list
        // of levels.
        if (levels.value() < 1) return;
        s.levelIndex = levels.value() - 1;
        // The forced grading form belongs to level M: every change of level drops it.
        s.forcedForm.clear();
        formLabel.setText(kIpe);
        // CARNIVCUE comes first because it may reset the grouping, on which both the controls and
        // the column layout depend.
        if (conn) CARNIVCUE(*conn, s, CallKind::LevelChange);
        showControls();
        showRows();
    });
    groupingRadio.onChange([&] {
        s.grouping = Grouping(grouping);
        if (conn) CARNIVCUE(*conn, s, CallKind::GroupingChange);
        showControls();
        showRows();
    });
    searchField.onChange([&] {  // BUSCAMATRIZ
        if (base::isBlank(search)) return;
        // The result is a position in s.rows, not a line on the screen, so listRowOf translates it
        // into s.list. A miss beeps and leaves the selection where it was.
        const int found = findByName(s.rows, search);
        if (found < 0) {
            gui::beep(500, 3);
            return;
        }
        const int r = listRowOf(s.list, found);
        if (r >= 0) list.select(r);
        list.refresh();
    });

    dlg.button(kClosingDates)
        .show(s.mode == Mode::Grades)
        .enable(s.mode == Mode::Grades)
        .onClick([&] {
            if (!app::CLICK()) return;
            MUESTRAFECHAS(s.level(), s.levelName());
        });
    dlg.button(kIpeButton).onClick([&] {
        if (!app::CLICK()) return;
        s.forcedForm.clear();
        formLabel.setText(kIpe);
    });
    dlg.button(kIefButton).onClick([&] {
        if (!app::CLICK()) return;
        // Changes nothing in the rows already listed; the form is handed to h.grades when a line
        // is chosen in grades mode.
        s.forcedForm = QStringLiteral("O");
        formLabel.setText(kIef);
    });
    dlg.button(kLearning).enable(bool(h.learningContents)).onClick([&] {
        if (!app::CLICK() || !h.learningContents) return;
        const int r = list.current();
        if (r < 0) return;
        h.learningContents(s.list, r);
    });
    dlg.button(kNotifications)
        .picture(QStringLiteral("D_NOTIFICACIONES"))
        .tooltip(QStringLiteral("Emite Notificaciones a Padres y/o Alumnos"))
        .enable(bool(h.notifications))
        .onClick([&] {
            if (!app::CLICK() || !h.notifications) return;
            h.notifications();
        });
    dlg.button(kExit)
        .picture(QStringLiteral("SALIDA"))
        .tooltip(QStringLiteral("Cancelar la registración y retornar"))
        .cancel()
        .onClick([&] {
            if (!app::CLICK()) return;
            dlg.end();
        });

    list.onSelect([&] {
        if (!app::CLICK()) return;
        const int r = list.current();
        if (r < 0 || r >= int(s.list.size())) return;
        // The line number and the row index can differ. Grades and attendance receive the index
        // into s.rows, while planning receives the line number r along with both collections.
        const int index = s.list[size_t(r)].index;
        switch (s.mode) {
            case Mode::Grades:
                if (h.grades) h.grades(s.rows, index, s.grouping, s.posts, s.forcedForm);
                break;
            case Mode::Attendance:
                if (h.attendance)
                    h.attendance(RegisterKind(s.registerKind), s.rows, index, s.posts);
                break;
            case Mode::Planning:
            case Mode::Programmes:
                if (h.planning) h.planning(s.list, s.rows, s.mode, r);
                list.refresh();
                break;
        }
    });

    // The columns were already set from startLayout above, so only the controls are brought up to
    // date here; showRows serves later changes.
    showControls();
    if (!s.list.empty()) list.select(0);
    dlg.onInit([&] { list.focus(); });
    dlg.activate();
}

void REGISTRO(int modeNumber, const Handoffs& handoffs) {
    if (modeNumber < 1 || modeNumber > 4) return;
    sql::Connection* conn = db::server();
    if (!conn) return;
    Selector s;
    s.mode = Mode(modeNumber);
    s.teacher = app::OMAIN().mDOCU;
    // Two round trips: the posts, then the notices of their schools and levels (grades) with
    // the first level's lines. A refused read has been reported: nothing more is shown.
    std::optional<TeacherPosts> found;
    {
        gui::WaitCursor wait;
        found = teacherPosts(*conn, s.mode, s.teacher, app::FECHASIS.year());
    }
    if (!found) return;
    if (found->posts.empty()) {
        gui::msgAlert(s.mode == Mode::Attendance ? kNoPostsAttendance : kNoPosts,
                      gui::kAttentionTitle);
        return;
    }
    // Posts and levels are moved out of found, but noticePairs stays there for the calls below.
    // The levels must be in place before s.level() can give a letter.
    s.posts = std::move(found->posts);
    s.levels = std::move(found->levels);
    s.grouping = defaultGrouping(s.mode, s.level());
    // The result is not used, since the first read takes place in any case. The call is made to
    // record lastLevel; without it the first change of grouping in the dialog would pass for a
    // change of level.
    rebuilds(s, CallKind::First);
    const std::optional<LevelSelection> read = readSelection(
        *conn, s, s.mode == Mode::Grades ? found->noticePairs : std::vector<SchoolLevel>());
    if (!read) return;
    // The notices come before the test for empty rows, so they are shown even when there is no
    // line to list.
    for (const SchoolNotice& n : schoolNotices(found->noticePairs, read->noticeLevels))
        gui::MENSAJE(n.title, n.text);
    buildSelection(s, *read);
    if (s.rows.empty()) {
        gui::msgAlert(kNoLines, gui::kAttentionTitle);
        return;
    }
    SELECCION(s, handoffs);
}

}  // namespace reg
