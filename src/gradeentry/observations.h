#pragma once

#include "gradeentry/entry_rules.h"

#include <QChar>
#include <QString>
#include <array>

namespace sql {
class Connection;
}

// The stage observations of a kindergarten or primary student: one free text per stage,
// the student's own (every teacher of the student reads and edits the same texts), kept in
// `inicobs`, with the extended school day's texts beside the ordinary ones.
namespace gradeentry {

using ObservationTexts = std::array<QString, 3>;

// The texts of stages 1 and 2 (the extended day's when asked), then the dialog.
void MODIOBSINI(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, int stage, bool extendedDay, bool editable);

// The dialog "OBSERVACIONESCUATRI": only the memo of the given stage can be edited (stage 1
// the first, any other the second); not editable, both are read-only and there is no save.
// True when a save took place.
bool MODIMEMOBS(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
                QChar level, ObservationTexts& texts, bool extendedDay, int stage, bool editable);

// Saves the texts of stages 1 and 2 and the student's stage flags in one transaction. Only
// the columns the dialog shows are written: the third stage's text and flag stay as stored.
// At levels other than I and P the texts are stored without stage flags.
bool GRABAMEMO(sql::Connection& conn, const EntryContext& ctx, const StudentRow& student,
               QChar level, const ObservationTexts& texts, bool extendedDay);

}  // namespace gradeentry
