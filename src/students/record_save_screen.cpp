// The save of the student record form: the checks, the questions and the transaction.
#include "app/activity.h"
#include "app/app.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/gui.h"
#include "platform/sql/connection.h"
#include "students/plan_queries.h"
#include "students/record_checks.h"
#include "students/record_queries.h"
#include "students/record_save_queries.h"
#include "students/record_screen.h"

#include <QFileInfo>

namespace students {

namespace {

using gui::Kind;

// The ids serve both the declaration table and the lookups in CAMBIODIVISION, so a changed number
// has to stay the same in both.
enum DivisionControl {
    kNo = 101,
    kYes = 102,
    kCourse = 103,
    kAlternatives = 104,
    kDate = 105,
    kConfirm = 106,
    kLeave = 107,
};
// Declared under the same name the dialog is constructed with; each id's kind matches the accessor
// used on it below (radio, combo, check, edit, button).
const gui::DeclareControls kDivisionControls(QStringLiteral("CAMBIODIVISION"),
                                             {{kNo, Kind::Radio},
                                              {kYes, Kind::Radio},
                                              {kCourse, Kind::Combo},
                                              {kAlternatives, Kind::Check},
                                              {kDate, Kind::Edit},
                                              {kConfirm, Kind::Button},
                                              {kLeave, Kind::Button}});

// The name of the subject of a stored row in the list.
QString subjectName(const PlanSubjectList& subjects, const StoredGradeRow& row) {
    // Both the plan and the subject code must match, since a code alone could belong to another
    // plan. The code is the three characters after the first of materia: "A123B" is compared as
    // "123".
    for (const PlanSubject& s : subjects)
        if (keys::planOfPlanCourse(s.plan) == row.plan && s.subjectCode() == row.materia.mid(1, 3))
            return s.name;
    // With no match in the list, the raw materia still gives the question something to name.
    return row.materia;
}

// Unticked subjects whose row of this year holds marks, a condition or texts: asks about each;
// the rows the user keeps are returned; nothing when the read was refused.
std::optional<QSet<qint64>> askAboutUnticked(sql::Connection& conn, const RecordForm& f) {
    // An empty set means there is nothing to keep and the save goes on; nullopt means the read was
    // refused and the save must stop.
    QSet<qint64> kept;
    const QString table = alignedGradeTable(f.stored.course);
    if (table.isEmpty()) return kept;
    const QString document = rowDocument(f.row);
    const auto rows = storedGradeRows(conn, table, f.ctx.school, f.ctx.year, document);
    if (!rows) return std::nullopt;
    // The answer is inverted here: "no" puts the row in the kept set, while "yes" leaves it out.
    for (const StoredGradeRow& row : rowsToAskAbout(f.ctx.year, f.plans.subjects, *rows))
        if (!gui::msgYesNo(untickQuestion(subjectName(f.plans.subjects, row)),
                           gui::kAttentionTitle))
            kept.insert(row.rowId);
    return kept;
}

}  // namespace

// Works on local copies bound to the controls and writes to the form's values only from the two
// button handlers. Returns true only after a confirmation; the early exits leave the form's values
// untouched.
bool CAMBIODIVISION(RecordForm& f) {
    sql::Connection* conn = db::server();
    if (!conn) return false;
    StudentFormValues& v = f.values;
    const QString current = f.stored.course;
    const std::optional<DivisionCourses> read = divisionCourses(*conn, f.ctx.school, current);
    if (!read) return false;
    const DivisionCourses& courses = *read;
    const QDate entry = f.row.value(QStringLiteral("fecing")).toDate();
    // Uses the same numbers as divisionChange: 2 is a change, and any other stored value opens the
    // dialog at 1.
    int answer = v.divisionChange == 2 ? 2 : 1;
    int index = courses.startIndex(v.newCourse, current);
    bool alternatives = v.newAlternatives;
    QDate date = v.divisionChangeDate.isValid() ? v.divisionChangeDate : f.ctx.today;
    bool confirmed = false;

    // Remembered because DARKGRAD() runs before the dialog is built; when the gradient was off, it
    // is turned off again straight after.
    const bool gradient = gui::gradientOn();
    gui::DARKGRAD();
    gui::Dialog dlg(QStringLiteral("CAMBIODIVISION"));
    if (!gradient) gui::noGradient();
    dlg.title(QStringLiteral("Cambio de División?")).font(gui::Font{QStringLiteral("Tahoma"), 11});
    gui::Radio& radios = dlg.radio({kNo, kYes}).bind(answer);
    gui::Combo& combo = dlg.combo(kCourse).items(courses.labels).bind(index);
    gui::CheckBox& check = dlg.check(kAlternatives).bind(alternatives);
    gui::Edit& dateEdit = dlg.edit(kDate).bind(date);
    // Shared by the date field and the confirm button, so confirming tests the date again whatever
    // the field's own check did.
    const auto dateValid = [&] {
        if (divisionDateValid(date, entry, f.ctx.level.end)) return true;
        gui::msgAlert(QStringLiteral("La fecha de Cambio de División es incorrecta..."),
                      gui::kAttentionTitle);
        return false;
    };
    dateEdit.valid(dateValid);
    // Whether the chosen course's plan offers alternatives; nothing while its read is refused.
    std::optional<bool> offers;
    // Reads offers, so after a course change followCourse must run first; otherwise the confirm
    // button would reflect the previous course's plan.
    const auto applyEnabling = [&] {
        const DivisionEnabling e = divisionEnabling(answer, courses, index, current);
        radios.enable(e.radios);
        combo.enable(e.choice);
        dateEdit.enable(e.choice);
        // A refused read of the plan leaves no course to confirm.
        dlg.button(kConfirm).enable(e.confirm && offers.has_value());
    };
    // The chosen course's plan decides whether alternatives can be taken.
    const auto followCourse = [&] {
        // The combo index counts from 1: with 3 courses, index 3 reads plans[2]. Index 0 or 4
        // gives false without a query, which is a known answer, unlike the empty value of a
        // refused read.
        offers = index >= 1 && index <= courses.count()
                     ? BUSCALTERN(*conn, f.ctx.school, courses.plans[index - 1])
                     : std::optional<bool>(false);
        alternatives = offers && *offers;
        check.enable(alternatives).refresh();
    };
    // Changing the answer leaves the course as it is, so the plan is not read again.
    radios.onChange(applyEnabling);
    combo.onChange([&] {
        followCourse();
        applyEnabling();
    });
    dlg.button(kConfirm).onClick([&] {
        // An invalid date leaves the dialog open with nothing written to the form.
        if (!dateValid()) return;
        v.divisionChange = 2;
        v.newCourse = courses.keys[index - 1];
        v.newAlternatives = alternatives;
        v.divisionChangeDate = date;
        v.notice = QStringLiteral("Cambia División a ") + courses.labels[index - 1];
        confirmed = true;
        dlg.end();
    });
    // The dialog's own buttons do not count as activity (button 122 that opened it did).
    dlg.button(kLeave).onClick([&] {
        // Leaving also withdraws a change confirmed in an earlier opening: the course goes back to
        // the stored one and the notice is cleared.
        v.divisionChange = 1;
        v.newCourse = current;
        v.newAlternatives = false;
        v.notice.clear();
        dlg.cancel();
    });
    dlg.onInit([&] {
        followCourse();
        applyEnabling();
    });
    dlg.activate();
    return confirmed;
}

// Gathers what the checks need, runs them, asks for confirmation, then saves and reports the
// outcome. Returns the saved row's id, or 0 whenever the save did not happen.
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
    // Without a positive document number there is nothing to look up, and no duplicate is
    // reported.
    if (v.document > 0) {
        const std::optional<StudentRow> read = studentByDocument(*conn, f.ctx.school, document);
        if (!read) return 0;  // the duplicate check stops: its read was refused
        const StudentRow& same = *read;
        const qint64 sameId = same.value(QStringLiteral("sql_rowid")).toInt();
        // In change mode the student's own row is not a duplicate: with stored row 57, finding 57
        // passes and finding 80 does not. For a new student, any row found counts.
        in.duplicate = !same.isEmpty() && (f.ctx.mode == FormMode::New || sameId != f.stored.rowId);
        in.duplicateName = base::trim(same.value(QStringLiteral("nombre")).toText());
    }
    in.chosenPlans = f.plans.years.chosenKeys();
    if (f.ctx.level.found && (f.ctx.level.code == u'M' || f.ctx.level.code == u'T')) {
        db::Rows<CareerRow> careers = levelCareers(*conn, f.ctx.school, f.ctx.level.code);
        if (!careers) return 0;
        in.careers = std::move(*careers);
    }

    // A question answered "yes" resumes after its own number, so accepting question 4 continues
    // from 5 and is not asked again. An alert, or a "no", ends the save with the focus on the
    // control concerned.
    for (int from = 1;;) {
        const auto failure = checkRecord(in, from);
        if (!failure) break;
        if (failure->kind == CheckKind::Question &&
            gui::msgYesNo(failure->message, gui::kAttentionTitle)) {
            from = failure->number + 1;
            continue;
        }
        if (failure->kind == CheckKind::Alert)
            gui::msgAlert(failure->message, gui::kAttentionTitle);
        if (f.ctx.mode == FormMode::Change && failure->resetSlot > 0)
            resetSlot(f.row, f.lists, v, failure->resetSlot);
        focus(failure->page, failure->control);
        return 0;
    }
    if (!gui::msgYesNo(
            f.ctx.mode == FormMode::New
                ? QStringLiteral("Desea grabar el Alumno ingresado?")
                : QStringLiteral("Desea grabar las Modificaciones realizadas al Alumno?"),
            gui::kAttentionTitle))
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
    if (!f.photoPath.isEmpty()) r.photoSize = QFileInfo(f.photoPath).size();
    // Points into the form's own record of the doubtful press, so f.inDoubt must not be changed
    // until saveStudentRecord has returned.
    r.earlier = f.inDoubt ? &*f.inDoubt : nullptr;
    r.serverNow = QDateTime(f.ctx.today, QTime(0, 0));
    // Only a stored student whose division stays the same is asked about unticked subjects.
    // Nothing has been written yet, so a refused read can simply return.
    if (f.ctx.mode == FormMode::Change && !r.divisionChange()) {
        std::optional<QSet<qint64>> kept = askAboutUnticked(*conn, f);
        if (!kept) return 0;
        r.keptRows = std::move(*kept);
    }

    const SaveOutcome out = saveStudentRecord(*conn, r, f.asRead);
    // A stored save clears the doubt. A failed one replaces it only when it brings a new doubt;
    // otherwise the earlier one stays and goes with the next attempt.
    if (out.result == SaveResult::Saved)
        f.inDoubt.reset();
    else if (out.inDoubt)
        f.inDoubt = out.inDoubt;
    if (out.result == SaveResult::OtherIdentity) {
        gui::msgAlert(QStringLiteral("El Número de Documento ") + document +
                          QStringLiteral(" corresponde a ") + out.otherName +
                          QStringLiteral(" en otro Establecimiento, no puede asignarse a este "
                                         "Alumno..."),
                      gui::kAttentionTitle);
        focus(1, 103);
        return 0;
    }
    if (out.result == SaveResult::ChangedMeanwhile) {
        gui::msgStop(changedMeanwhileText(), gui::kAttentionTitle);
        return 0;
    }
    if (out.result == SaveResult::Duplicate) {
        // The duplicate-document check's own message, now that the save found the row.
        in.duplicate = true;
        in.duplicateName = out.otherName;
        // Starting from 3 skips the earlier checks, which this press has already been through, and
        // takes the message and the focus from the check itself.
        if (const auto failure = checkRecord(in, 3)) {
            gui::msgAlert(failure->message, gui::kAttentionTitle);
            focus(failure->page, failure->control);
        }
        return 0;
    }
    // Only a refused statement is left at this point, and its notice has already been shown, so
    // nothing more is said.
    if (out.result != SaveResult::Saved) return 0;
    if (out.modalityChanged && (f.ctx.level.code == u'M' || f.ctx.level.code == u'T'))
        gui::msgInfo(modalityChangeNotice(), QStringLiteral("Información"));
    return out.rowId;
}

}  // namespace students
