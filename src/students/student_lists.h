#pragma once

#include "base/keys.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// The rules of the course and student lists of the student records: the cells of a
// preceptor's course and of a student, the age text, the state texts of a student and the
// CUIL of a document. Pure functions of their arguments; the queries and the screen are
// apart (student_queries.h, students.h).
namespace students {

// Courses of every level of this school are offered to its preceptors, not only those of the
// kindergarten and primary levels.
inline const QString kAllLevelsSchool = QStringLiteral("0087");

// One course of the course list (eight positional cells).
struct PreceptorCourseRow {
    QString schoolName;     // 1 parametros.colegio (empty when the school has no row)
    QString label;          // 2 "1º A  M-0001"
    QString course;         // 3 c_prece.curso (clave_curso)
    QString school;         // 4 c_prece.colegio
    QString town;           // 5 parametros.ciudad
    int year = 0;           // 6 parametros.c_lectivo
    int firstFeeMonth = 0;  // 7 parametros.mes_i_coop
    int lastFeeMonth = 0;   // 8 parametros.mes_f_coop

    // The cell as the course browse shows and sorts it (1-based).
    QString cell(int number) const;
};

// The label of a course in the course list: grade, "º ", division, a blank, shift, "-",
// modality.
QString preceptorCourseLabel(QStringView courseKey);

// A student of the list as read from `alumnos`, with the date of the latest event of this
// school year that took regular status away (empty when none).
struct StudentRecord {
    QString document;      // codigo (8)
    QString name;          // nombre
    QString registration;  // num_mat
    int fileNumber = 0;    // legajo
    QDate birthDate;       // fechanaci
    QDate entryDate;       // fecing
    QString course;        // clave
    QString cursado;       // 3 characters
    int borra = 0;
    qint64 rowId = 0;  // sql_rowid
    QDate leftOn;      // novealu.fecha of the deciding event
};

// One student of the student list (fourteen positional cells).
struct StudentListRow {
    QString number;        // 1 "Nº", two characters right-aligned
    QString name;          // 2
    QString document;      // 3 "12.345.678"
    QString registration;  // 4 num_mat or ten dashes
    QString fileNumber;    // 5 legajo in five places or five dashes
    QString birthDate;     // 6 dd-mm-yyyy
    QString age;           // 7 SACAEDAD at the server date
    QString entryDate;     // 8 dd-mm-yyyy
    QString course;        // 9 "1º 'A' M 0001"
    QString state;         // 10 RETORBORA mode 1, 28 characters
    QString previous;      // 11 RETORBORA mode 2, 15 characters
    QChar exitState;       // 12 third character of cursado
    int borra = 0;         // 13
    qint64 rowId = 0;      // 14 sql_rowid

    // A blank exit state: the student still attends this year (drawn in blue, else red).
    bool attends() const { return exitState == u' '; }
};

// What the list needs besides the student: the server's date and the school year.
struct ListContext {
    QDate today;   // FECHASIS
    int year = 0;  // C_LECTIVO, written after "NO CURSA "
};

StudentListRow studentListRow(const StudentRecord& student, int number, const ListContext& ctx);

// A document with points: characters 1-2, ".", 3-5, ".", 6-8.
QString documentWithPoints(QStringView document);

// The age text of a birth date at a date: a blank, the years in two places and a blank; "----"
// for 0 years; two asterisks when the years do not fit in two places. A birthday on 29
// February falls on 28 February in a common year. The empty birth date counts as year 0.
QString SACAEDAD(const QDate& birthDate, const QDate& at);

// The state texts of a student (alumnos.cursado).
enum class StateMode { CurrentYear = 1, PreviousYear = 2 };
inline constexpr int kCurrentStateWidth = 28;
inline constexpr int kPreviousStateWidth = 15;
// Current year: "INSCRIP." and the exit state ("-CURSANDO", "-LIB.xABAN.", ...), the exit
// states but "-CURSANDO" followed by "-" and `leftOn` when it is not empty; "NO CURSA " and
// `year`; "PREINSCRIPTO". Previous year: the text of the second character. Trimmed and padded
// on the right to 28 (current) or 15 (previous) characters; a longer text is kept whole.
QString RETORBORA(QStringView cursado, StateMode mode, int year, const QDate& leftOn = {});

// Whether the current-year text of `cursado` asks for the date of the deciding event: enrolled
// this year ("0" first) with an exit state (third character not blank).
bool needsLeavingEvent(QStringView cursado);

// The date of the event the state text shows: of the events dated after the level's first day
// (`inicio`) that took regular status away, the latest one decides (keys::decidingEvent); the
// empty date when there is none.
QDate leavingEventDate(const QList<keys::StudentEventRow>& events, const QDate& levelStart);

// The CUIL of an eight-digit document and a sex letter: "20" (M) or "27" prefix, the document
// and the check digit of the weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2; a remainder of 1 gives the
// prefix "23" and the digit 9 (M) or 4.
QString CALCULACUIL(QStringView document, QChar sex);

}  // namespace students
