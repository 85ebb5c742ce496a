/*
 * Checks how numeric marks, special grades and fixed-width display texts convert into one another,
 * then the period average and the check of typed marks. Two conventions run through the numbers: 0
 * is a missing mark, and 86 to 99 are special grades rather than marks out of ten. Rules recur
 * across the tests: the cut to two decimals returns in the averages, and a special grade's table
 * number returns in the conduct cell and the final texts.
 */
#include "grading/marks.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace grading;

TEST(SpecialGrades, TableIsCompleteAndLabelsAreFiveCharacters) {
    ASSERT_EQ(specialGrades().size(), 14u);
    // Numbers must fall by one per row without a gap, from 99 to 86 (99 - 13), so the order of the
    // table matters.
    int expected = 99;
    for (const SpecialGrade& g : specialGrades()) {
        EXPECT_EQ(g.number, expected--);
        EXPECT_EQ(g.label.size(), 5) << g.code.toString().toStdString();
    }
    // The choice list is the table plus a leading "--", hence 15 entries against 14. Index k pairs
    // with number 100 - k: "NO" at 8 is 92.
    const QStringList codes = specialGradeCodes();
    EXPECT_EQ(codes, (QStringList{"--", "SC", "RL", "LP", "RP", "EQ", "NA", "AC", "NO", "FP", "CI",
                                  "EX", "TA", "AA", "SA"}));
    const QStringList texts = specialGradeChoiceTexts();
    ASSERT_EQ(texts.size(), 15);
    EXPECT_EQ(texts[0], QStringLiteral("Ninguna OPCIÓN"));
    EXPECT_EQ(texts[12], QStringLiteral("Trayectoria Escolar Asistida (T.E.A.)"));
    EXPECT_EQ(findSpecialGrade(u"TA")->label, u" TEA ");
    EXPECT_EQ(findSpecialGrade(u"TA")->group, SpecialGroup::NotApproved);
    EXPECT_EQ(findSpecialGrade(u"AA")->group, SpecialGroup::Approved);
    // "--" is offered as a choice but has no table row, so a lookup can return null. "S" shows
    // that a mere prefix of "SC" or "SA" does not match.
    EXPECT_EQ(findSpecialGrade(u"--"), nullptr);
    EXPECT_EQ(findSpecialGrade(u"MB"), nullptr);
    EXPECT_EQ(findSpecialGrade(u"S"), nullptr);
}

TEST(NumberForms, TruncationAndHalfPointBoundaries) {
    struct Case {
        const char* in;
        const char* truncated;
        const char* raised;
    } cases[] = {
        {"6.6666", "6.66", "7"}, {"6.9996", "7.00", "7"},   {"6.9994", "6.99", "7"},
        {"6.25", "6.25", "6.5"}, {"6.75", "6.75", "7"},     {"6.5", "6.5", "6.5"},
        {"7", "7", "7"},         {"6.001", "6.00", "6"},    {"6.49", "6.49", "6.5"},
        {"6.51", "6.51", "7"},   {"7.1666", "7.16", "7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(truncateTwo(dec(c.in)), dec(c.truncated));
        // Truncating first matters for 6.001: cut to 6.00 it stays 6, whereas raising it directly
        // would reach 6.5.
        EXPECT_EQ(raiseToHalf(truncateTwo(dec(c.in))), dec(c.raised));
    }
}

TEST(NumberForms, Texts) {
    EXPECT_EQ(markText(0), u"--");
    EXPECT_EQ(markText(7), u" 7");
    EXPECT_EQ(markText(10), u"10");
    EXPECT_EQ(averageText(0), u"--.--");
    EXPECT_EQ(averageText(dec("7.5")), u" 7.50");
    EXPECT_EQ(averageText(10), u"10.00");

    struct Case {
        int n;
        const char* final;
    } finals[] = {{0, "--.--"},  {99, "APROB"}, {98, "NOAPR"}, {93, "EXIMI"},  {92, "NOOPT"},
                  {91, "F.A.T"}, {90, "CICLA"}, {89, "EXCLU"}, {88, "T.E.A."}, {87, "R1825"},
                  {86, "R 311"}, {95, "R 311"}, {97, "R 311"}, {5, " 5.00"}};
    for (const Case& c : finals) EXPECT_EQ(finalText(c.n), QString::fromUtf8(c.final)) << c.n;

    // As a number 98 exceeds the pass mark of 6, but it is a failing grade, so comparing with the
    // pass mark is not enough to decide what shows.
    EXPECT_EQ(definitiveText(98, 6), u"--.--");
    EXPECT_EQ(definitiveText(dec("5.5"), 6), u"--.--");
    // The third argument lets a mark below the pass mark show instead of the blank form.
    EXPECT_EQ(definitiveText(dec("5.5"), 6, true), u" 5.50");
    EXPECT_EQ(definitiveText(6, 6), u" 6.00");
    EXPECT_EQ(definitiveText(92, 6), u"NOOPT");
}

TEST(DateTexts, EmptyMonthAndYear) {
    EXPECT_TRUE(isEmptyDateText(u"  -  -    "));
    // Eight characters reach into the year: "  -  -20" already holds digits, so the text counts as
    // filled even without a day or month.
    EXPECT_FALSE(isEmptyDateText(u"  -  -2024"));  // the first eight characters decide
    EXPECT_TRUE(isEmptyDateText(u""));
    EXPECT_FALSE(isEmptyDateText(u"10-03-2025"));
    EXPECT_EQ(monthOfDateText(u"10-03-2025"), 3);
    EXPECT_EQ(yearOfDateText(u"10-03-2025"), 2025);
    EXPECT_EQ(yearOfDateText(u"  -  -    "), 0);
}

TEST(ConductCell, CNotaAndCCond) {
    EXPECT_EQ(C_NOTA_number(u"--", u"--.--"), 0);
    // A code from the special table wins over the average beside it; "MB" has no row there, so its
    // 7.50 is used.
    EXPECT_EQ(C_NOTA_number(u"NO", u" 7.50"), 92);
    EXPECT_EQ(C_NOTA_number(u"MB", u" 7.50"), dec("7.5"));
    EXPECT_EQ(C_NOTA_text(u"TA", u" 7.50"), u" TEA ");
    EXPECT_EQ(C_NOTA_text(u"MB", u" 7.50"), u" 7.50");
    EXPECT_EQ(C_NOTA(true, u"NO", u"--.--"), base::Value::number(92));
    EXPECT_EQ(C_NOTA(false, u"MB", u" 7.50"), base::Value::text(" 7.50"));
    EXPECT_EQ(C_COND(u"EQ"), u"--");
    EXPECT_EQ(C_COND(u"MB"), u"MB");
    EXPECT_EQ(C_COND(u"--"), u"--");
}

TEST(CycleLevels, BothDirections) {
    // Number 1 means no level, and 6, past the last level, falls back to the same "--". Unknown
    // text converts back to 1, not 0.
    EXPECT_EQ(CICLA(Decimal(1)), u"--");
    EXPECT_EQ(CICLA(Decimal(2)), u"AV");
    EXPECT_EQ(CICLA(Decimal(4)), QStringLiteral("BÁ"));
    EXPECT_EQ(CICLA(Decimal(6)), u"--");
    EXPECT_EQ(CICLA(QStringLiteral("BÁ"), true), 4);
    EXPECT_EQ(CICLA(u"DB", true), 5);
    EXPECT_EQ(CICLA(u"XX", true), 1);
    EXPECT_EQ(CICLA(u"--", true), 1);
}

QList<Decimal> marks(std::initializer_list<const char*> list) {
    QList<Decimal> out;
    for (const char* m : list) out << dec(m);
    return out;
}

// Zeros are left out of the mean: 7, 0, 8 gives 15 / 2 = 7.50. Pass-only pools the marks of both
// stages instead of averaging stage means: 8, 7 and 6 give 21 / 3 = 7.00, not (7.5 + 6) / 2 =
// 6.75.
TEST(PeriodAverage, Table) {
    struct Case {
        const char* school;
        QList<Decimal> marks;
        bool passOnly;
        bool half;
        const char* expected;
    } cases[] = {
        {"0087", marks({"7", "0", "8"}), false, false, " 7.50"},
        {"0087", marks({"6", "6", "7"}), false, true, " 6.50"},  // 6.333 -> 6.33 -> 6.50
        {"0087", marks({"8.20", "7.10", "6.30"}), false, false, " 7.20"},
        {"0087", marks({"4", "6.20"}), false, false, " 5.10"},
        {"0087", marks({"7", "7", "6"}), false, false, " 6.66"},  // truncated, not rounded
        {"0087", marks({}), false, false, "--.--"},
        {"0087", marks({"0", "0"}), false, false, "--.--"},
        {"0087", marks({"0", "0"}), false, true, "--.--"},
        // Pass-only over two stages of six marks.
        {"0087", marks({"8", "0", "0", "0", "0", "0", "5", "0", "0", "0", "0", "0"}), true, false,
         "--.--"},  // a failing mark voids
        {"0087", marks({"8", "7", "9", "8", "7", "9", "0", "0", "0", "0", "0", "0"}), true, false,
         "--.--"},  // second stage empty
        {"0087", marks({"8", "7", "0", "0", "0", "0", "6", "0", "0", "0", "0", "0"}), true, false,
         " 7.00"},
        {"0087", marks({"7", "0", "0", "0", "0", "0", "8", "0", "0", "0", "0", "0"}), true, false,
         " 7.50"},
        // School 0091: the fourth mark decides.
        {"0091", marks({"8", "7", "9", "6"}), false, false, " 8.00"},  // 7.5 rounded up
        {"0091", marks({"8", "7", "9", "3"}), false, false, " 3.00"},
        {"0091", marks({"8", "7", "9", "0"}), false, false, "--.--"},
        {"0091", marks({"8", "7", "9"}), true, true, "--.--"},
        {"0091", marks({"0", "0", "0", "7"}), true, true, " 2.00"},  // divisor always 4: 1.75
        {"0091", marks({"8", "7", "9", "3.456"}), false, false, " 3.45"},
    };
    // The rows have no name, so a failure is located by its zero-based position in the table.
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        GradingContext ctx = context(c.school);
        EXPECT_EQ(SACAPROME(ctx, 1, c.marks, c.passOnly, c.half), QString::fromLatin1(c.expected));
    }
}

// Tertiary entries take whole marks, a single letter or two blanks, so "7.5" and a lone blank
// fail. Adult entries take decimals, conduct codes and empty text but refuse "0", and the whole
// text must parse: "10abc" fails.
TEST(TextMarkCheck, TertiaryAndAdult) {
    struct Case {
        const char* text;
        bool tertiary;
        bool ok;
    } cases[] = {
        {"10", true, true},   {" 7", true, true},      {"A", true, true},
        {"  ", true, true},   {"0", true, true},       {"P ", true, true},
        {"N", true, true},    {"11", true, false},     {"AP", true, false},
        {" X", true, false},  {" ", true, false},      {"7.5", true, false},
        {"7", false, true},   {"MB", false, true},     {"IN", false, true},
        {"  ", false, true},  {"", false, true},       {"0", false, false},
        {"12", false, false}, {"7X", false, false},    {"10abc", false, false},
        {"7.5", false, true}, {"10", false, true},     {"1", false, true},
        {"AP", false, false}, {"7.5.1", false, false}, {" 8 ", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VALIDATO(QString::fromLatin1(c.text), c.tertiary), c.ok)
            << "'" << c.text << "' tertiary=" << c.tertiary;
    }
}
