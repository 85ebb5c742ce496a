// SQL literals, the collation key of the searches and the condition of a statement.
#include "platform/sql/literal.h"
#include "platform/sql/statement.h"

#include <gtest/gtest.h>

namespace {

using base::Value;
using base::ValueType;

// The C++ source doubles each backslash, so "O\\'Brien" is O\'Brien with a single one. Escaping
// adds a character and removes none.
TEST(Escape, EscapesEveryCharacterTheServerReads) {
    EXPECT_EQ(sql::escape(u"O'Brien"), QStringLiteral("O\\'Brien"));
    EXPECT_EQ(sql::escape(u"a\\b\"c"), QStringLiteral("a\\\\b\\\"c"));
    EXPECT_EQ(sql::escape(QStringLiteral("l1\r\nl2")), QStringLiteral("l1\\r\\nl2"));
    // The string is built from QChar values because a NUL inside a plain C string would end it
    // early. Two characters go in and four come out: a backslash with 0, then a backslash with Z.
    EXPECT_EQ(sql::escape(QString(QChar(0)) + QChar(0x1a)), QStringLiteral("\\0\\Z"));
    // Letters outside ASCII pass through unchanged; only the characters special to the server
    // grow.
    EXPECT_EQ(sql::escape(u"Muñoz ñ á"), QStringLiteral("Muñoz ñ á"));
}

TEST(Escape, BlobsAsHexLiterals) {
    // The length 3 must be given: the first byte is zero, and without a length QByteArray would
    // stop there and be empty. The byte 0x27 is a single quote, which needs no escape once written
    // as hex.
    EXPECT_EQ(sql::blobLiteral(QByteArray("\x00\x27\xff", 3)), QStringLiteral("X'0027ff'"));
    // An empty blob becomes an empty quoted string, not an X'' literal.
    EXPECT_EQ(sql::blobLiteral({}), QStringLiteral("''"));
}

struct LiteralCase {
    const char* name;
    Value value;
    // Left empty, the value is written by its own type; otherwise it is converted first, so the
    // text S asked for as Logical gives 1.
    std::optional<ValueType> type;
    // When false, both the surrounding quotes and the escaping are left out, as the second O'Brien
    // row shows.
    bool quote;
    // Replaces NULL for a blank value with a literal of its type: a padded 0, '0000-00-00', or the
    // blanks themselves in quotes.
    bool force;
    QString expected;
};

TEST(Literal, EveryRowOfTheTable) {
    const QDate may13(2024, 5, 13);
    const LiteralCase cases[] = {
        {"number 42", Value::number(42), {}, true, false, QStringLiteral("        42")},
        {"number with decimals",
         Value::number(*base::Decimal::parse(u"7.5")),
         {},
         true,
         false,
         QStringLiteral("       7.5")},
        {"negative number", Value::number(-3), {}, true, false, QStringLiteral("        -3")},
        {"number wider than 10",
         Value::number(base::Decimal::fromInt(123456789012)),
         {},
         true,
         false,
         QStringLiteral("123456789012")},
        {"no number", Value(), ValueType::Number, true, false, QStringLiteral("NULL")},
        {"no number forced", Value(), ValueType::Number, true, true, QStringLiteral("         0")},
        {"blank text as number", Value::text(u"  "_qs), ValueType::Number, true, false,
         QStringLiteral("NULL")},
        {"date", Value::date(may13), {}, true, false, QStringLiteral("'2024-05-13'")},
        {"date without quotes", Value::date(may13), {}, false, false, QStringLiteral("2024-05-13")},
        {"empty date", Value::date({}), {}, true, false, QStringLiteral("NULL")},
        {"empty date forced", Value::date({}), {}, true, true, QStringLiteral("'0000-00-00'")},
        {"text", Value::text(u"ABC"_qs), {}, true, false, QStringLiteral("'ABC'")},
        {"text keeps its blanks", Value::text(u" 1 "_qs), {}, true, false, QStringLiteral("' 1 '")},
        {"O'Brien", Value::text(u"O'Brien"_qs), {}, true, false, QStringLiteral("'O\\'Brien'")},
        {"O'Brien without quotes",
         Value::text(u"O'Brien"_qs),
         {},
         false,
         false,
         QStringLiteral("O'Brien")},
        {"empty text", Value::text(QString()), {}, true, false, QStringLiteral("NULL")},
        {"blank text", Value::text(u"   "_qs), {}, true, false, QStringLiteral("NULL")},
        {"blank text forced", Value::text(u"   "_qs), {}, true, true, QStringLiteral("'   '")},
        {"accents", Value::text(u"Muñoz"_qs), {}, true, false, QStringLiteral("'Muñoz'")},
        {"long text", Value::longText(u"a'b"_qs), {}, true, false, QStringLiteral("'a\\'b'")},
        {"empty long text", Value::longText(QString()), {}, true, false, QStringLiteral("''")},
        {"true", Value::logical(true), {}, true, false, QStringLiteral("         1")},
        {"false", Value::logical(false), {}, true, false, QStringLiteral("         0")},
        {"timestamp", Value::timestamp(1715600000), {}, true, false, QStringLiteral("1715600000")},
        {"small timestamp", Value::timestamp(5), {}, true, false, QStringLiteral("         5")},
        {"negative timestamp", Value::timestamp(-1), {}, true, false, QStringLiteral("NULL")},
        {"no value", Value(), {}, true, false, QStringLiteral("''")},
        {"blob", Value::blob("xy"), {}, true, false, QStringLiteral("''")},
        {"number as text", Value::number(12), ValueType::Text, false, false, QStringLiteral("12")},
        {"date text as date", Value::text(u"13-05-2024"_qs), ValueType::Date, true, false,
         QStringLiteral("'2024-05-13'")},
        {"empty date text as date", Value::text(u"  -  -    "_qs), ValueType::Date, true, false,
         QStringLiteral("NULL")},
        {"flag S as logical", Value::text(u"S"_qs), ValueType::Logical, true, false,
         QStringLiteral("         1")},
        {"number 5 as logical", Value::number(5), ValueType::Logical, true, false,
         QStringLiteral("         1")},
    };
    // The row's name is streamed into the failure message, since one loop serves the whole table
    // and a failed row doesn't stop the rest.
    for (const LiteralCase& c : cases) {
        EXPECT_EQ(sql::literal(c.value, c.type, c.quote, c.force), c.expected) << c.name;
    }
}

// Both sides go through collationKey, so the test fixes which words compare equal and leaves the
// form of the key free.
TEST(CollationKey, FoldsCaseAndAccentsButKeepsEnye) {
    EXPECT_EQ(sql::collationKey(u"Pérez"), sql::collationKey(u"PEREZ"));
    // Eight accented letters against eight plain ones: each must fold to exactly one letter,
    // whatever its case.
    EXPECT_EQ(sql::collationKey(u"àáâäÀÁÂÄ"), sql::collationKey(u"aaaaaaaa"));
    EXPECT_EQ(sql::collationKey(u"Güemes"), sql::collationKey(u"GUEMES"));
    EXPECT_EQ(sql::collationKey(u"Çç"), sql::collationKey(u"cc"));
    EXPECT_EQ(sql::collationKey(u"muñoz"), sql::collationKey(u"MUÑOZ"));
    // Without this line, a key that folded ñ into n would pass every other check here.
    EXPECT_NE(sql::collationKey(u"Muñoz"), sql::collationKey(u"Munoz"));
}

struct WhereCase {
    QString statement;
    // An empty condition removes the WHERE clause instead of leaving an empty one, as in the row
    // with 'it''s'.
    QString condition;
    QString replaced;
    // The old condition without its keyword and without the clauses after it; empty when the outer
    // statement has none.
    QString whereBefore;
};

// The rows hide keywords where a plain text search would find them: inside a subquery, and inside
// quoted strings, including ones with a doubled or backslashed quote. A new condition goes before
// GROUP BY, ORDER BY or LIMIT. The keyword is written in capitals even if the statement had it in
// lower case, while the text around it keeps its own case.
TEST(Statement, ReplacesOnlyTheTopLevelCondition) {
    const WhereCase cases[] = {
        {u"SELECT * FROM t"_qs, u"a = 1"_qs, u"SELECT * FROM t WHERE a = 1"_qs, {}},
        {u"SELECT * FROM t WHERE b = 2 ORDER BY c"_qs, u"a = 1"_qs,
         u"SELECT * FROM t WHERE a = 1 ORDER BY c"_qs, u"b = 2"_qs},
        {u"SELECT * FROM t ORDER BY c LIMIT 3"_qs,
         u"a = 1"_qs,
         u"SELECT * FROM t WHERE a = 1 ORDER BY c LIMIT 3"_qs,
         {}},
        {u"select * from t where x in (select y from u where z = 'where') group by x"_qs,
         u"x > 0"_qs, u"select * from t WHERE x > 0 group by x"_qs,
         u"x in (select y from u where z = 'where')"_qs},
        {u"SELECT 'ORDER BY' AS o FROM t WHERE a = 'it''s' ORDER BY o"_qs,
         {},
         u"SELECT 'ORDER BY' AS o FROM t ORDER BY o"_qs,
         u"a = 'it''s'"_qs},
        {u"SELECT * FROM (SELECT * FROM t WHERE a = 1) AS s"_qs,
         u"b = 2"_qs,
         u"SELECT * FROM (SELECT * FROM t WHERE a = 1) AS s WHERE b = 2"_qs,
         {}},
        {u"SELECT * FROM t WHERE nota = 'a\\'b' LIMIT 1"_qs, u"nota = ''"_qs,
         u"SELECT * FROM t WHERE nota = '' LIMIT 1"_qs, u"nota = 'a\\'b'"_qs},
    };
    for (const WhereCase& c : cases) {
        // Both functions receive the same original statement, so reading the old condition and
        // replacing it are checked independently.
        EXPECT_EQ(sql::whereOf(c.statement), c.whereBefore) << c.statement.toStdString();
        EXPECT_EQ(sql::withWhere(c.statement, c.condition), c.replaced)
            << c.statement.toStdString();
    }
}

}  // namespace
