// The save of the student record form: the checks, the questions and the transaction.
#include "app/app.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/sql/connection.h"
#include "students/record_checks.h"
#include "students/record_queries.h"
#include "students/record_save_queries.h"
#include "students/record_screen.h"

namespace students {

namespace {

const QString kAttention = QStringLiteral("Atención");

// The name of the subject of a stored row in the list.
QString subjectName(const PlanSubjectList& subjects, const StoredGradeRow& row) {
    for (const PlanSubject& s : subjects)
        if (keys::planOfPlanCourse(s.plan) == row.plan && s.subjectCode() == row.materia.mid(1, 3))
            return s.name;
    return row.materia;
}

// Unticked subjects whose row of this year holds marks, a condition or texts: asks about each;
// the rows the user keeps are returned.
QSet<qint64> askAboutUnticked(sql::Connection& conn, const RecordForm& f) {
    QSet<qint64> kept;
    const QString table = alignedGradeTable(f.stored.course);
    if (table.isEmpty()) return kept;
    const QString document =
        documentText(base::trim(f.row.value(QStringLiteral("codigo")).toText()).toInt());
    const auto rows = storedGradeRows(conn, table, f.ctx.school, f.ctx.year, document);
    for (const StoredGradeRow& row : rowsToAskAbout(f.ctx.year, f.plans.subjects, rows))
        if (!gui::msgYesNo(QStringLiteral("La asignatura ") +
                               base::trim(subjectName(f.plans.subjects, row)) +
                               QStringLiteral(" tiene calificaciones, condición o textos "
                                              "cargados en el presente Ciclo Lectivo.\r\n"
                                              "Desea eliminarla de todos modos?"),
                           kAttention))
            kept.insert(row.rowId);
    return kept;
}

}  // namespace

qint64 ALUMNOS_G(RecordForm& f, const FocusControl& focus) {
    sql::Connection* conn = db::server();
    if (!conn) return 0;
    StudentFormValues& v = f.values;
    const QString document = documentText(v.document);

    CheckInput in;
    in.ctx = f.ctx;
    in.lists = &f.lists;
    in.courses = &f.courses;
    in.values = v;
    in.preEnrolmentNoCourse = f.stored.preEnrolmentNoCourse;
    if (v.document > 0) {
        const StudentRow same = studentByDocument(*conn, f.ctx.school, document);
        const qint64 sameId = same.value(QStringLiteral("sql_rowid")).toInt();
        in.duplicate = !same.isEmpty() && (f.ctx.mode == FormMode::New || sameId != f.stored.rowId);
        in.duplicateName = base::trim(same.value(QStringLiteral("nombre")).toText());
    }
    in.chosenPlans = f.plans.years.chosenKeys();
    if (f.ctx.level.found && (f.ctx.level.code == u'M' || f.ctx.level.code == u'T'))
        in.careers = levelCareers(*conn, f.ctx.school, f.ctx.level.code);

    for (int from = 1;;) {
        const auto failure = checkRecord(in, from);
        if (!failure) break;
        if (failure->kind == CheckKind::Question && gui::msgYesNo(failure->message, kAttention)) {
            from = failure->number + 1;
            continue;
        }
        if (failure->kind == CheckKind::Alert) gui::msgAlert(failure->message, kAttention);
        if (f.ctx.mode == FormMode::Change && failure->resetSlot > 0)
            resetSlot(f.row, f.lists, v, failure->resetSlot);
        focus(failure->page, failure->control);
        return 0;
    }
    if (!gui::msgYesNo(
            f.ctx.mode == FormMode::New
                ? QStringLiteral("Desea grabar el Alumno ingresado?")
                : QStringLiteral("Desea grabar las Modificaciones realizadas al Alumno?"),
            kAttention))
        return 0;

    SaveRequest r;
    r.ctx = f.ctx;
    r.lists = &f.lists;
    r.values = v;
    r.stored = f.stored;
    r.row = f.row;
    r.plans = f.plans;
    r.courseKey = selectedCourseKey(f);
    r.teacher = app::OMAIN().mDOCU;
    r.photoPath = f.photoPath;
    r.serverNow = QDateTime(f.ctx.today, QTime(0, 0));
    if (f.ctx.mode == FormMode::Change && !r.divisionChange())
        r.keptRows = askAboutUnticked(*conn, f);

    const SaveOutcome out = saveStudentRecord(*conn, r);
    if (out.result == SaveResult::OtherIdentity) {
        gui::msgAlert(QStringLiteral("El Número de Documento ") + document +
                          QStringLiteral(" corresponde a ") + out.otherName +
                          QStringLiteral(" en otro Establecimiento, no puede asignarse a este "
                                         "Alumno..."),
                      kAttention);
        focus(1, 103);
        return 0;
    }
    if (out.result != SaveResult::Saved) return 0;
    if (out.modalityChanged && (f.ctx.level.code == u'M' || f.ctx.level.code == u'T'))
        gui::msgInfo(modalityChangeNotice(), QStringLiteral("Información"));
    return out.rowId;
}

}  // namespace students
