/*
 * Joins the menu, toolbar and login entry points to the feature modules. Most entries only forward
 * to a module's function; the student and register entries first fill hook slots with functions
 * and lambdas, through which those modules reach enrolment, grade entry, learning and report
 * dialogs. The slots have to be filled before the module's own dialog opens, so each such entry
 * assigns them and then makes its call. The login receives its follow-up steps as a struct of
 * callbacks in the same way.
 */
#include "shell/features.h"

#include "accounts/accounts.h"
#include "app/app.h"
#include "attendance/attendance_book.h"
#include "base/dates.h"
#include "enrolment/enrolment.h"
#include "exams/exam_boards.h"
#include "exams/exam_records_screen.h"
#include "families/notifications.h"
#include "families/planning.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grid_hook.h"
#include "learning/contents_screen.h"
#include "learning/report_screen.h"
#include "platform/gui/gui.h"
#include "register/consultation.h"
#include "register/grid.h"
#include "register/selector.h"
#include "reports/class_sheets.h"
#include "reports/grade_sheet.h"
#include "reports/progress_report.h"
#include "services/notice_queries.h"
#include "services/notices.h"
#include "staff_services/staff.h"
#include "students/record_screen.h"
#include "students/students.h"

namespace shell {

void installEnrolment() {
    students::studentListHooks().enrolment =
        [](const std::shared_ptr<students::StudentLists>& lists) {
            // Held weakly because the enrolment callback may run after the student lists are gone:
            // it then finds nothing to lock and skips the reload. A null `lists` takes the same
            // path, with a null course passed on.
            const std::weak_ptr<students::StudentLists> opener = lists;
            enrolment::MATRI_ALUMN(lists ? lists->currentCourse() : nullptr, [opener] {
                if (const auto open = opener.lock()) students::RECARGALU(*open, true);
            });
        };
}

void ALUMNOS() {
    students::installRecordForm();
    installEnrolment();
    students::ALUMNOS();
}
// The slots behind gridHooks() outlive this call and are assigned anew each time, whatever the
// mode; `handoffs` is local and reaches the register only as an argument.
void REGISTRO(int mode) {
    // The grade grid, the absence book, the planning files, the learning contents and
    // the notifications are joined here as they arrive; an empty slot leaves its control off.
    reg::gridHooks().gradeEntry = gradeentry::editGridRow;
    gradeentry::setConsultation(
        [](const gradeentry::StudentRow& s, const gradeentry::LevelInfo& l) {
            reg::CONSUFALSA(3, s.rowId, l.letter());
        });
    reg::gridHooks().pedagogicalReport = [](reg::GridContext& grid) {
        // In the by-subject grouping each row is a different student, so the key comes from the
        // current row; otherwise the whole grid belongs to one student and its own document is
        // used.
        const QString student = grid.grouping == reg::Grouping::BySubject
                                    ? grid.rows[grid.current].cell(reg::common::Key).toText()
                                    : grid.studentDocument;
        learning::MODI_INF_PED({grid.level, grid.niveles.date(QStringLiteral("cierre_fin_1")),
                                grid.niveles.date(QStringLiteral("cierre_fin_2"))},
                               student);
    };
    reg::gridHooks().studentNotes = [](reg::GridContext& grid) {
        // The notes are looked up by the first eight characters of the record key, while the
        // checklist below takes the whole key.
        learning::MODI_ANOTACION(grid.rows[grid.current].recordKey().left(8));
    };
    reg::gridHooks().learningChecklist = [](reg::GridContext& grid) {
        learning::CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(
            {grid.rows[grid.current].recordKey(),
             grid.niveles.date(QStringLiteral("cierre_fin_1"))});
    };
    reg::Handoffs handoffs;
    handoffs.learningContents = [](const reg::SelectionList& list, int row) {
        // `row` is zero-based and indexes the list unchecked, so the caller must pass an existing
        // row.
        const reg::SelectionListRow& r = list[size_t(row)];
        learning::CARGA_LISTADO_APRENDIZAJES({r.level, r.school, r.courseKey, r.subjectKey});
    };
    handoffs.grades = [](const reg::SelectionRows& rows, int index, reg::Grouping grouping,
                         const reg::TeacherAssignmentList& posts, const QString& forcedForm) {
        reg::EDITORS(rows, index, grouping, posts, forcedForm);
    };
    handoffs.attendance = attendance::AUSESANCI;
    handoffs.planning = services::PLANIFICACIONES;
    handoffs.notifications = services::NOTIFICA;
    reg::gridHooks().printGradeSheet = reports::IMPRCALI;
    reg::gridHooks().blankSheet = reports::PLANILLA;
    reg::gridHooks().progressReport = reports::ININFORME;
    reg::REGISTRO(mode, handoffs);
}
void CARGANOVEDADES() {
    // The qualifier matters: without it the name would resolve to this wrapper and call itself
    // without end. The wrappers below depend on it too.
    services::CARGANOVEDADES();
}
void FORMULARIOS() {
    services::FORMULARIOS();
}
void SUELDOS() {
    services::SUELDOS();
}
void BASEDOCENTES() {
    services::BASEDOCENTES();
}
void CONSUEMAILS() {
    services::CONSUEMAILS();
}
void CONSUHORARIOEXA(bool fromToolbar) {
    exams::CONSUHORARIOEXA(fromToolbar);
}
void ACTAS_EXAMEN() {
    exams::ACTAS_EXAMEN();
}

void showAbout() {
    gui::ACERCA({app::MVERSION, base::year(app::FECHASIS), app::OMAIN().mCONTACTO});
}

accounts::LoginHandoffs loginHandoffs() {
    accounts::LoginHandoffs handoffs;
    handoffs.unreadNoticesSelect = [](const QString& teacher) {
        return services::noticesSelect(teacher, services::NoticeSet::Unread);
    };
    // Turns the query result into a ready-to-run step: no rows give an empty function, so the
    // caller must test it before calling. The rows sit in a shared_ptr because std::function
    // copies its target, and showNoticeList needs one modifiable vector that lives as long as the
    // step does.
    handoffs.unreadNotices = [](sql::QueryResult& rows) -> std::function<void()> {
        auto notices =
            std::make_shared<std::vector<services::NoticeRow>>(services::noticeRows(rows));
        if (notices->empty()) return {};
        return [notices] { services::showNoticeList(*notices, services::NoticeMode::Unread); };
    };
    handoffs.comingBoardsStatement = [](const QString& teacher) {
        return exams::comingBoardsStatement(teacher);
    };
    handoffs.offerComingBoards = exams::offerComingBoards;
    return handoffs;
}

bool LOGIN() {
    return accounts::ACCESO(loginHandoffs());
}

}  // namespace shell
