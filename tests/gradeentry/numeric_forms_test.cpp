/*
 * Checks how a numeric grade row turns into the values of an entry dialog, and how averages, open
 * fields and number texts follow from those values. One test builds a row from named columns and
 * loads it into numbered slots. The average tests fill the same slots by hand, so they rely on the
 * numbering that the load test pins down: slots 1 to 18 are three stages of six marks, and 19 and
 * 20 take the two marks after them. A default Decimal stands for zero, which also means no mark.
 */
#include "gradeentry/numeric_forms.h"
#include "gradeentry/number_fields.h"
#include "gradeentry/scales.h"
#include "secondary_rows.h"

#include <gtest/gtest.h>

using namespace gradeentry;
using namespace secondarytest;
using base::Decimal;

namespace {

// Dereferences the parse result without testing it, so pass only well-formed decimal literals.
Decimal dec(const char* s) {
    return *Decimal::parse(QString::fromLatin1(s));
}

// Goes through addRow with a one-record list, so the row gets its cells the way a register list
// does. Student, subject and course number are fixed; a test varies only the form and the columns.
reg::RegisterRow rowOf(const QString& form, Columns columns) {
    reg::RegisterRowList rows;
    addRow(rows, medioRecord("40000010", "L901", 7, std::move(columns)), buildContext(form));
    return rows.first();
}

// Only the level and the last day of the year are set. The year end matters because it becomes the
// date of a row that has none.
LevelInfo level() {
    LevelInfo l;
    l.closing.level = u'M';
    l.closing.yearEnd = QDate(2026, 12, 18);
    return l;
}

// The pass mark of 6 decides which marks fail in the averages below.
grading::GradingContext ctx(bool learningContents = false, const QString& school = "0087") {
    grading::GradingContext c;
    c.school = school;
    c.passMark = 6;
    c.learningContents = learningContents;
    return c;
}

}  // namespace

TEST(NumericLoad, TheCommonLoadOfANumericRow) {
    // Stage s and mark i land in slot (s - 1) * 6 + i: e1_6 goes to 6, e2_1 to 7 and e3_6 to 18.
    // Each conduct column feeds two selections, s for the conduct scale and s + 3 for the special
    // codes, and the one that finds no match rests on 1.
    const reg::RegisterRow row = rowOf("T", {{"e1_1", n(7)},
                                             {"e1_6", n(9)},
                                             {"e2_1", n(8)},
                                             {"e3_6", n(10)},
                                             {"eo_c", n(8)},
                                             {"eo_c2", n(6.5)},
                                             {"rasgos_1", t("r1")},
                                             {"rasgos_2pe", t("p2")},
                                             {"conduc_1", t("MB")},
                                             {"conduc_2", t("NO")},
                                             {"conduc_3", t("  ")},
                                             {"fechaexa", d(2026, 11, 20)},
                                             {"ppi_1", base::Value::logical(true)},
                                             {"sintesis", t("síntesis")}});
    GradeEntryValues v;
    loadNumericRow(row, level(), u'T', v);
    EXPECT_EQ(v.at(1).number, Decimal(7));
    EXPECT_EQ(v.at(6).number, Decimal(9));
    EXPECT_EQ(v.at(7).number, Decimal(8));
    EXPECT_EQ(v.at(18).number, Decimal(10));
    EXPECT_EQ(v.at(19).number, Decimal(8));
    EXPECT_EQ(v.at(20).number, dec("6.5"));
    EXPECT_EQ(v.at(21).text, "r1");
    EXPECT_EQ(v.at(29).text, "p2");
    EXPECT_EQ(v.at(24).date, QDate(2026, 11, 20));
    EXPECT_TRUE(v.at(37).flag);
    EXPECT_EQ(v.at(41).text, "síntesis");
    // Conduct "MB" (index 3); special grade "NO" (index 9); a blank cell 1 and 1.
    EXPECT_EQ((std::array<int, 6>{v.selectionAt(1), v.selectionAt(2), v.selectionAt(3),
                                  v.selectionAt(4), v.selectionAt(5), v.selectionAt(6)}),
              (std::array<int, 6>{3, 1, 1, 9, 1, 1}));
    // The selections are positions in these lists, so the load has to hand over the lists along
    // with the indexes.
    EXPECT_EQ(v.scale, conductScale());
    EXPECT_EQ(v.codes, codeList());

    // No approval date: the level's last day. Form B: the bimesters in tenths.
    const reg::RegisterRow b = rowOf("B", {{"e1_1", n(45)}, {"e1_2", n(38)}, {"e1_3", n(7)}});
    GradeEntryValues w;
    loadNumericRow(b, level(), u'B', w);
    EXPECT_EQ(w.at(24).date, QDate(2026, 12, 18));
    // Form B stores whole tenths, so 45 reads as 4.5 and 7 as 0.7, while under form T above a
    // stored 7 stays 7.
    EXPECT_EQ(w.at(1).number, dec("4.5"));
    EXPECT_EQ(w.at(2).number, dec("3.8"));
    EXPECT_EQ(w.at(3).number, dec("0.7"));
    EXPECT_EQ(w.at(4).number, Decimal());
}

TEST(NumericForms, BimesterSubMarksAndAverage) {
    // Each sub-mark takes four characters, so these 16 characters hold 4.0, 3.5, a blank and 4.5.
    // The list is filled up to twenty entries whatever the length of the text.
    const QList<Decimal> full = unpackSubMarks("4.0 3.5     4.5 ");
    ASSERT_EQ(full.size(), 20);
    EXPECT_EQ(full[0], Decimal(4));
    EXPECT_EQ(full[1], dec("3.5"));
    EXPECT_EQ(full[2], Decimal()) << "a blank field";
    EXPECT_EQ(full[3], dec("4.5"));
    EXPECT_EQ(full[19], Decimal()) << "past the end of a short text";
    EXPECT_EQ(unpackSubMarks(QString()).size(), 20);

    GradeEntryValues v;
    v.at(1).number = dec("4.5");
    v.at(2).number = dec("3.8");
    EXPECT_FALSE(bimesterAverage(ctx(), v)) << "not all four bimesters";
    v.at(3).number = dec("4.0");
    v.at(4).number = dec("3.5");
    // 4.5 + 3.8 + 4.0 + 3.5 = 15.8, and a quarter of that is 3.95, kept to two decimals without
    // rounding to a half.
    EXPECT_EQ(bimesterAverage(ctx(), v), dec("3.95"));
}

TEST(NumericForms, StageFinalAtOpening) {
    GradeEntryValues v;
    // Slots 7 and 8 belong to the second stage, so the average runs across stages: with the 8
    // below, 36 over 5 marks is 7.2.
    for (int s : {1, 2, 7, 8}) v.at(s).number = Decimal(7);
    v.at(3).number = Decimal(8);  // 7.2 raised to 7.5
    struct Case {
        const char* what;
        bool cpz;
        bool readmission;
        Decimal definitive;
        Decimal value;
        bool live;
    } cases[] = {
        {"readmitted: 0, fixed", false, true, Decimal(9), Decimal(), false},
        {"no contents: the average", false, false, dec("7.5"), dec("7.5"), true},
        {"contents, a definitive: rounded, fixed", true, false, dec("7.5"), Decimal(8), false},
        {"contents, no definitive: rounded average", true, false, Decimal(), Decimal(8), true},
    };
    for (const Case& c : cases) {
        // Readmission wins even over a stored definitive of 9. With learning contents the 7.5 goes
        // on to a whole 8, and live is false when the value must not follow later changes of the
        // marks.
        const StageFinal f = stageFinalAtOpening(ctx(c.cpz), v, c.readmission, c.definitive);
        EXPECT_EQ(f.value, c.value) << c.what;
        EXPECT_EQ(f.live, c.live) << c.what;
    }
    EXPECT_EQ(stageAverage(ctx(), v), dec("7.5"));
    // 4 is below the pass mark of 6, so the result is zero although the six marks together would
    // average above 6.
    v.at(9).number = Decimal(4);
    EXPECT_EQ(stageAverage(ctx(), v), Decimal()) << "a failing mark voids the average";

    // The first number must be strictly greater than the second: 11 against 10 passes, 10 against
    // 10 does not.
    EXPECT_TRUE(readmitted(ctx(false), Decimal(11), Decimal(10)));
    EXPECT_FALSE(readmitted(ctx(false), Decimal(10), Decimal(10)));
    EXPECT_FALSE(readmitted(ctx(true), Decimal(30), Decimal(10))) << "with learning contents";
}

TEST(NumericForms, TermAveragesAndTheOpenFields) {
    GradeEntryValues v;
    v.at(1).number = Decimal(6);
    v.at(2).number = Decimal(7);
    v.at(19).number = Decimal(8);
    // With the flag, slot 19 joins the term: (6 + 7 + 8) / 3 = 7. Without it, 13 / 2 = 6.5.
    EXPECT_EQ(termAverage(ctx(), v, 1, true), Decimal(7));
    EXPECT_EQ(termAverage(ctx(), v, 1, false), dec("6.5"));
    v.at(13).number = Decimal(5);
    // The flag is set, yet the 8 of slot 19 stays out of term 3, or the result would be 6.5. A
    // failing mark does not void a term average.
    EXPECT_EQ(termAverage(ctx(), v, 3, true), Decimal(5));

    EXPECT_TRUE(transferredStudent("02 "));
    EXPECT_TRUE(transferredStudent("03 "));
    EXPECT_FALSE(transferredStudent("01 "));
    // A text too short to hold the whole code counts as not transferred.
    EXPECT_FALSE(transferredStudent("0"));
    EXPECT_TRUE(technicalInspection("DIRECCIÓN DE EDUCACIÓN TÉCNICA"));
    EXPECT_FALSE(technicalInspection("DIRECCIÓN DE EDUCACIÓN SECUNDARIA"));

    // The closed cases all have technical inspection set. There Term1 is open in period 1 but not
    // in 2, and the second term's conduct waits for period 2, while its marks are already open in
    // period 1 under form T but not under C.
    struct Case {
        TermFields fields;
        QChar form;
        bool technical;
        int period;
        bool editable;
    } cases[] = {
        {TermFields::Term1, u'C', false, 2, true},
        {TermFields::Term1, u'C', true, 2, false},
        {TermFields::Term1, u'C', true, 1, true},
        {TermFields::Term2Conduct, u'T', true, 1, false},
        {TermFields::Term2Conduct, u'T', true, 2, true},
        {TermFields::Term2Marks, u'T', true, 1, true},
        {TermFields::Term2Marks, u'C', true, 1, false},
        {TermFields::Term2Marks, u'C', false, 3, true},
        {TermFields::Other, u'C', true, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(termFieldEditable(c.fields, c.form, c.technical, c.period), c.editable)
            << int(c.fields) << " " << c.form.toLatin1() << c.technical << c.period;
}

TEST(NumberFields, TextsAndNumbers) {
    // The picture fixes width and decimals: shorter numbers are padded with blanks on the left,
    // and extra decimals are rounded half up, so 7.5 becomes 8 under "99".
    EXPECT_EQ(numberText(Decimal(7), "99"), " 7");
    EXPECT_EQ(numberText(dec("7.5"), "99"), " 8");
    EXPECT_EQ(numberText(dec("4.5"), "9.9"), "4.5");
    EXPECT_EQ(numberText(dec("3.95"), "9.99"), "3.95");
    EXPECT_EQ(numberText(Decimal(7), "99.99"), " 7.00");
    EXPECT_EQ(numberFromText("4. "), Decimal(4));
    EXPECT_EQ(numberFromText(" 7.50"), dec("7.5"));
    EXPECT_EQ(numberFromText("  "), Decimal());
    EXPECT_EQ(numberFromText("4.5") * Decimal(10), Decimal(45)) << "exact decimals";
    EXPECT_TRUE(numberWithin("10", Decimal(10)));
    EXPECT_FALSE(numberWithin("11", Decimal(10)));
    EXPECT_FALSE(numberWithin("5.5", Decimal(5)));
    // Only pictures made of nines and a decimal point are numeric; the dashes of a date picture
    // rule it out.
    EXPECT_TRUE(isNumberPicture("99.99"));
    EXPECT_FALSE(isNumberPicture("99-99-9999"));
    EXPECT_FALSE(isNumberPicture("@!"));
}
