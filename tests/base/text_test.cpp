/*
 * Checks the text helpers that pad, cut, compare and upper-case strings, and the conversions
 * between text and Decimal. Widths and positions count characters, positions start at 1, and
 * blanks matter unless a helper trims them.
 */
#include "base/text.h"

#include <gtest/gtest.h>

using namespace base;

namespace {

// Decodes UTF-8 because the literals hold accented letters: the ñ of "Muñoz" is two bytes but must
// count as one character.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

TEST(Text, PadCutTrimCountCharacters) {
    EXPECT_EQ(padRight(Q("Muñoz"), 8), Q("Muñoz   "));
    EXPECT_EQ(padRight(Q("Muñoz"), 3), Q("Muñ"));
    EXPECT_EQ(padLeft(Q("42"), 5), Q("   42"));
    // An odd blank goes to the right: three spare places become one before and two after.
    EXPECT_EQ(padCenter(Q("ab"), 5), Q(" ab  "));
    EXPECT_EQ(trim(Q("  a b  ")), Q("a b"));
    EXPECT_EQ(trimRight(Q(" 1  ")), Q(" 1"));  // leading blanks of keys survive
    EXPECT_EQ(trim(Q("\ta ")), Q("\ta"));      // only blanks are trimmed
    EXPECT_EQ(substr(Q("ABCDEF"), 3, 2), Q("CD"));
    EXPECT_EQ(substr(Q("ABC"), 5), Q(""));
    EXPECT_TRUE(isBlank(Q("   ")));
    EXPECT_TRUE(isBlank(Q("")));
    EXPECT_FALSE(isBlank(Q(" x ")));
}

// Plain equality only asks whether a begins with b, so the order of arguments matters: "ABC"
// equals "AB", but "AB" does not equal "ABC". Empty b matches any a. exactEquals also compares
// length, trailing blanks included.
TEST(Text, PlainAndExactEquality) {
    struct Case {
        const char* a;
        const char* b;
        bool plain;
        bool exact;
    } cases[] = {
        {"ABC", "AB", true, false}, {"AB", "ABC", false, false}, {"ABC", "", true, false},
        {"", "", true, true},       {"ABC", "ABC", true, true},  {"abc", "ABC", false, false},
        {"AB ", "AB", true, false}, {"", "A", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textEquals(Q(c.a), Q(c.b)), c.plain) << c.a << " = " << c.b;
        EXPECT_EQ(exactEquals(Q(c.a), Q(c.b)), c.exact) << c.a << " == " << c.b;
    }
}

TEST(Text, SpanishUpperCase) {
    EXPECT_EQ(upperEs(Q("peña álvarez, josé ü")), Q("PEÑA ÁLVAREZ, JOSÉ Ü"));
}

// Reading skips leading blanks and stops at the first character that cannot continue the number,
// so "1.2.3" gives 1.2. In " - 5" the blank after the sign stops it before any digit, giving 0.
TEST(Text, NumericReading) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"--.--", "0"},    {"", "0"},     {" 7.50", "7.5"}, {"12abc", "12"},
        {"-3.5x", "-3.5"}, {"+4", "4"},   {"1.2.3", "1.2"}, {" - 5", "0"},
        {"10", "10"},      {".5", "0.5"}, {"abc", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(val(Q(c.in)).toString(), Q(c.out)) << c.in;
}

// The width includes sign and decimal point. A number that does not fit becomes asterisks across
// the full width, never a shortened number.
TEST(Text, NumberToText) {
    struct Case {
        const char* n;
        int width;
        int decimals;
        const char* out;
    } cases[] = {
        {"42", 10, 0, "        42"}, {"7.5", 5, 2, " 7.50"},  {"7.125", 5, 2, " 7.13"},
        {"123456", 4, 0, "****"},    {"-1.5", 5, 1, " -1.5"}, {"0", 3, 0, "  0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(*Decimal::parse(Q(c.n)), c.width, c.decimals), Q(c.out)) << c.n;
    EXPECT_EQ(strZero(1234, 8), Q("00001234"));
    EXPECT_EQ(strZero(123456789, 8), Q("********"));
}

}  // namespace
