#pragma once

#include "base/dates.h"
#include "gradeentry/secondary_recompute.h"
#include "register/register_rows.h"

#include <QDate>
#include <QString>

// What the pieces of the secondary save's in-memory half share: the texts of an empty mark and
// of no average, the date a cell shows, and the letter levels.
namespace gradeentry::secondary {

using base::Decimal;
using base::Value;
namespace m = reg::medio;

inline const QString kDashes = QStringLiteral("--");
inline const QString kNoAverage = QStringLiteral("--.--");

inline QDate cellDate(const reg::RegisterRow& row, int cell) {
    return base::textToDate(row.text(cell));
}

inline QString emptyDateText() {
    return base::dateToText(QDate());
}

// A letter row's final that is a level of the form's letter scale other than "--".
bool isLetterLevel(const SecondaryContext& ctx, const QString& final);

}  // namespace gradeentry::secondary
