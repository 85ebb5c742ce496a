#pragma once

#include "db/rows.h"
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
    qint64 rowId = 0;              // the saved student's sql_rowid
    bool modalityChanged = false;  // a division change to another modality
    QString otherName;             // OtherIdentity, Duplicate: that student's name
};

// The save of the record in one transaction. Checks and questions come before it (the screen).
SaveOutcome saveStudentRecord(sql::Connection& conn, const SaveRequest& request);

}  // namespace students
