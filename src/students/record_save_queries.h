#pragma once

#include "db/rows.h"
#include "db/rows_as_read.h"
#include "students/record_checks.h"
#include "students/record_save.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace sql {
class Connection;
}

// The save of the student record: every table in one transaction (db::saveInTransaction), and
// the reads the screen makes before it.
namespace students {

// Builds the archive of the photo file the form shows; false when it cannot, which rolls the
// save back. Until the photo screen sets it, the save keeps the stored photo as it is.
using PhotoArchiver = std::function<bool(const QString& path, QByteArray& archive)>;
PhotoArchiver& photoArchiver();

// The careers of the school's level, in the order they were entered.
[[nodiscard]] db::Rows<CareerRow> levelCareers(sql::Connection& conn, const QString& school,
                                               QChar level);

// The grade table whose rows follow a changed record's subject list: that of the stored
// course's level (primario, medio, terciari); empty at level I.
QString alignedGradeTable(const QString& storedCourse);
// The student's grade rows of a grade table at the school up to the school year, by plan and
// subject code, with whether each holds marks, a condition or texts.
[[nodiscard]] db::Rows<StoredGradeRow> storedGradeRows(sql::Connection& conn, const QString& table,
                                                       const QString& school, int year,
                                                       const QString& document);

// The moves of a division change, inside the caller's transaction: each moved row of the grade
// `table` takes its new curso, the deleted rows go, and each created subject gets its grade row
// (REC_NOTAS) in `newCourse`, continuing from the move's position.
bool applyDivisionMove(sql::Connection& conn, const RowContext& ctx, const QString& table,
                       QChar level, const QString& document, const QString& newCourse,
                       const PlanSubjectList& subjects, const DivisionMove& move);

// The courses a student can move to: the school's current courses of the same grade and level
// as the student's course, by key; nothing when the read was refused.
[[nodiscard]] std::optional<DivisionCourses> divisionCourses(sql::Connection& conn,
                                                             const QString& school,
                                                             const QString& currentCourse);

// What a change form read of the rows its save may rewrite besides the student's own row, kept
// until the save: the save rewrites a list only when the user changed it, and then refuses when
// the list's rows under lock are no longer those read (another user's document, vaccine, photo
// or grade row). Unset sets are not read (a new student, a level without grade rows).
struct ListsAsRead {
    std::optional<db::RowsAsRead> vaccines;   // vacalu of the student at the school
    std::optional<db::RowsAsRead> documents;  // documentacion: rows, names and each file's digest
    std::optional<db::RowsAsRead> photo;      // fotos of the document (shared by every school)
    std::optional<db::RowsAsRead> gradeRows;  // the grade rows the subject list is aligned with
    QList<int> vaccinePositions;              // the vaccines as the form showed them
    QString photoPath;                        // the photo as the form showed it
};
// Reads the sets of a stored student in one round trip (the grade rows of the table of the
// stored course's level); nothing when a read was refused.
[[nodiscard]] std::optional<ListsAsRead> readListsAsRead(sql::Connection& conn,
                                                         const QString& school, int year,
                                                         const QString& document,
                                                         const QString& storedCourse);

// Why a save did not happen.
enum class SaveResult {
    Saved,
    Failed,            // a statement was refused: rolled back, the notice was shown
    OtherIdentity,     // the new document is another school's student of another identity
    ChangedMeanwhile,  // change mode: another user saved the student since the form read it
    Duplicate,         // new mode: another user created a student of the document meanwhile
};
struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    qint64 rowId = 0;                     // the saved student's sql_rowid
    bool modalityChanged = false;         // a division change to another modality
    QString otherName;                    // OtherIdentity, Duplicate: that student's name
    std::optional<PressInDoubt> inDoubt;  // not saved: this press, when its outcome is unknown
};

// The save of the record in one transaction. Checks and questions come before it (the screen).
// In change mode the lists the user changed are compared under lock with `asRead`, which, once
// the save is stored, holds them as the save left them.
SaveOutcome saveStudentRecord(sql::Connection& conn, const SaveRequest& request,
                              ListsAsRead& asRead);

}  // namespace students
