/*
 * Checks base::Decimal as a fixed-point number: text is parsed into a whole count of millionths,
 * which is then added, divided, cut or rounded and written back as text. D builds operands and
 * most expected values, so those comparisons rest on the parser. The first test ties that parser
 * to raw unit counts.
 */
#include "base/decimal.h"

#include <gtest/gtest.h>

using base::Decimal;

namespace {

// Dereferences the result unchecked, so pass only text that parses; rejected input is tested
// through Decimal::parse itself.
Decimal D(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// Digits after the sixth decimal are dropped, not rounded: "1.23456789" gives 1234567 units, where
// rounding would give 1234568.
TEST(Decimal, ParsesExactly) {
    struct Case {
        const char* text;
        std::int64_t units;
    } cases[] = {
        {"7", 7'000'000},    {" 7.50", 7'500'000},      {"-3.25", -3'250'000},
        {"+2", 2'000'000},   {"0.1", 100'000},          {".5", 500'000},
        {"6.99", 6'990'000}, {"1.23456789", 1'234'567}, {"8.20 ", 8'200'000},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.text));
        // ASSERT, not EXPECT: the next line dereferences d.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->units(), c.units) << c.text;
    }
    for (const char* bad : {"", " ", "abc", "1e3", "1.2.3", "--1", "12x"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// 21.60 / 3 must be exactly 7.20, because an error just below it would truncate to 7.19. 23 / 3 is
// held as 7.666666 and cut to 7.66. Division by zero gives zero.
TEST(Decimal, AveragesWithoutBinaryError) {
    EXPECT_EQ(((D("8.20") + D("7.10") + D("6.30")) / 3).truncated(2), D("7.20"));
    EXPECT_EQ(((D("4.00") + D("6.20")) / 2).truncated(2), D("5.10"));
    EXPECT_EQ(((D("7") + D("8") + D("8")) / 3).truncated(2), D("7.66"));
    EXPECT_EQ(D("6.999999").truncated(2), D("6.99"));
    EXPECT_EQ((D("0.1") + D("0.2")), D("0.3"));
    EXPECT_EQ(D("2.5") * D("4"), D("10"));
    EXPECT_EQ(D("1") / Decimal(0), Decimal(0));
}

// Truncation cuts toward zero and rounding moves halves away from it, so -7.125 becomes -7.12 and
// -7.13.
TEST(Decimal, RoundingAndSteps) {
    struct Case {
        const char* in;
        int decimals;
        const char* truncated;
        const char* rounded;
    } cases[] = {
        {"7.666666", 2, "7.66", "7.67"},
        {"7.125", 2, "7.12", "7.13"},
        {"-7.125", 2, "-7.12", "-7.13"},
        {"6.995", 2, "6.99", "7.00"},
        {"5.5", 0, "5", "6"},
        {"5.49", 0, "5", "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.in).truncated(c.decimals), D(c.truncated)) << c.in;
        EXPECT_EQ(D(c.in).rounded(c.decimals), D(c.rounded)) << c.in;
    }
    const Decimal half = D("0.5");
    struct Step {
        const char* in;
        const char* ceil;
        const char* floor;
    } steps[] = {
        {"7.00", "7.00", "7.00"}, {"7.01", "7.50", "7.00"}, {"7.50", "7.50", "7.50"},
        {"7.51", "8.00", "7.50"}, {"0", "0", "0"},
    };
    // A value already on a step stays put: 7.50 is its own ceiling and floor, while 7.51 goes to
    // 8.00 and 7.50.
    for (const auto& s : steps) {
        EXPECT_EQ(D(s.in).ceilingTo(half), D(s.ceil)) << s.in;
        EXPECT_EQ(D(s.in).floorTo(half), D(s.floor)) << s.in;
    }
}

TEST(Decimal, Text) {
    EXPECT_EQ(D("7.5").toString(2), QStringLiteral("7.50"));
    EXPECT_EQ(D("7.5").toString(), QStringLiteral("7.5"));
    EXPECT_EQ(Decimal(42).toString(), QStringLiteral("42"));
    EXPECT_EQ(D("-0.125").toString(2), QStringLiteral("-0.13"));
    EXPECT_EQ(D("9.999").toString(2), QStringLiteral("10.00"));
    EXPECT_EQ(Decimal::fromDouble(7.1).toString(), QStringLiteral("7.1"));
}

}  // namespace
