#pragma once

#include "gradeentry/entry_rules.h"

#include <QChar>
#include <QString>
#include <array>

namespace db {
class RowsAsRead;
}
namespace sql {
class Connection;
}

// The stage observations of a kindergarten or primary student: one free text per stage,
// the student's own (every teacher of the student reads and edits the same texts), kept in
// `inicobs`, with the extended school day's texts beside the ordinary ones.
namespace gradeentry {

using ObservationTexts = std::array<QString, 3>;

// The texts of stages 1 and 2 (the extended day's when asked), then the dialog; nothing opens
// when the read was refused (the error routine has told why).
void MODIOBSINI(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, int stage, bool extendedDay, bool editable);

// The dialog "OBSERVACIONESCUATRI": only the memo of the given stage can be edited (stage 1
// the first, any other the second); not editable, both are read-only and there is no save.
// True when a save took place.
// `asRead`, when given, holds the editable text's rows as the dialog read them (see GRABAMEMO).
bool MODIMEMOBS(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, ObservationTexts& texts, bool extendedDay, int stage, bool editable,
                const db::RowsAsRead* asRead = nullptr);

// Saves the text of the stage the dialog lets the teacher edit (stage 1 the first text, any
// other the second) and that stage's flag of the student, in one transaction. The other
// stages' texts and flags stay as stored: another teacher may have changed them meanwhile.
// At levels other than I and P the text is stored without a stage flag.
// With `asRead` (the edited text's rows as the dialog read them), the text another teacher
// saved meanwhile refuses the save, which writes nothing; a change of the other stages' texts
// does not.
bool GRABAMEMO(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
               QChar level, const ObservationTexts& texts, bool extendedDay, int stage,
               const db::RowsAsRead* asRead = nullptr);

// The column of the text a save of `stage` writes: obs_1 (stage 1) or obs_2, the extended
// day's (obs_1_j, obs_2_j) at level P.
QString stageTextColumn(QChar level, bool extendedDay, int stage);

}  // namespace gradeentry
