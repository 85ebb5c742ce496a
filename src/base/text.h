#pragma once

#include "base/decimal.h"

#include <QString>
#include <QStringView>

// Fixed-width text counted in characters, and the language-level text rules the shared data
// relies on: padding, cutting, trimming, the two equalities, Spanish upper case, the numeric
// reading of a text and number-to-text with width and decimals.
namespace base {

// `s` cut or padded with blanks on the right to exactly `width` characters.
QString padRight(QStringView s, int width);
// `s` right-aligned in `width` characters; a longer text keeps its first `width` characters.
QString padLeft(QStringView s, int width);
// `s` centred in `width` characters (extra blank on the right); longer texts are cut.
QString padCenter(QStringView s, int width);
// The first `n` characters (all of it when shorter); n < 0 gives "".
QString left(QStringView s, int n);
// The last `n` characters.
QString right(QStringView s, int n);
// Characters from 1-based position `start`, `count` of them (to the end when count < 0).
QString substr(QStringView s, int start, int count = -1);
// Only blanks are trimmed (not tabs or line breaks), as the shared data expects.
QString trimRight(QStringView s);
QString trimLeft(QStringView s);
QString trim(QStringView s);
bool isBlank(QStringView s);  // empty or only blanks
QString replicate(QStringView s, int times);
QString blanks(int n);

// The plain equality of the shared rules: true when `b` is empty or `a` begins with `b`
// (so "ABC" equals "AB", "AB" does not equal "ABC", and anything equals "").
bool textEquals(QStringView a, QStringView b);
// Exact equality: same length, same characters.
bool exactEquals(QStringView a, QStringView b);

// Upper case as Spanish writes it: á -> Á, ñ -> Ñ, ü -> Ü.
QString upperEs(QStringView s);
QString lowerEs(QStringView s);

// The numeric reading of a text: leading blanks, an optional sign, digits, one point and
// more digits; it stops at the first other character. "--.--" and "" give 0, " 7.50" 7.5,
// "12abc" 12, "-3.5x" -3.5.
Decimal val(QStringView s);

// A number as text right-aligned in `width` characters with `decimals` places, rounded half
// away from zero; when it does not fit, `width` asterisks. 42 in width 10 gives "        42".
QString str(Decimal n, int width, int decimals = 0);
// The shortest text: 42 gives "42", 7.5 gives "7.5" (no padding).
QString strTrim(Decimal n);
// A whole number zero-filled to `width` digits: 1234 in 8 gives "00001234".
QString strZero(qint64 n, int width);

}  // namespace base
