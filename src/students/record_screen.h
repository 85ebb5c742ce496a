#pragma once

#include "students/plan_queries.h"
#include "students/record_form.h"
#include "students/record_save_queries.h"
#include "students/students.h"

#include <functional>

// The student record form (FICHALUMNO): six pages over one StudentFormValues.
namespace students {

// The open form: what it was opened over, its lists and values, the stored record and the
// student's plans. The save reads all of it.
struct RecordForm {
    FormContext ctx;
    SelectionLists lists;
    StudentFormValues values;
    CourseLists courses;
    StudentRow row;       // change mode: the stored alumnos row
    StoredRecord stored;  // change mode
    StudentPlans plans;   // slot 84
    QString photoPath;    // the picture the photo page shows; empty for none
    QString photoFolder;  // the form's private folder for pictures; empty when there is none
    ListsAsRead asRead;   // change mode: the lists as read, for the save's check
    std::optional<PressInDoubt> inDoubt;  // an earlier press whose outcome is unknown
};

// Turns the form's folder to a page and puts the focus on a control of it (after redrawing the
// values, some of which a failed check may have put back).
using FocusControl = std::function<void(int page, int control)>;
// The save of the form: the saved student's sql_rowid, 0 when the save refused (the form then
// stays open). While it is not set the save button is disabled.
using RecordSave = std::function<qint64(RecordForm& form, const FocusControl& focus)>;
RecordSave& recordSave();

// ALUMNOS_G: the checks in their order (each failure shows its message and focuses its control),
// the questions, the confirmation and the save of every table in one transaction.
qint64 ALUMNOS_G(RecordForm& form, const FocusControl& focus);

// Opens the record form over the list's current course (mode 1 new, 2 change) and returns the
// saved student's sql_rowid, 0 when nothing was saved. Sets CODI_COLEGIO and C_LECTIVO from
// the course.
qint64 FICHALUMNO(StudentLists& lists, int mode, bool attending, qint64 rowId);

// CAMBIODIVISION: asks for the course the student moves to and the date, and notes them in
// slots 86-89 and 92 (nothing is written until the record is saved). True when confirmed.
bool CAMBIODIVISION(RecordForm& form);

// Registers FICHALUMNO as the student list's record form and ALUMNOS_G as its save.
void installRecordForm();

// The duplicate file-number check: false when the user declines to keep a number already used
// in the school's level.
bool BUSCALEGAJO(const RecordForm& form);

// The check of a new document number when its field is left: true accepts it (copying the
// record of another school when the user asks to), false keeps the focus in the field.
bool RECARGA_BORRADOR(RecordForm& form);

// The key of the chosen course (the pre-enrolment's course for a pre-enrolment without one).
QString selectedCourseKey(const RecordForm& form);

// The plan request of the form's current course and flags.
PlanRequest planRequest(const RecordForm& form);

}  // namespace students
