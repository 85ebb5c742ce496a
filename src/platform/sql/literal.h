#pragma once

#include "base/value.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// SQL literals and text comparison as the server does it.
namespace sql {

// How the server reads a string literal. With backslash escapes (its default) NUL, line feed,
// carriage return, backslash, both quotes and Ctrl-Z are written with a backslash; with
// sql_mode NO_BACKSLASH_ESCAPES a backslash is an ordinary character and only the single
// quote is doubled. Writing a literal for the wrong mode lets a text end the literal early, so
// the mode is the connection's own, read from the server's status after every statement.
enum class Escaping { Backslash, QuotesOnly };

// The escaping of the program's connection: the one the last statement of any connection
// reported (the program keeps one connection open at a time; the update server's session is
// pinned to the same mode). Backslash until a connection has spoken.
Escaping currentEscaping();
void setCurrentEscaping(Escaping escaping);

// Text escaped for a string literal of the server in the given mode (by default the current
// connection's).
QString escape(QStringView text, Escaping escaping);
QString escape(QStringView text);

// The first character of `text` that a column of the server's character set `charset` cannot
// hold (the server would store "?" for it), as a code point; 0 when every character fits.
// Knows latin1 (the server's latin1 is Windows-1252 with its five unassigned bytes kept),
// ascii, utf8/utf8mb3 (no characters outside the basic plane) and utf8mb4; any other set is
// not checked.
char32_t firstCharacterNotHeld(QStringView text, QStringView charset);
// Every character of `text` such a column cannot hold, each once, in the order they come.
std::vector<char32_t> charactersNotHeld(QStringView text, QStringView charset);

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

// The program's truth rule, by the kind of value: a logical is itself; a number is true when
// it is not 0; a text is true when it begins with "S" or "s" (the "S"/"N" flags) or when its
// numeric reading is not 0 ("1"); a date when it is not the empty date; a timestamp when it is
// not negative; no value, an empty text and bytes are false.
bool logicalOf(const base::Value& value);

// The date of a value for a date column: a date is itself; a text is read as "dd-mm-yyyy" (and
// the other typed forms of base::textToDate), "YYYY-MM-DD" (a time after it is ignored) or
// "YYYYMMDD"; the empty date text "  -  -    ", a blank text, an impossible date and every other
// kind of value give the empty date.
QDate dateOf(const base::Value& value);

// True for a text that is a date typed as the program shows it ("13-05-2024", "13/05/24") or the
// empty date text "  -  -    ": its literal depends on whether the column holds dates or text.
bool isTypedDateText(QStringView text);

// The key of a text under the server's Spanish case- and accent-insensitive collation
// (latin1_spanish_ci): letters folded to upper case and stripped of their accents, except
// that Ñ stays a letter of its own. Two texts compare equal in that collation when their keys
// are equal (trailing blanks aside); a prefix of the key is the key of a prefix.
QString collationKey(QStringView text);
// Whether `a` sorts before `b` as that collation orders them: case and accents aside, Ñ a
// letter of its own between N and O, trailing blanks ignored.
bool collatedLess(QStringView a, QStringView b);

}  // namespace sql
