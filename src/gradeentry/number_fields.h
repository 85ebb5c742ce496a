#pragma once

#include "base/decimal.h"
#include "gradeentry/dialog_spec.h"
#include "gradeentry/entry_values.h"

#include <QString>

namespace gui {
class Edit;
}

// Number fields of the grade-entry dialogs: a mark or an average typed and shown through a
// number picture ("99", "9.9", "99.99", "9.99") and kept as an exact decimal in its slot or
// sub-mark.
namespace gradeentry {

bool isNumberPicture(const QString& picture);
// The number as the picture shows it: right-aligned, the picture's decimals, rounded.
QString numberText(base::Decimal n, const QString& picture);
// What a number field's text reads as: its blanks dropped, then the numeric reading
// ("  " is 0, "4. " is 4, " 7.50" is 7.5).
base::Decimal numberFromText(const QString& text);
// The check of a number field: 0 up to `limit`.
bool numberWithin(const QString& text, base::Decimal limit);
// The number a control edits: slot n's number, or sub-mark n.
base::Decimal& numberOf(GradeEntryValues& values, const Ref& ref);
// Binds the field to the number through the picture (the first key typed replaces the
// number, shown again on leaving) with the check, if any.
void bindNumber(gui::Edit& field, base::Decimal& number, const QString& picture, FieldCheck check);

}  // namespace gradeentry
