#include "shell/features.h"

#include "accounts/accounts.h"
#include "app/app.h"
#include "attendance/register.h"
#include "base/dates.h"
#include "enrolment/enrolment.h"
#include "exams/exam_boards.h"
#include "exams/exam_records_screen.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grid_hook.h"
#include "learning/report_screen.h"
#include "platform/gui/gui.h"
#include "register/consultation.h"
#include "register/grid.h"
#include "register/selector.h"
#include "reports/grid_hooks.h"
#include "services/notices.h"
#include "services/notifications.h"
#include "services/planning.h"
#include "services/staff.h"
#include "students/record_screen.h"
#include "students/students.h"

namespace shell {

void ALUMNOS() {
    students::installRecordForm();
    enrolment::installEnrolment();
    students::ALUMNOS();
}
void REGISTRO(int mode) {
    // The grade grid, the absence register, the planning files, the learning contents and
    // the notifications are joined here as they arrive; an empty slot leaves its control off.
    reg::gridHooks().gradeEntry = gradeentry::editGridRow;
    gradeentry::setConsultation(
        [](const gradeentry::StudentRow& s, const gradeentry::LevelInfo& l) {
            reg::CONSUFALSA(3, s.rowId, l.letter());
        });
    reg::gridHooks().pedagogicalReport = [](reg::GridContext& grid) {
        const QString student = grid.grouping == reg::Grouping::BySubject
                                    ? grid.rows[grid.current].cell(reg::common::Key).toText()
                                    : grid.studentDocument;
        learning::MODI_INF_PED({grid.level, grid.niveles.date(QStringLiteral("cierre_fin_1")),
                                grid.niveles.date(QStringLiteral("cierre_fin_2"))},
                               student);
    };
    reg::Handoffs handoffs;
    handoffs.grades = [](const reg::SelectionRows& rows, int index, reg::Grouping grouping,
                         const reg::TeacherAssignmentList& posts, const QString& forcedForm) {
        reg::EDITORS(rows, index, grouping, posts, forcedForm);
    };
    handoffs.attendance = attendance::AUSESANCI;
    handoffs.planning = services::PLANIFICACIONES;
    handoffs.notifications = services::NOTIFICA;
    reports::installGridHooks(reg::gridHooks());
    reg::REGISTRO(mode, handoffs);
}
void CARGANOVEDADES() {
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

bool LOGIN() {
    return accounts::ACCESO();
}

}  // namespace shell
