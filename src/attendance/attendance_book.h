#pragma once

#include "attendance/attendance_book_model.h"
#include "register/selection.h"

#include <QString>
#include <functional>

namespace gui {
class Dialog;
}
namespace sql {
class Connection;
}

// The absence and sanction book of one student (AUSESANCI): its absences with their
// running totals, its sanctions with the total in force, or the teachers' observations, with
// the buttons that open the entry dialogs.
namespace attendance {

// The open book as the entry dialogs see it: the model they change and the view they
// refresh afterwards.
class AttendanceBook {
  public:
    AttendanceBook(AttendanceBookModel& model, gui::Dialog& dialog, sql::Connection& connection);

    AttendanceBookModel& model() { return model_; }
    sql::Connection& connection() { return conn_; }

    // The selected row of the list, -1 when none.
    int current() const;
    void select(int index);
    // Reads the list and its totals again and shows them; the row with `rowId` becomes the
    // current one (when 0, the current row stays where it was).
    void reload(qint64 rowId = 0);
    // Shows the model again as it is: list, totals and buttons.
    void refresh();
    void focusList();
    // Closes the book (after a student was set LIBRE).
    void close();

  private:
    AttendanceBookModel& model_;
    gui::Dialog& dlg_;
    sql::Connection& conn_;
};

// The entry dialogs the book's buttons open. An empty slot leaves its button disabled.
struct EntryDialogs {
    std::function<void(AttendanceBook&, EntryMode)> absence;      // add or modify an absence
    std::function<void(AttendanceBook&)> deleteAbsence;           // delete the selected absence
    std::function<void(AttendanceBook&, EntryMode)> sanction;     // add or modify a sanction
    std::function<void(AttendanceBook&, EntryMode)> observation;  // add or modify an observation
    // Delete the selected sanction (kind Sanctions) or observation (kind Observations).
    std::function<void(AttendanceBook&, RegisterKind)> deleteSanctionOrObservation;
};
// The slots as the program fills them (the dialogs of absences, sanctions and observations).
EntryDialogs standardEntryDialogs();
// The slots the book uses; filled with standardEntryDialogs() at first use.
EntryDialogs& entryDialogs();

// What the book opens on: the kind, the student, the school and level of the chosen line,
// and the teacher's posts.
struct BookInput {
    RegisterKind kind = RegisterKind::Absences;
    QString school;
    QString student;
    QChar level;
    reg::TeacherAssignmentList posts;
};

// The book of the work selector's entry `index` (by student: its document, school and
// level). Switches the school being worked on to the student's school and its year.
void AUSESANCI(RegisterKind kind, const reg::SelectionRows& rows, int index,
               const reg::TeacherAssignmentList& posts);
void openBook(const BookInput& input);

// The opening steps without the dialog: the school and year switched, the rows read, the
// LIBRE notice shown and the list read. Nothing when a row is missing (a message was shown).
std::optional<AttendanceBookModel> openModel(sql::Connection& conn, const BookInput& input);

}  // namespace attendance
