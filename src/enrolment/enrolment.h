#pragma once

#include "enrolment/enrolment_save.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace students {
struct PreceptorCourseRow;
}
namespace gui {
class Browse;
}

// The enrolment screens: the enrolment list, the enrolment of one student with its small
// dialogs, and the annulment.
namespace enrolment {

// The enrolment list for the course selected in the student-management dialog (nothing without
// one); it does not block that dialog, and calls `reloadStudents` when it closes.
void MATRI_ALUMN(const students::PreceptorCourseRow* course, std::function<void()> reloadStudents);

// ---- the small dialogs
// A choice box of one to three options (OPCIONES_1 to _3): the number of the button pressed,
// 0 when closed.
int OPCIO_MATRI(const QStringList& options, const QString& text);
// A one-column list (BROW_CHIQUITO).
void ACHO(const QStringList& rows, const QString& title, const QString& header);
// The owed subjects (MATERIAS_ADEUDADAS).
void VISUMATADEU(const std::vector<OwedRow>& rows, const QString& text);
// The subject selection (HABILITAMATE); the list is changed in place.
void VISUAMATE(students::PlanSubjectList& list, const QString& course);
// The change-date dialog: the accepted date, or nullopt.
std::optional<QDate> changeDateDialog(const QString& caption, const QDate& start,
                                      const QDate& entryDate, const QDate& levelEnd);

// The questions of the rules, asked with the dialogs above and the message boxes.
class DialogAsker : public Asker {
  public:
    int choose(const QStringList& options, const QString& text) override;
    bool yesNo(const QString& text, bool defaultTitle) override;
    void stop(const QString& text) override;
};

// ---- one student
// What the enrolment of one student works with, from the enrolment list.
struct EnrolmentSession {
    EnrolmentContext ctx;
    QDate today;
    std::vector<LevelInfo> levels;
    QString preceptorName;
    QString preceptorDocument;
};
// MATRICULACION: true when the student was enrolled or the enrolment annulled.
bool MATRICULACION(const EnrolmentSession& session, const EnrolmentListRow& student);

// The annulment dialog (ANULA_MATRICULA): true when annulled.
bool annulmentDialog(const EnrolmentSession& session, const EnrolmentListRow& student);

// RECARGAACURSO_1: the courses of a level whose `actual` equals `current`, and the position
// (1-based, 0 for none) of the student's course among them; with `blankFirst` the list begins
// with a blank entry.
struct AnnulmentCourses {
    std::vector<CourseChoice> courses;
    int index = 0;
};
AnnulmentCourses RECARGAACURSO_1(const std::vector<SchoolCourse>& courses, QChar level,
                                 bool current, bool blankFirst, const QString& studentCourse);

}  // namespace enrolment
