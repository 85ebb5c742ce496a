#pragma once

#include "base/decimal.h"

#include <QString>
#include <QStringView>

// Numbers as staff type them into a number field: "1500,50", "1500.5", "1.500,50",
// "1,500.50", "-3". One reading for every amount, mark and quantity field.
namespace base {

// What a number field holds: the digits before the decimal mark (a minus sign takes one of
// their places), the decimals, and whether it takes a sign at all.
struct NumberRoom {
    int wholeDigits = 0;
    int decimals = 0;
    bool negative = false;
};

enum class TypedNumberStatus {
    Blank,            // nothing but blanks: no number typed
    Number,           // a number the field holds
    NotANumber,       // a character other than digits, a leading sign, "." and ","
    Negative,         // a minus sign in a field that takes none
    Grouping,         // thousands marks not every three digits, or two decimal marks
    TooManyDecimals,  // more decimals typed than the field holds (trailing zeros count)
    TooManyDigits,    // more digits before the decimal mark than the field holds
};

struct TypedNumber {
    TypedNumberStatus status = TypedNumberStatus::Blank;
    Decimal value;          // for Number
    int wholeDigits = 0;    // the digits before the decimal mark, leading zeros left out
    int decimalsTyped = 0;  // the digits after it, as typed
};

// Reads a typed number. The blanks around it do not count. The comma and the full stop are
// each the decimal mark: a text with one of them once reads it as the decimal mark ("1,5" and
// "1.5" are 1.5, "1.500" is 1.5 with three decimals); a text with both reads the last one as
// the decimal mark and the other as the thousands mark ("1.500,50" and "1,500.50" are 1500.5);
// a text with one of them several times reads them as thousands marks ("1.500.000"). Thousands
// marks stand every three digits. Decimals are never rounded: more than the field holds is
// TooManyDecimals.
TypedNumber readTypedNumber(QStringView text, NumberRoom room);

// True when `text` is blank, a number the field holds, or the beginning of one ("1.500" on
// its way to "1.500,50", "-" to "-3"): what a field accepts while it is being typed.
bool canContinueNumber(QStringView text, NumberRoom room);

}  // namespace base
