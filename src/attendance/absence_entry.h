#pragma once

#include "attendance/attendance_book_model.h"
#include "attendance/regular_status.h"
#include "register/selection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Entering and deleting one absence of a student: the registration window, the absence forms
// of a kind and what a chosen form does to the dialog, the LIBRE proposal, the subject and hour
// of a per-subject absence, the texts of the checks and the readmission notices. Pure rules;
// the queries are in absence_entry_queries.h, the dialogs in absence_entry_screen.cpp.
namespace attendance {

class AttendanceBook;

// The dialogs the book opens for absences (its entry slots).
void MO_AUSEW(AttendanceBook& reg, EntryMode mode);
void BA_AUSEW(AttendanceBook& reg);

// The seven absence kinds (tipofalta), numbered as stored.
enum class AbsenceKind {
    Absent = 1,
    AbsentCounterShift = 2,
    Late = 3,
    LateCounterShift = 4,
    AbsentPhysicalEducation = 5,
    LeftClass = 6,
    Other = 7,
};
// The kinds' labels in the order of their numbers (the type combo).
QStringList absenceKindLabels();

// Form amounts with a meaning of their own.
inline constexpr int kAbandonmentAmount = 99;  // the student abandoned the course
inline constexpr int kTypedAmount = 98;        // the quantity is typed

// An absence form: one `t_faltas` row of the school and kind.
struct AbsenceForm {
    QString code;                // codigo
    QString name;                // nombre
    Decimal amount;              // cantidad: 99 abandonment, 98 typed
    bool countsBeyond = false;   // incide
    bool lateJustified = false;  // tardjusti: a zero-quantity form is justified
};

// The 1-based position of the form whose code is `code` (compared without trailing blanks),
// 0 when none is (a stored absence whose form the school no longer has).
int formPosition(const QList<AbsenceForm>& forms, QStringView code);

// ---- the registration window

// Whether absences and sanctions of the level may still be entered or deleted on `today`:
// school "0087" never closes; levels I and T close 15 days after `cierre_fin_2`, levels P and M
// 15 days after the latest of `cierre_fin_3` and `cierre_fin_4`; an empty closing date closes
// nothing.
bool registrationOpen(QStringView school, const LevelRecord& level, const QDate& today);

// ---- the LIBRE proposal

// The date and letter ("F" by absences, "A" by abandonment) the save-and-LIBRE button sends;
// none while the letter is blank.
struct LibreProposal {
    QDate date;
    QChar type = u' ';

    bool exists() const { return type != u' '; }
    LibreBy by() const { return type == u'A' ? LibreBy::Abandonment : LibreBy::Absences; }
};

// The level's readmission limit has been reached by `total` (a level without limits never
// reaches it).
bool readmissionReached(const LevelRecord& level, Decimal total);

// What the list tells the dialog when it opens: whether an absence is an abandonment
// (quantity 99), and the LIBRE proposal of the latest row when the total has reached the first
// readmission limit.
struct ListScan {
    bool abandonment = false;
    LibreProposal proposal;
};
ListScan scanAbsences(const QList<AbsenceListRow>& rows, const LevelRecord& level, Decimal total);

// The refusal to open for a student with an abandonment.
QString abandonmentText(const QString& name);

// ---- applying a form (VERICNT)

// The dialog's values and states that a chosen form changes.
struct AbsenceEntryState {
    QDate date;
    Decimal quantity;
    Decimal counted;    // the edited absence's stored quantity, already in the total (modify)
    int justified = 1;  // 1 justified, 2 not
    bool quantityEnabled = true;
    bool justifiedEnabled = true;
    bool remarkEnabled = true;
    bool libreButton = false;  // button 110
    LibreProposal proposal;
};

// Applies the chosen form (none: nothing changes). `total` is the book's current total;
// in modify mode the edited absence's stored quantity (`counted`) is already part of it and is
// taken out before the form's quantity is added, whatever form was chosen in between.
void VERICNT(EntryMode mode, const AbsenceForm* form, bool perSubject, const LevelRecord& level,
             Decimal total, AbsenceEntryState& state);

// ---- per-subject attendance

// A subject of the dialog's list: its key (decual + code, as `materia`) and name.
struct SubjectChoice {
    QString key;
    QString name;
};

// One of the student's grade rows of this year as the subject list reads it.
struct GradeSubjectRow {
    QString course;   // curso (the plan key, 18)
    QString subject;  // materia (4)
    QString name;     // materias.nombre of its code, at decual "L"
};

// Whether the post teaches the grade row: grade, division, shift and modality of the post's
// course text against the row's course, and the same subject key.
bool postTeaches(const reg::TeacherAssignment& post, const GradeSubjectRow& row);
// The grade rows (in their order) that one of the posts teaches, as subjects.
QList<SubjectChoice> taughtSubjects(const QList<GradeSubjectRow>& rows,
                                    const reg::TeacherAssignmentList& posts);

// The hour of a per-subject absence: 'T' the whole day, '1' to '3' that hour.
inline constexpr QChar kWholeDay = u'T';
// "(" code ") " name (30) " -" hour: the hour is character 39.
QString subjectReason(const SubjectChoice& subject, QChar hour);
// The stored reason with its hour replaced (a subject no longer in the teacher's list keeps
// its text).
QString reasonWithHour(QStringView reason, QChar hour);
// The subject key of a stored reason: "L" and characters 2 to 4.
QString subjectKeyOfReason(QStringView reason);
// The hour of a stored reason: character 39, blank read as the whole day.
QChar hourOfReason(QStringView reason);

// ---- the checks of the save

// The timetable's day number of a date: 1 Sunday to 7 Saturday.
int timetableDay(const QDate& date);
// The question or refusal for the absences already on the date (1, 2: a question; 3 or more:
// the refusal); empty for none.
QString sameDateText(const QString& name, int count);
bool sameDateRefuses(int count);
// "La Fecha ingresada corresponde al día DOMINGO|SÁBADO (DÍA NO LABORABLE)..." for a weekend
// date, empty otherwise.
QString weekendQuestion(const QDate& date);
// The date is neither before the student's entry, nor before the school year (the book
// lists and counts the year's rows only), nor after the level's last day, nor after today.
bool dateInRange(const QDate& date, const QDate& entry, const QDate& yearStart,
                 const QDate& yearEnd, const QDate& today);

// The notice after a save (empty for none): an abandonment, or the readmission thresholds.
QString readmissionNotice(const QString& name, const LevelRecord& level, Decimal total,
                          bool abandonment);

// School "0087" lets a teacher delete only an absence of a subject the teacher teaches.
bool deletesOnlyOwnSubjects(QStringView school);

}  // namespace attendance
