// The student-management dialog: the preceptor's courses and the students of the selected one.

#include "students/students.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/keys.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "students/student_queries.h"

#include <algorithm>

namespace students {

namespace {

using gui::palette::kNavy;
using gui::palette::kSelection;
using gui::palette::kWhite;
// Row colours of the student browse, chosen by StudentListRow::attends.
const QColor& kAttending = gui::palette::kBlue;
const QColor& kLeft = gui::palette::kRed;

// The controls of AM_ALUMNOS.
enum Control {
    kCourses = 101,
    kNew = 102,
    kChange = 103,
    kStudents = 104,
    kExit = 105,
    kEnrolment = 106,
};
const gui::DeclareControls kControls(QStringLiteral("AM_ALUMNOS"),
                                     {{kCourses, gui::Kind::Browse},
                                      {kNew, gui::Kind::Button},
                                      {kChange, gui::Kind::Button},
                                      {kStudents, gui::Kind::Browse},
                                      {kExit, gui::Kind::Button},
                                      {kEnrolment, gui::Kind::Button}});

const QString kNoCourses =
    QStringLiteral("Usted no tiene habilitado el proceso de Alta y Modificación de Alumnos...");

// The columns of the course browse: header, width, alignment, cell (1-based); the cells
// without a header are hidden.
struct CourseColumn {
    const char16_t* header;
    int width;
    gui::Align align;
    // Number passed to PreceptorCourseRow::cell. It is kept apart from the column's position,
    // which counts from 0.
    int cell;
};
// The order here is the column order on screen, and sortCourses looks a clicked column up by the
// same index. bindCourseBrowse hides everything from the third entry on, so a new visible column
// has to go before the hidden ones.
constexpr CourseColumn kCourseColumns[] = {
    {u"Establecimiento", 300, gui::Align::Left, 1},
    {u"Sala/Grado", 150, gui::Align::Center, 2},
    {u"", 0, gui::Align::Left, 3},
    {u"", 0, gui::Align::Left, 4},
    {u"", 0, gui::Align::Left, 5},
    {u"", 0, gui::Align::Left, 6},
    {u"", 0, gui::Align::Left, 7},
    {u"", 0, gui::Align::Left, 8},
};

// The columns of the student browse.
struct StudentColumn {
    const char16_t* header;
    int width;
    gui::Align align;
    // A plain function pointer, so the lambdas in the table below cannot capture anything; each
    // works from the row alone.
    QString (*cell)(const StudentListRow&);
    bool hidden;
};
const StudentColumn kStudentColumns[] = {
    {u"Nº", 30, gui::Align::Center, [](const StudentListRow& r) { return r.number; }, false},
    {u"Apellido y Nombre del Alumno", 250, gui::Align::Left,
     [](const StudentListRow& r) { return r.name; }, false},
    {u"NºDocumento", 100, gui::Align::Center, [](const StudentListRow& r) { return r.document; },
     false},
    {u"NºMatric.", 90, gui::Align::Center, [](const StudentListRow& r) { return r.registration; },
     false},
    {u"NºLegajo", 80, gui::Align::Center, [](const StudentListRow& r) { return r.fileNumber; },
     false},
    {u"Fec.Nac", 80, gui::Align::Center, [](const StudentListRow& r) { return r.birthDate; },
     false},
    {u"Edad", 80, gui::Align::Center, [](const StudentListRow& r) { return r.age; }, false},
    {u"Fec.Ing.", 60, gui::Align::Center, [](const StudentListRow& r) { return r.entryDate; },
     false},
    {u"Curso", 80, gui::Align::Center, [](const StudentListRow& r) { return r.course; }, false},
    {u"Estado Actual", 200, gui::Align::Left, [](const StudentListRow& r) { return r.state; },
     false},
    {u"Año Anterior", 200, gui::Align::Left, [](const StudentListRow& r) { return r.previous; },
     false},
    {u"", 0, gui::Align::Center, [](const StudentListRow& r) { return QString(r.exitState); },
     true},
    {u"", 0, gui::Align::Center, [](const StudentListRow& r) { return QString::number(r.borra); },
     true},
    {u"", 0, gui::Align::Center, [](const StudentListRow& r) { return QString::number(r.rowId); },
     true},
};
// The number and the name stay in place while the other columns scroll.
constexpr int kFrozenStudentColumns = 2;

// The browse callbacks hold a reference to `lists` and read it at each call, so refilling or
// sorting the vector needs only a refresh, not a new binding. `lists` must outlive the browse.
void bindCourseBrowse(gui::Browse& b, StudentLists& lists) {
    b.rowCount([&lists] { return int(lists.courses.size()); });
    for (const CourseColumn& c : kCourseColumns) {
        const int cell = c.cell;
        b.column(
            QString::fromUtf16(c.header), c.width,
            [&lists, cell](int r) {
                // A row beyond the vector reads as empty text instead of indexing past its end.
                return r < int(lists.courses.size()) ? lists.courses[size_t(r)].cell(cell)
                                                     : QString();
            },
            c.align);
    }
    for (int c = 2; c < int(std::size(kCourseColumns)); ++c) b.setColumnHidden(c, true);
    b.colors(kNavy, kWhite).selectionColors(kNavy, kSelection).lines(true);
}

void bindStudentBrowse(gui::Browse& b, StudentLists& lists) {
    b.rowCount([&lists] { return int(lists.students.size()); });
    // The colour is worked out from the row's current data at each call. A row past the end gets
    // an invalid QColor, that is, no colour of its own.
    const auto rowColor = [&lists](int r) {
        if (r >= int(lists.students.size())) return QColor();
        return lists.students[size_t(r)].attends() ? kAttending : kLeft;
    };
    for (int i = 0; i < int(std::size(kStudentColumns)); ++i) {
        const StudentColumn& c = kStudentColumns[i];
        const auto cell = c.cell;
        b.column(
             QString::fromUtf16(c.header), c.width,
             [&lists, cell](int r) {
                 return r < int(lists.students.size()) ? cell(lists.students[size_t(r)])
                                                       : QString();
             },
             c.align)
            .color(rowColor, [](int) { return kWhite; });
        if (c.hidden) b.setColumnHidden(i, true);
    }
    b.colors(kNavy, kWhite)
        .selectionColors(kNavy, kSelection)
        .lines(true)
        .frozenColumns(kFrozenStudentColumns);
}

// Sorts the courses by a column's cell, keeping the order of equal ones.
void sortCourses(StudentLists& lists, int column) {
    // The column comes from a header click and indexes the table directly, so values outside it
    // are dropped first.
    if (column < 0 || column >= int(std::size(kCourseColumns))) return;
    const int cell = kCourseColumns[column].cell;
    // Stability lets clicks build on each other: sorting by label and then by school leaves the
    // courses of one school in label order. Cells are compared as text.
    std::stable_sort(lists.courses.begin(), lists.courses.end(),
                     [cell](const PreceptorCourseRow& a, const PreceptorCourseRow& b) {
                         return a.cell(cell) < b.cell(cell);
                     });
}

}  // namespace

// The hooks are created on the first call, so code that registers them during start-up does not
// depend on the initialisation order of other statics.
StudentListHooks& studentListHooks() {
    static StudentListHooks hooks;
    return hooks;
}

// The pointer leads into `courses`, so sorting or refilling that vector makes it stale. Without a
// browse, or with no valid row selected, the result is null.
const PreceptorCourseRow* StudentLists::currentCourse() const {
    const int r = courseBrowse ? courseBrowse->current() : -1;
    return r >= 0 && r < int(courses.size()) ? &courses[size_t(r)] : nullptr;
}

// The pointer leads into `students`, which RECARGALU clears; copy what is needed before anything
// that may reload the list.
const StudentListRow* StudentLists::currentStudent() const {
    const int r = studentBrowse ? studentBrowse->current() : -1;
    return r >= 0 && r < int(students.size()) ? &students[size_t(r)] : nullptr;
}

// Rebuilds the student list for the selected course. Each step runs only if the one before it gave
// a result: connection and course, then the level row, then the students. The old rows are cleared
// first, so a failure at any step cannot leave students of another course on screen.
void RECARGALU(StudentLists& lists, bool redraw) {
    lists.students.clear();
    sql::Connection* conn = db::server();
    const PreceptorCourseRow* course = lists.currentCourse();
    // A refused read leaves the list empty: no student to act on.
    const std::optional<LevelRow> level =
        conn && course ? levelRow(*conn, course->school, keys::levelOfCourse(course->course))
                       : std::nullopt;
    // `level` has a value only when both `conn` and `course` are set, so both can be dereferenced
    // here. A level that was not found still counts as a value, and the students are read all the
    // same.
    const std::optional<std::vector<StudentRecord>> records =
        level ? courseStudents(*conn, *level, course->course) : std::nullopt;
    if (records) {
        // The school year comes from the selected course's row, so it can differ between courses
        // of different schools.
        const ListContext ctx{app::FECHASIS, course->year};
        int number = 0;
        for (const StudentRecord& s : *records)
            lists.students.push_back(studentListRow(s, ++number, ctx));
    }
    if (lists.studentBrowse) {
        if (redraw) lists.studentBrowse->refresh();
        lists.studentBrowse->focus();
    }
    // Without students there is nothing to change, so the button is hidden; the next reload that
    // finds some shows it again.
    if (lists.changeButton) lists.changeButton->show(!lists.students.empty());
}

// Reloads before searching, because a save can add, move or reorder rows and the old positions no
// longer hold. The redraw is left to this function, so that the browse is refreshed once and then
// positioned.
void showSavedStudent(StudentLists& lists, qint64 rowId) {
    RECARGALU(lists, false);
    if (!lists.studentBrowse) return;
    lists.studentBrowse->refresh();
    const auto at = std::find_if(lists.students.begin(), lists.students.end(),
                                 [rowId](const StudentListRow& r) { return r.rowId == rowId; });
    // The saved student may be absent from the reloaded course, for instance after a move to
    // another one; -1 is then passed instead of a row.
    lists.studentBrowse->select(at == lists.students.end() ? -1 : int(at - lists.students.begin()));
}

// Both list buttons end up here: mode 1 with row 0 for a new student, mode 2 with the student's
// sql_rowid for a change. When the form returns 0 the list is not read again and keeps its
// selection.
void ALUMNOS_AM(StudentLists& lists, int mode, bool attending, qint64 rowId) {
    const auto& form = studentListHooks().recordForm;
    if (!form) return;
    const qint64 saved = form(lists, mode, attending, rowId);
    if (saved > 0) showSavedStudent(lists, saved);
}

void ALUMNOS() {
    sql::Connection* conn = db::server();
    if (!conn) return;
    // The lists live as long as this dialog; the enrolment list, which may outlive it, holds
    // them weakly.
    const auto shared = std::make_shared<StudentLists>();
    // `shared` is declared before the dialog and so destroyed after it, which keeps this reference
    // valid for the callbacks that capture it.
    StudentLists& lists = *shared;
    std::optional<std::vector<PreceptorCourseRow>> courseRows =
        preceptorCourses(*conn, app::OMAIN().mDOCU);
    // A refused read ends here without a message, since the connection has already reported it.
    // Only a successful read without courses leads to the notice below.
    if (!courseRows) return;
    lists.courses = std::move(*courseRows);
    if (lists.courses.empty()) {
        gui::msgAlert(kNoCourses, gui::kAttentionTitle);
        return;
    }

    gui::Dialog dlg(QStringLiteral("AM_ALUMNOS"));
    dlg.title(QStringLiteral("Alta y Matriculación de Alumnos")).font(gui::palette::dialogFont());
    gui::Browse& courses = dlg.browse(kCourses);
    gui::Browse& students = dlg.browse(kStudents);
    gui::Button& change = dlg.button(kChange);
    // These pointers must be set before the first RECARGALU: without the course browse there is no
    // current course, and the list would stay empty.
    lists.courseBrowse = &courses;
    lists.studentBrowse = &students;
    lists.changeButton = &change;

    bindCourseBrowse(courses, lists);
    // After a sort the selected row number may hold a different course, so the header click
    // reloads the students as well as redrawing the courses.
    courses.onChange([&] { RECARGALU(lists, true); }).onHeaderClick([&](int column) {
        sortCourses(lists, column);
        courses.refresh();
        RECARGALU(lists, true);
    });
    bindStudentBrowse(students, lists);

    // The buttons are enabled according to the hooks present at this moment; one installed while
    // the dialog is open does not enable its button.
    const StudentListHooks& hooks = studentListHooks();
    dlg.button(kNew)
        .picture(QStringLiteral("B_NUEVO"))
        .tooltip(QStringLiteral("Agrega Alumnos a la Base de Datos"))
        .enable(bool(hooks.recordForm))
        .onClick([&] {
            if (!app::CLICK()) return;
            ALUMNOS_AM(lists, 1, true, 0);
        });
    change.picture(QStringLiteral("B_MODIF"))
        .tooltip(QStringLiteral("Modifica Alumnos de la Base de Datos"))
        .enable(bool(hooks.recordForm))
        .onClick([&] {
            if (!app::CLICK()) return;
            const StudentListRow* s = lists.currentStudent();
            if (!s) return;
            // Both fields are read as arguments before the call. `s` must not be used afterwards,
            // because a successful save reloads the list and clears the row it points to.
            ALUMNOS_AM(lists, 2, s->borra == 0, s->rowId);
        });
    dlg.button(kEnrolment)
        .picture(QStringLiteral("B_MATRICULA"))
        .tooltip(QStringLiteral("Matriculación de Alumnos"))
        .enable(bool(hooks.enrolment))
        .onClick([&] {
            if (!app::CLICK()) return;
            // Hands over the shared pointer rather than a reference, so the enrolment list can
            // tell whether the lists still exist.
            if (studentListHooks().enrolment) studentListHooks().enrolment(shared);
        });
    dlg.button(kExit).cancel().onClick([&] {
        if (!app::CLICK()) return;
        dlg.end();
    });
    // The first course is selected before the reload, because RECARGALU takes the course from the
    // browse's current row. The reload also sets the first state of the change button and puts the
    // focus on the students.
    dlg.onInit([&] {
        courses.select(0);
        RECARGALU(lists, true);
    });
    dlg.activate();
}

}  // namespace students
