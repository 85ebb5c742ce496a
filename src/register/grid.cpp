/*
 * Opens the grade grid and runs it until it is closed. A selector's choice becomes a GridRequest,
 * EDITORS loads it into a GridContext on its own stack and switches the program to that school,
 * and BROWMATE builds the dialog over that context. Cells, colours and callbacks refer to this one
 * GridContext, so it must outlive the dialog, and grade entry changes its rows in place. The hooks
 * come from one shared set that has to be filled before a grid opens, since that is when their
 * buttons are enabled or disabled.
 */
#include "register/grid.h"

#include "app/activity.h"
#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "db/settings.h"
#include "platform/gui/gui.h"
#include "register/grid_layout.h"
#include "register/grid_load.h"

#include <QSettings>

namespace reg {

namespace {

using gui::Kind;

// Label 1000 and buttons 4004 and 4005 are declared only for this dialog, label 4002 and buttons
// 5001 to 5003 only for BROWMATEI. BROWMATE must ask for them inside the matching kindergarten
// branch.
const gui::DeclareControls kGridControls(QStringLiteral("BROWMATE"), {{100, Kind::Label},
                                                                      {101, Kind::Label},
                                                                      {102, Kind::Label},
                                                                      {999, Kind::Browse},
                                                                      {1000, Kind::Label},
                                                                      {118, Kind::Button},
                                                                      {120, Kind::Button},
                                                                      {121, Kind::Button},
                                                                      {122, Kind::Button},
                                                                      {123, Kind::Button},
                                                                      {124, Kind::Button},
                                                                      {4001, Kind::Button},
                                                                      {4003, Kind::Button},
                                                                      {4004, Kind::Button},
                                                                      {4005, Kind::Button},
                                                                      {5005, Kind::Button}});
const gui::DeclareControls kKindergartenControls(QStringLiteral("BROWMATEI"),
                                                 {{100, Kind::Label},
                                                  {101, Kind::Label},
                                                  {102, Kind::Label},
                                                  {999, Kind::Browse},
                                                  {4002, Kind::Label},
                                                  {118, Kind::Button},
                                                  {120, Kind::Button},
                                                  {121, Kind::Button},
                                                  {122, Kind::Button},
                                                  {123, Kind::Button},
                                                  {124, Kind::Button},
                                                  {4001, Kind::Button},
                                                  {4003, Kind::Button},
                                                  {5001, Kind::Button},
                                                  {5002, Kind::Button},
                                                  {5003, Kind::Button},
                                                  {5005, Kind::Button}});

gui::Align alignOf(Alignment a) {
    switch (a) {
        case Alignment::Right:
            return gui::Align::Right;
        case Alignment::Centre:
            return gui::Align::Center;
        default:
            return gui::Align::Left;
    }
}

// The calculator of the settings ([tools] calculator: the program and its arguments).
QStringList calculatorCommand() {
    // A comma-separated value is read as a list and a single word as a list of one, so "calc, -x"
    // gives "calc" and "-x" after trimming.
    QSettings settings(db::settingsPath(), QSettings::IniFormat);
    QStringList argv = settings.value(QStringLiteral("tools/calculator")).toStringList();
    for (QString& a : argv) a = a.trimmed();
    // An empty entry would otherwise count as a command, and BROWMATE shows the button whenever
    // the list is not empty.
    argv.removeAll(QString());
    return argv;
}

QString titleLine(const GridContext& grid) {
    QString s;
    if (grid.grouping == Grouping::BySubject)
        s = (grid.level == u'I' ? QStringLiteral("Aprendizaje ") : QStringLiteral("Asignatura ")) +
            base::trim(grid.subjectName);
    else
        s = QStringLiteral("Apellido y Nombre ") + base::trim(grid.studentName);
    s += QStringLiteral(" - Sala/Grado/Curso: ") + courseText(grid.courseKey);
    s += grid.level == u'M' ? QStringLiteral(" - (Calificaciones Parciales)")
                            : QStringLiteral(" - Calificaciones");
    return s;
}

// The learning description as shown: the four characters \r\n stored in the text read as a blank.
QString learningDescription(const GridContext& grid) {
    QString s = base::trim(grid.subject(grid.subjectKey).text(QStringLiteral("adicional")));
    return s.replace(QStringLiteral("\\r\\n"), QStringLiteral(" "));
}

// A button that calls `action` after CLICK; disabled when there is no action.
void bindHook(gui::Button& button, std::function<void()> action, bool withClick = true) {
    // Callers must pass an empty function when the hook is empty. A lambda wrapped around an empty
    // hook would itself count as an action, leaving the button enabled and throwing
    // std::bad_function_call when pressed.
    if (!action) {
        button.disable();
        return;
    }
    button.onClick([action, withClick] {
        if (withClick && !app::CLICK()) return;
        action();
    });
}

}  // namespace

// Hidden columns count towards the result only while no visible column stands before them, columns
// the browse already had included. At level P the key column is at position 0 and counts, giving
// 1; a hidden column at position 3 would then compare 3 with 1 and be passed over.
int addGridColumns(gui::Browse& brw, const GradeGridLayout& layout, const GridContext& grid) {
    int hiddenLeading = 0;
    std::vector<gui::Browse::Column> columns;
    columns.reserve(layout.columns.size());
    for (const GradeGridColumn& col : layout.columns) {
        gui::Browse::Column c;
        c.header = col.header;
        c.width = col.width;
        // The column is copied into the closure but grid is held by reference: the layout may go
        // away after this call, the context may not while the browse can still paint.
        c.text = [&grid, col](int r) { return columnText(col, grid.rows.at(r), grid); };
        c.align = alignOf(col.align);
        c.color = [&grid, col](int r) { return columnColor(col, grid.rows.at(r), grid); };
        c.background = [](int) { return gridcolor::kWhite; };
        c.hidden = col.hidden;
        if (col.hidden && brw.columnCount() + int(columns.size()) == hiddenLeading) ++hiddenLeading;
        columns.push_back(std::move(c));
    }
    brw.columns(std::move(columns));
    return hiddenLeading;
}

GridHooks& gridHooks() {
    static GridHooks hooks;
    return hooks;
}

void setGridHooks(GridHooks hooks) {
    // Replaces the whole set: a hook missing from the argument becomes empty.
    gridHooks() = std::move(hooks);
}

void EDITORS(const GridRequest& request) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    GridContext grid;
    GridLoad loaded;
    {
        // The block ends the wait cursor before a message or the dialog appears.
        gui::WaitCursor wait;
        loaded = loadGrid(*conn, request, app::FECHASIS, grid);
    }
    // A refused read has been reported by the connection: no grid, and the school stays.
    if (loaded == GridLoad::Refused) return;
    if (loaded == GridLoad::NoParameters) {
        gui::msgAlert(QStringLiteral("No se encontraron los parámetros del Establecimiento "
                                     "seleccionado: no es posible abrir sus calificaciones."),
                      gui::kAttentionTitle);
        return;
    }
    // The school being worked on is now this one, for every later screen.
    app::CODI_COLEGIO = grid.school;
    app::C_LECTIVO = grid.grading.year;
    app::CPZ = grid.grading.learningContents;
    app::NAP = grid.grading.passMark;
    // Tested after the switch above, so a school without rows still becomes the current one.
    if (loaded == GridLoad::NoRows) {
        gui::msgAlert(grid.grouping == Grouping::BySubject
                          ? QStringLiteral("No existen datos de Calificaciones de la Asignatura "
                                           "seleccionada...")
                          : QStringLiteral("No existen datos de Calificaciones del Alumno "
                                           "seleccionado..."),
                      gui::kAttentionTitle);
        return;
    }
    BROWMATE(grid);
}

GridRequest gridRequest(const SelectionRows& rows, int index, Grouping grouping,
                        const TeacherAssignmentList& posts, const QString& forcedForm) {
    GridRequest r;
    // An index outside the rows gives a default request with no school. The EDITORS overload below
    // checks the index itself first, so it does not try to load such a request.
    if (index < 0 || index >= int(rows.size())) return r;
    const SelectionRow& entry = rows[size_t(index)];
    r.school = entry.school;
    r.level = entry.level;
    r.grouping = grouping;
    r.forcedForm = forcedForm;
    r.courseKey = entry.courseKey;  // by student, the course of the enrolment chosen
    // Only the key of the chosen grouping is filled. The subject key is the four characters from
    // 13, after the twelve of the course key.
    if (grouping == Grouping::ByStudent)
        r.studentDocument = entry.document;
    else
        r.subjectKey = base::substr(entry.courseSubjectText, 13, 4);
    // The teacher's subjects of the grid: posts of the grid's school only (course keys repeat
    // across schools).
    for (const TeacherAssignment& post : posts)
        if (post.school == entry.school) r.teacherPosts << post.courseSubject;
    return r;
}

void EDITORS(const SelectionRows& rows, int index, Grouping grouping,
             const TeacherAssignmentList& posts, const QString& forcedForm) {
    if (index < 0 || index >= int(rows.size())) return;
    EDITORS(gridRequest(rows, index, grouping, posts, forcedForm));
}

// The order of steps matters: the browse gets its columns before the frozen count that depends on
// them, and the repaint functions and handlers are installed before the dialog runs. The functions
// stored in grid refer to a browse of this dialog, so they must not be kept or called after this
// function returns.
void BROWMATE(GridContext& grid) {
    const bool kindergarten = grid.level == u'I';
    const bool byStudent = grid.grouping == Grouping::ByStudent;
    const GridHooks& hooks = gridHooks();
    const GradeGridLayout layout = gradeGridLayout(layoutChoiceOf(grid));

    gui::Dialog dlg(kindergarten ? QStringLiteral("BROWMATEI") : QStringLiteral("BROWMATE"));
    dlg.font(gui::palette::dialogFont()).rightClickHelp(8).helpTopic(8);

    dlg.label(100)
        .setText(QStringLiteral("Docente ") + base::trim(app::OMAIN().mPROFE))
        .color(gridcolor::kBlue);
    dlg.label(101).setText(titleLine(grid));
    dlg.label(102).setText(QStringLiteral("Establecimiento ") +
                           base::trim(grid.niveles.text(QStringLiteral("nomabrevia"))));
    if (kindergarten) {
        gui::Label& learning = dlg.label(4002);
        learning.setText(learningDescription(grid)).color(gridcolor::kBlue);
        // The text describes the grid's one subject; by student the rows are not tied to a single
        // subject, so the label is hidden.
        learning.setVisible(!byStudent);
    } else {
        dlg.label(1000).setVisible(grid.level == u'M');
    }

    // The grid: every text and colour is computed from the live row when painted.
    gui::Browse& brw = dlg.browse(999);
    brw.rowCount([&grid] { return int(grid.rows.size()); });
    const int hiddenLeading = addGridColumns(brw, layout, grid);
    // The hidden columns in front are added to layout.frozen, so that the name column stays frozen
    // at level P, where the key column precedes it.
    brw.frozenColumns(hiddenLeading + layout.frozen)
        .rowHeight(layout.rowHeight)
        .selectionColors(gridcolor::kWhite, gridcolor::kGrey)
        .lines(true, true);

    grid.repaintRow = [&brw](int r) { brw.refreshRow(r); };
    grid.repaintAll = [&brw] { brw.refresh(); };
    grid.selectRow = [&brw](int r) { brw.select(r); };
    // Keeps grid.current in step with the browse, because hooks find their row through it.
    brw.onChange([&] { grid.current = brw.current(); });
    brw.onSelect([&] {
        const int r = brw.current();
        // A current row outside the list is ignored before grid.rows is indexed.
        if (r < 0 || r >= grid.rows.size()) return;
        grid.current = r;
        // A reference into grid.rows: a hook that adds or removes rows could leave it dangling, so
        // rows may only be edited in place.
        RegisterRow& row = grid.rows[r];
        if (!grid.mayGrade(row)) {
            gui::msgAlert(QStringLiteral("La Asignatura seleccionada no es una de las que Ud. "
                                         "tiene a cargo en este curso: no puede registrar sus "
                                         "calificaciones."),
                          gui::kAttentionTitle);
            return;
        }
        if (!hooks.gradeEntry) return;
        const bool saved = hooks.gradeEntry(grid, row);
        // Repainted even when nothing was saved, since the hook may have edited the row. With 30
        // rows, saving row 28 moves to row 29, while saving row 29 stays there because 30 < 30
        // fails.
        brw.refreshRow(r);
        if (saved && r + 1 < grid.rows.size()) brw.select(r + 1);
        grid.current = brw.current();
    });

    // Buttons.
    gui::Button& print = dlg.button(118);
    print.picture(QStringLiteral("IMPRIMIR"))
        .tooltip(QStringLiteral("Imprimir calificaciones seleccionadas"));
    bindHook(print, hooks.printGradeSheet
                        ? std::function<void()>([&] { hooks.printGradeSheet(grid); })
                        : std::function<void()>());
    print.setVisible(!kindergarten);

    dlg.button(120)
        .picture(QStringLiteral("SALIDA"))
        .tooltip(QStringLiteral("Cancelar las modificaciones y retornar"))
        .cancel()
        .onClick([&] {
            if (!app::CLICK()) return;
            dlg.end();
        });
    dlg.button(121)
        .picture(QStringLiteral("B_EXCEL"))
        .tooltip(QStringLiteral("Envía la Visualización al MS Excel"))
        .onClick([&] {
            if (!app::CLICK()) return;
            brw.exportToSpreadsheet();
        });
    // The list is copied into the closure below. When it is empty the button is hidden, so
    // startProgram is not reached without a program.
    const QStringList calculator = calculatorCommand();
    gui::Button& calc = dlg.button(122);
    calc.picture(QStringLiteral("MCALC"))
        .tooltip(QStringLiteral("Visualizar calculadora de Windows"))
        .onClick([calculator] {
            if (!app::CLICK()) return;
            gui::startProgram(calculator);
        });
    calc.setVisible(!calculator.isEmpty());
    dlg.button(123)
        .picture(QStringLiteral("MAYUDA"))
        .tooltip(app::helpText(app::kHelpHelp))
        .onClick([] {
            if (!app::CLICK()) return;
            gui::showHelp(8);
        });
    dlg.button(124)
        .picture(QStringLiteral("MACERCA"))
        .tooltip(app::helpText(app::kHelpAbout))
        .onClick([] {
            if (!app::CLICK()) return;
            gui::ACERCA({app::MVERSION, base::year(app::FECHASIS), app::OMAIN().mCONTACTO});
        });

    // The buttons that act on the current row's student.
    for (const auto& [id, hook] :
         {std::pair{4001, &GridHooks::studentNotes}, std::pair{4003, &GridHooks::pedagogicalReport},
          std::pair{5005, &GridHooks::learningChecklist}}) {
        // The pointer to member is tested now, to enable or disable the button, and copied into
        // the closure because the list of pairs ends with the loop. grid.current is read again at
        // the click, and with no current row the hook is not called.
        bindHook(dlg.button(id), hooks.*hook ? std::function<void()>([&grid, &brw, &hooks, hook] {
                     grid.current = brw.current();
                     if (grid.current >= 0) (hooks.*hook)(grid);
                 })
                                             : std::function<void()>());
    }
    if (kindergarten) {
        // Each line is the button, the report and the term, so 5002 calls progressReport(grid, 1,
        // 2). These three skip app::CLICK() and are visible only by student.
        static const int kReports[3][3] = {{5001, 1, 1}, {5002, 1, 2}, {5003, 2, 0}};
        for (const auto& r : kReports) {
            gui::Button& b = dlg.button(r[0]);
            const int report = r[1], term = r[2];
            bindHook(b,
                     hooks.progressReport ? std::function<void()>([&grid, &hooks, report, term] {
                         hooks.progressReport(grid, report, term);
                     })
                                          : std::function<void()>(),
                     false);
            b.setVisible(byStudent);
        }
    } else {
        for (const int kind : {1, 2}) {
            bindHook(dlg.button(kind == 1 ? 4004 : 4005),
                     hooks.blankSheet ? std::function<void()>(
                                            [&grid, &hooks, kind] { hooks.blankSheet(grid, kind); })
                                      : std::function<void()>());
        }
    }

    // The first row is selected before the dialog runs and grid.current is read back directly, so
    // a button pressed before any movement already has its row.
    brw.select(0);
    grid.current = brw.current();
    dlg.onInit([&] { brw.focus(); });
    dlg.activate();
    // These functions refer to brw, which goes with dlg when this function returns. Left set, they
    // would reach a browse that no longer exists.
    grid.repaintRow = nullptr;
    grid.repaintAll = nullptr;
    grid.selectRow = nullptr;
}

}  // namespace reg
