#pragma once

#include "attendance/records.h"
#include "db/rows_as_read.h"
#include "grading/absences.h"
#include "register/selection.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The absence and sanction book of one student: its list (absences, sanctions or
// observations), the totals and the row count, shared by the book's dialog and the entry
// dialogs that change them. Pure data and rules; the queries are in attendance_book_queries.h.
namespace attendance {

// The three registers, numbered as the work selector's radio group gives them.
using RegisterKind = reg::RegisterKind;

// How the entry dialogs are opened.
enum class EntryMode {
    Add = 1,
    Modify = 2,
};

// One absence of the list: the counted row and what the list shows beside it.
struct AbsenceListRow {
    grading::AbsenceRow row;  // fecha, codi_falta, cantidad, justifica, tipofalta, sql_rowid
    QString term;             // the period of the date ("Et.")
    QString kindLabel;        // the absence kind's label
    QString reason;           // motivo (40)
    QString student;          // codigo
};

// One sanction of the list.
struct SanctionListRow {
    QDate date;            // fecha
    QString term;          // its period
    int amount = 0;        // cantidad
    QString reason;        // motivo
    int part = 0;          // parte
    bool firm = false;     // firme: in force
    bool counted = false;  // proceso
    QString remark;        // observa
    qint64 rowId = 0;      // sql_rowid
    QString student;       // codigo
};

// One teacher's observation of the list.
struct ObservationListRow {
    QDate date;         // fecha
    QString event;      // suceso
    QString decisions;  // intervencion
    QString record;     // registro
    QString teacher;    // docente
    qint64 rowId = 0;   // sql_rowid
};

// The schools whose secondary absences may be changed and deleted from the book.
bool absenceChangesAllowed(QChar level, QStringView school);

// What the book's buttons do: whether add (101) acts, and whether delete and modify (102,
// 103) are shown. A LIBRE student's book is read-only.
struct BookButtons {
    bool addActs = false;
    bool changesShown = false;
};
BookButtons bookButtons(RegisterKind kind, bool libre, QChar level, QStringView school, int rows);

// School "0087" lists a teacher only the absences of the teacher's own subject.
bool listsAbsencesBySubject(QStringView school);

// The absences that the logged-in teacher sees at school "0087": those of the subject of the
// teacher's post in the student's course (its code, characters 2 to 4 of the post key); every
// absence elsewhere or without such a post (an empty filter).
QString absenceSubjectFilter(QStringView school, QStringView postKey);

struct AttendanceBookModel {
    RegisterKind kind = RegisterKind::Absences;
    Context ctx;
    StudentRow student;
    LevelRecord level;
    bool libre = false;     // read-only register
    QString libreReason;    // why, when LIBRE
    QString subjectFilter;  // the absences listed at school "0087" (see absenceSubjectFilter)
    reg::TeacherAssignmentList posts;  // the teacher's posts, for the absence dialogs

    // Absences (kind 1): the list in date order, the school's absence types with their
    // totals, the justified and unjustified totals and the running totals of the list.
    QList<AbsenceListRow> absences;
    grading::AbsenceTypeTable types;
    Decimal justified;
    Decimal unjustified;
    grading::AbsenceRunningTotals running;

    // Sanctions (kind 2): the list and the total in force.
    QList<SanctionListRow> sanctions;
    Decimal inForce;

    // Observations (kind 3).
    QList<ObservationListRow> observations;

    // The list as read, kept for the saves that rewrite or delete one of its rows: another
    // user's change to that row since the list was read refuses the save.
    std::optional<db::RowsAsRead> listRead;
    // A save found such a change: the book reads its list again once the entry action is over.
    bool listStale = false;

    // The rows of the list, kept beside it; the entry dialogs change it.
    int rowCount = 0;

    // Recounts the totals of the list from its rows.
    void recount();
    // The number of rows of the kind's list.
    int listSize() const;
    // The row id of a row of the list (0 outside it) and the row of an id (-1 when none).
    qint64 rowIdAt(int index) const;
    int indexOf(qint64 rowId) const;
    // The justified total plus the unjustified total.
    Decimal absenceTotal() const { return justified + unjustified; }
};

}  // namespace attendance
