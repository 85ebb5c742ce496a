// CLIPVALUE2SQL: the literals of statements built as text.
#include "db/session.h"

#include <gtest/gtest.h>

namespace {

using base::Value;
using db::CLIPVALUE2SQL;

// Numbers come out right-aligned in ten characters, so 42 has eight blanks before it. The expected
// O\'Brien holds while backslash escaping is in force; the test opens no session of its own.
TEST(CLIPVALUE2SQL, TheCasesTheSessionRelieson) {
    struct Case {
        const char* name;
        QString got;
        QString expected;
    };
    const QDate may13(2024, 5, 13);
    // Emptiness depends on the type: empty or blank text and an empty date give NULL, while empty
    // long text and a missing value give ''. The optional arguments are, in order, the type to
    // write the value as, whether to quote, and whether to keep blank text. Without quotes the
    // text is not escaped either: O'Brien comes back as it is, so that form is no complete
    // literal.
    const Case cases[] = {
        {"42", CLIPVALUE2SQL(42), QStringLiteral("        42")},
        {"42 as a value", CLIPVALUE2SQL(Value::number(42)), QStringLiteral("        42")},
        {"decimal", CLIPVALUE2SQL(*base::Decimal::parse(u"6.75")), QStringLiteral("      6.75")},
        {"empty text", CLIPVALUE2SQL(QString()), QStringLiteral("NULL")},
        {"text of blanks", CLIPVALUE2SQL(QStringLiteral("    ")), QStringLiteral("NULL")},
        {"true", CLIPVALUE2SQL(true), QStringLiteral("         1")},
        {"false", CLIPVALUE2SQL(false), QStringLiteral("         0")},
        {"empty date", CLIPVALUE2SQL(QDate()), QStringLiteral("NULL")},
        {"13 May 2024", CLIPVALUE2SQL(may13), QStringLiteral("'2024-05-13'")},
        {"no value", CLIPVALUE2SQL(Value()), QStringLiteral("''")},
        {"O'Brien", CLIPVALUE2SQL(QStringLiteral("O'Brien")), QStringLiteral("'O\\'Brien'")},
        {"course key keeps its blank", CLIPVALUE2SQL(QStringLiteral(" 1A")),
         QStringLiteral("' 1A'")},
        // The quote-off form the searches use.
        {"text without quotes",
         CLIPVALUE2SQL(Value::text(QStringLiteral("O'Brien")), std::nullopt, false),
         QStringLiteral("O'Brien")},
        {"date without quotes", CLIPVALUE2SQL(Value::date(may13), std::nullopt, false),
         QStringLiteral("2024-05-13")},
        {"number without quotes", CLIPVALUE2SQL(Value::number(7), std::nullopt, false),
         QStringLiteral("         7")},
        {"blank text forced",
         CLIPVALUE2SQL(Value::text(QStringLiteral("  ")), std::nullopt, true, true),
         QStringLiteral("'  '")},
        {"text as a number",
         CLIPVALUE2SQL(Value::text(QStringLiteral("15")), base::ValueType::Number),
         QStringLiteral("        15")},
        {"empty long text", CLIPVALUE2SQL(Value::longText(QString())), QStringLiteral("''")},
        {"negative timestamp", CLIPVALUE2SQL(Value::timestamp(-5)), QStringLiteral("NULL")},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong literal by its
    // name.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

}  // namespace
