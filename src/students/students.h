#pragma once

#include "students/plan_queries.h"
#include "students/student_lists.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace gui {
class Browse;
class Button;
}  // namespace gui

// The student records: the preceptor's course and student lists, and the dialog of a
// student's study plans and subjects.
namespace students {

// The two lists of the student-management dialog and the controls the other screens of the
// student records redraw: the record form and the enrolment list get this and reload the
// student list through RECARGALU.
struct StudentLists {
    std::vector<PreceptorCourseRow> courses;
    std::vector<StudentListRow> students;
    gui::Browse* courseBrowse = nullptr;   // 101
    gui::Browse* studentBrowse = nullptr;  // 104
    gui::Button* changeButton = nullptr;   // 103

    // The course on which the course browse stands, and the selected student; null for none.
    const PreceptorCourseRow* currentCourse() const;
    const StudentListRow* currentStudent() const;
};

// The screens opened from the list. Each is set by its own feature; while one is not set its
// button stays disabled.
struct StudentListHooks {
    // The record form (mode 1 new, 2 change), with the attending flag and the student's row id
    // (0 in new mode). Returns the sql_rowid of the saved student (for a new one the id its
    // insert got), 0 when nothing was saved.
    std::function<qint64(StudentLists& lists, int mode, bool attending, qint64 rowId)> recordForm;
    // The enrolment list; it does not block the dialog, so it shares the lists: it reloads
    // them through RECARGALU when it closes while the dialog is still open, and leaves them
    // alone once the dialog has closed first.
    std::function<void(const std::shared_ptr<StudentLists>& lists)> enrolment;
};
StudentListHooks& studentListHooks();

// The student-management dialog (toolbar "A/M de Alumnos"): the preceptor's courses and the
// students of the selected one. A teacher without such a course gets a notice instead.
void ALUMNOS();

// Rebuilds the student list for the course on which the course browse stands; with `redraw`
// the student browse is redrawn. The student browse gets the focus, and the change button is
// shown while the list is not empty.
void RECARGALU(StudentLists& lists, bool redraw);

// The record form over the lists (through its hook); when it saved, the student list is
// rebuilt and put on the saved student's row (showSavedStudent).
void ALUMNOS_AM(StudentLists& lists, int mode, bool attending, qint64 rowId);

// After the record form saved the student with row id `rowId`: the list is rebuilt and put on
// that student's row, or on no row when the rebuilt list does not hold it.
void showSavedStudent(StudentLists& lists, qint64 rowId);

// The dialog of a student's plans per year and subjects ("Verifique listado de Asignaturas del
// Alumno"). Every change stays in `plans`, however the dialog is left.
void RECARGAMATERIAS(const PlanContext& ctx, const PlanRequest& request, StudentPlans& plans);

}  // namespace students
