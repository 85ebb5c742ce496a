#pragma once

#include "base/value.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// SQL literals and text comparison as the server does it.
namespace sql {

// Text escaped for a string literal of the server (backslash escapes, the server's default
// mode): NUL, line feed, carriage return, backslash, both quotes and Ctrl-Z.
QString escape(QStringView text);

// Bytes as a hexadecimal literal (X'0a1b'), byte-exact whatever the connection's character
// set; empty bytes give ''.
QString blobLiteral(const QByteArray& bytes);

// The literal of a value for statements built as text (the program's CLIPVALUE2SQL):
//   number     right-aligned in 10 positions (wider when needed) with its decimals; NULL when
//              there is no number, unless `force`
//   date       'YYYY-MM-DD' (quotes only when `quote`); the empty date is NULL, unless `force`
//              ('0000-00-00', the shared data's "no date")
//   text       unchanged, escaped and between quotes when `quote`; a blank text is NULL unless
//              `force`
//   long text  '' when empty; otherwise escaped between quotes
//   logical    1 or 0 right-aligned in 10 positions
//   timestamp  NULL when negative, otherwise as a number
//   no value   ''
// `type` turns the value into another type first; by default the value's own type is used.
QString literal(const base::Value& value, std::optional<base::ValueType> type = std::nullopt,
                bool quote = true, bool force = false);

// The key of a text under the server's Spanish case- and accent-insensitive collation
// (latin1_spanish_ci): letters folded to upper case and stripped of their accents, except
// that Ñ stays a letter of its own. Two texts compare equal in that collation when their keys
// are equal (trailing blanks aside); a prefix of the key is the key of a prefix.
QString collationKey(QStringView text);

}  // namespace sql
