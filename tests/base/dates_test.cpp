/*
 * Checks how dates turn into display, SQL and key texts and back, and how date arithmetic and
 * ordering behave, with the invalid QDate standing for the empty date throughout.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

using namespace base;

namespace {

TEST(Dates, TextBothWays) {
    EXPECT_EQ(dateToText(QDate(2024, 5, 13)), QStringLiteral("13-05-2024"));
    EXPECT_EQ(dateToText(QDate()), QStringLiteral("  -  -    "));
    EXPECT_EQ(dateToShortText(QDate(2024, 5, 13)), QStringLiteral("13-05-24"));
    // Two-digit years split at 80: "01-01-80" is read as 1980 but "31-12-79" as 2079. A day that
    // does not exist or a trailing character gives the empty date; nothing is adjusted or cut off.
    struct Case {
        const char* in;
        QDate out;
    } cases[] = {
        {"13-05-2024", QDate(2024, 5, 13)},
        {"13-05-24", QDate(2024, 5, 13)},
        {"01-01-80", QDate(1980, 1, 1)},
        {"31-12-79", QDate(2079, 12, 31)},
        {"1/5/99", QDate(1999, 5, 1)},
        {"  -  -    ", QDate()},
        {"", QDate()},
        {"31-02-2024", QDate()},
        {"13-05-2024x", QDate()},
        {"29-02-2024", QDate(2024, 2, 29)},
    };
    for (const auto& c : cases) EXPECT_EQ(textToDate(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(Dates, SqlForms) {
    EXPECT_EQ(dateToIso(QDate(2024, 5, 13)), QStringLiteral("2024-05-13"));
    EXPECT_EQ(dateToKey(QDate(2024, 5, 13)), QStringLiteral("20240513"));
    EXPECT_EQ(isoToDate(u"2024-05-13"), QDate(2024, 5, 13));
    EXPECT_EQ(isoToDate(u"0000-00-00"), QDate());
    EXPECT_FALSE(isoToDate(u"0000-00-00").isValid());
    EXPECT_EQ(timeToText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
}

// The empty date stays empty in addDays, sorts before a real date and has year 0. 2024 is a leap
// year, so 28 February plus 2 days is 1 March.
TEST(Dates, ArithmeticAndOrderWithTheEmptyDate) {
    EXPECT_EQ(addDays(QDate(2024, 2, 28), 2), QDate(2024, 3, 1));
    EXPECT_FALSE(addDays(QDate(), 5).isValid());
    EXPECT_EQ(daysBetween(QDate(2024, 1, 1), QDate(2024, 2, 15)), 45);
    EXPECT_LT(compareDates(QDate(), QDate(1900, 1, 1)), 0);
    EXPECT_GT(compareDates(QDate(2024, 1, 2), QDate(2024, 1, 1)), 0);
    EXPECT_EQ(compareDates(QDate(), QDate()), 0);
    EXPECT_EQ(year(QDate()), 0);
}

}  // namespace
