/*
 * Runs one grade-editing attempt on the grid's current row. MODICALI copies the caller's arguments
 * into an EditorSession, passes the row through a chain of checks (closing dates, teacher's post,
 * student, level rules), and then picks a dialog and runs it. Each check can end the attempt with
 * false, and later steps rely on what earlier ones stored in the session. The rows are shared with
 * the grid through a pointer, so a save is visible there.
 */
#include "gradeentry/editor.h"

#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "db/transaction.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_dialog.h"
#include "gradeentry/grade_save.h"
#include "gradeentry/grade_save_queries.h"
#include "platform/gui/messages.h"
#include "platform/sql/connection.h"

namespace gradeentry {

namespace {
const QString kInformation = QStringLiteral("Información");
}  // namespace

QString studentLeftText() {
    return QStringLiteral(
        "No se pueden modificar las CALIFICACIONES de ALUMNOS SALIDOS DEL SISTEMA!!");
}

QString studentMissingText() {
    return QStringLiteral(
        "No se encontró el alumno de la fila seleccionada (fue borrado o cambió su documento) "
        "- Vuelva a abrir el registro...");
}

// Meant for a real refusal: every value other than GradedByModules, including None, gets the
// area-header sentence, so the caller tests for None first.
QString refusalText(Refusal why, const QString& subjectName) {
    const QString second =
        why == Refusal::GradedByModules
            ? QStringLiteral(
                  "Debe calificar los Módulos Pre-Profesionales/Talleres en forma individual...")
            : QStringLiteral("Es una asignatura Cabecera de Área...");
    return QStringLiteral("La Materia seleccionada corresponde a ") + base::trim(subjectName) +
           QStringLiteral("\r\n") + second;
}

bool MODICALI(EditorArgs& a) {
    sql::Connection* conn = db::server();
    // The bounds are checked here because s.row() below indexes the list without checking.
    if (!conn || !a.rows || a.current < 0 || a.current >= a.rows->size()) return false;

    // 1. Today is the server's date; when it cannot be read the editor does not open.
    const std::optional<QDate> today = serverToday(*conn);
    if (!today) return false;
    app::FECHASIS = *today;
    EditorSession s;
    s.context = {app::CODI_COLEGIO.value_or(QString()), app::C_LECTIVO.value_or(0),
                 app::OMAIN().mDOCU, *today};
    s.level = a.level;
    s.course = a.course;
    s.form = a.form;
    s.grouping = a.grouping;
    s.rows = a.rows;
    // The session keeps its own copy of the index, so moving a.current after the save does not
    // change which row was edited.
    s.index = a.current;
    s.plan = a.plan;
    s.secondPlan = a.secondPlan;
    s.modality = a.modality;
    const reg::RegisterRow& row = s.row();

    // 2. The closing rules.
    if (!registrationOpen(a.level.closing, a.form, *today)) {
        gui::msgStop(closedText(), gui::kAttentionTitle);
        return false;
    }
    // The teacher's right to the row's subject.
    const std::optional<bool> post =
        teacherHasPost(*conn, s.context.teacher, s.context.school, a.course.key, row.subjectKey());
    // An empty optional means there is no answer to the question, which is different from a "no":
    // the editor closes without the message about the subject.
    if (!post) return false;
    if (!*post) {
        gui::msgAlert(notTeachersSubjectText(), gui::kAttentionTitle);
        return false;
    }
    // 3. The student.
    const StudentRead student =
        readStudent(*conn, s.context.school, row.studentDocument(), a.course.key);
    if (!student.ok) return false;
    if (!student.found) {
        gui::msgStop(studentMissingText(), gui::kAttentionTitle);
        return false;
    }
    if (student.row.hasLeft()) {
        gui::msgStop(studentLeftText(), gui::kAttentionTitle);
        return false;
    }
    // The dialog reads the student from the session for its title and for the observations, so
    // this must be set before DialogRun is used.
    s.student = student.row;
    // 4. The current period.
    s.period = currentPeriod(a.level.closing, *today);
    // 5. The dialog.
    const QChar level = a.level.letter();
    // The refusal is worked out from all the rows, not just the current one, so it needs the list
    // and the index together.
    if (level == u'M') {
        const Refusal why = levelMRefusal(*a.rows, a.current, a.grouping, a.secondPlan);
        if (why != Refusal::None) {
            gui::msgStop(refusalText(why, row.text(reg::common::Name)), kInformation);
            return false;
        }
    }
    const std::optional<DialogKind> kind = chooseDialog(
        level, a.form, row.text(reg::medio::RowKind), row.text(reg::medio::AreaOrModule));
    const DialogSpec* spec = kind ? dialogSpec(*kind) : nullptr;
    // No dialog kind for this combination, or no spec for the kind, ends quietly with false.
    if (!spec) return false;
    // 6. The dialog; 7. the next row after a save.
    DialogRun run(*spec, s, *conn);
    const bool saved = run.run();
    // With three rows, a save on row 1 moves to row 2, while a save on row 2 stays there.
    if (saved && a.current < a.rows->size() - 1) ++a.current;
    return saved;
}

}  // namespace gradeentry
