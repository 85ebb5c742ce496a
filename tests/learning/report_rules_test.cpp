// The pedagogical report's list-building rules and its deadline table.
#include "learning/report.h"

#include <gtest/gtest.h>

namespace {

using namespace learning;

// Joins position and key into one string, so a single comparison checks order, numbering and key
// together: a row at position 4 with key L107 becomes "4:L107".
QStringList keys(const ReportList& rows) {
    QStringList k;
    for (const ReportRow& r : rows) k << QStringLiteral("%1:%2").arg(r.position).arg(r.key);
    return k;
}

// Level and form decide together which closing date counts, so neither can be tested alone. Form T
// at level M is still accepted in March 2027, while form T at level P is refused on 1 December
// 2026. Form O follows the second date, so at level M it stays open on 1 July.
TEST(ReportDeadline, Table) {
    // The closing day itself still accepts entries. With form R, 30 June 2026 passes and 1 July is
    // refused.
    const QDate c1(2026, 6, 30), c2(2026, 11, 30);
    struct Case {
        char level;
        const char* form;
        QDate today;
        bool refused;
    } cases[] = {
        {'M', "R", c1.addDays(1), true},
        {'M', "R", c1, false},
        {'M', "D", c1.addDays(1), true},
        {'M', "E", QDate(2027, 3, 1), false},
        {'M', "T", QDate(2027, 3, 1), false},
        {'M', "O", c2.addDays(1), true},
        {'M', "O", c1.addDays(1), false},
        {'I', "", c2.addDays(1), true},
        {'I', "", c2, false},
        {'P', "O", c2.addDays(1), true},
        {'P', "T", c2.addDays(1), true},
        {'P', "B", QDate(2027, 3, 1), false},
        {'T', "X", c2.addDays(1), true},
        {'T', "", c1.addDays(1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportRefused(QChar(c.level), QString::fromLatin1(c.form), c1, c2, c.today),
                  c.refused)
            << c.level << " " << c.form << " " << c.today.toString().toStdString();
}

TEST(ReportDeadline, EmptyClosingDateRefusesNothing) {
    EXPECT_FALSE(reportRefused(u'M', QStringLiteral("R"), {}, {}, QDate(2030, 1, 1)));
    EXPECT_FALSE(reportRefused(u'I', QString(), {}, {}, QDate(2030, 1, 1)));
}

TEST(ReportFromPlan, AreasOnceInPlaceOfTheirFirstSubjectThenAlternatives) {
    // The middle field is the area, empty for a subject that stands alone. Subject 102 opens G1 at
    // position 2, and 104 and 106 then add no further row.
    const QList<PlanSubject> plan = {
        {QStringLiteral("101"), QString(), QStringLiteral("MATEMATICA")},
        {QStringLiteral("102"), QStringLiteral("G1"), QStringLiteral("LENGUA")},
        {QStringLiteral("103"), QString(), QStringLiteral("HISTORIA")},  // not taken
        {QStringLiteral("104"), QStringLiteral("G1"), QStringLiteral("LITERATURA")},
        {QStringLiteral("105"), QStringLiteral("G2"), QStringLiteral("MUSICA")},
        {QStringLiteral("106"), QStringLiteral("G1"), QStringLiteral("ORALIDAD")},
        {QStringLiteral("107"), QString(), QStringLiteral("GEOGRAFIA")},
    };
    const QList<PlanSubject> alternative = {
        {QStringLiteral("201"), QString(), QStringLiteral("INGLES")},
        {QStringLiteral("202"), QString(), QStringLiteral("FRANCES")},  // not taken
    };
    // The order here differs from the plan on purpose: 102 comes last, yet its area is still
    // listed second. 105 is absent, but G2 appears all the same, because areas do not depend on
    // what is taken.
    const QStringList taken = {QStringLiteral("101"), QStringLiteral("107"), QStringLiteral("201"),
                               QStringLiteral("102")};
    const ReportList rows = reportFromPlan(plan, alternative, taken, u'L');
    EXPECT_EQ(keys(rows), (QStringList{"1:L101", "2:G1", "3:G2", "4:L107", "5:L201"}));
    EXPECT_EQ(rows[1].name, QStringLiteral("LENGUA y LITERATURA"));
    EXPECT_EQ(rows[1].secondLine, QStringLiteral("Oralidad, Lectura y Escritura"));
    // This title occurs nowhere in the plan, where the G2 subject is MUSICA, so an area's name
    // belongs to its key.
    EXPECT_EQ(rows[2].name, QStringLiteral("EDUCACIÓN ARTÍSTICA"));
    EXPECT_EQ(rows[4].name, QStringLiteral("INGLES"));
    for (const ReportRow& r : rows) {
        // Row id 0 marks a row that has not been stored yet.
        EXPECT_EQ(r.rowId, 0);
        for (const QString& t : r.texts) EXPECT_TRUE(t.isEmpty());
    }
}

TEST(ReportFromPlan, KindergartenKeysUnderItsOwnLetter) {
    const ReportList rows =
        reportFromPlan({{QStringLiteral("301"), QString(), QStringLiteral("JUEGO")}}, {},
                       {QStringLiteral("301")}, subjectLetter(u'I'));
    EXPECT_EQ(keys(rows), QStringList{"1:I301"});
    EXPECT_EQ(subjectLetter(u'P'), u'L');
}

TEST(ReportFromStored, DropsSubjectsNoLongerTakenKeepsAreasAndAddsNothing) {
    QList<StoredRow> stored = {
        {1, QStringLiteral("L101"), {QStringLiteral("bien")}, 11},
        {2, QStringLiteral("G1"), {}, 12},
        {3, QStringLiteral("L103"), {QStringLiteral("texto")}, 13},  // no longer taken
        {4, QStringLiteral("G2"), {}, 14},
        {5, QStringLiteral("I301"), {}, 15},
    };
    // Names are looked up by the bare code, so the stored key L101 finds its name under 101.
    const QHash<QString, QString> names = {{QStringLiteral("101"), QStringLiteral("MATEMATICA")},
                                           {QStringLiteral("301"), QStringLiteral("JUEGO")}};
    // 109 is taken now but was never stored: it does not appear.
    const ReportList rows = reportFromStored(
        stored, names, {QStringLiteral("101"), QStringLiteral("301"), QStringLiteral("109")});
    // Positions stay as stored, leaving a gap at 3 where L103 was dropped.
    EXPECT_EQ(keys(rows), (QStringList{"1:L101", "2:G1", "4:G2", "5:I301"}));
    EXPECT_EQ(rows[0].name, QStringLiteral("MATEMATICA"));
    EXPECT_EQ(rows[0].texts[0], QStringLiteral("bien"));
    // The stored id travels with the row, which marks it as already saved.
    EXPECT_EQ(rows[0].rowId, 11);
    EXPECT_EQ(rows[2].secondLine, QStringLiteral("Música y Artes Visuales"));
    EXPECT_EQ(rows[3].name, QStringLiteral("JUEGO"));
}

}  // namespace
