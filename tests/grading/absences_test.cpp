/*
 * Checks the absence counting rules in memory, with no database, by passing hand-built types and
 * rows to the counting functions. Each type in a table carries its own counter and sums, so
 * counting changes the table, and what a row adds can depend on the rows before it. Small helpers
 * build the types and rows, and `count` runs one full count and returns the justified and
 * unjustified sums. The later tests cover firm sanctions, the SQL texts for periods and kinds, and
 * the attendance options of each school.
 */
#include "grading/absences.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace grading;

namespace {

// The defaults describe a type whose rows count directly. With `accumulates`, rows are counted in
// groups of `occurrences`, and a full group adds `lateAmount`, as justified if `lateJustified` is
// set. With `countsBeyond` as well, the first `occurrences` rows add nothing and later ones add
// their own amount.
AbsenceType type(const char* code, int kind, bool accumulates = false, int occurrences = 0,
                 bool countsBeyond = false, bool lateJustified = false,
                 const char* lateAmount = "1") {
    AbsenceType t;
    t.code = QString::fromLatin1(code);
    t.kind = kind;
    t.accumulates = accumulates;
    t.occurrences = occurrences;
    t.countsBeyond = countsBeyond;
    t.accumulatedJustified = lateJustified;
    t.accumulatedAmount = dec(lateAmount);
    t.name = QStringLiteral("Tipo ") + t.code;
    return t;
}

// An amount of 99 stands for an abandonment, which adds 0 to the sums. `id` matters only where
// running totals are checked.
AbsenceRow absence(const char* code, const char* amount = "1", bool justified = false,
                   qint64 id = 0) {
    AbsenceRow r;
    r.code = QString::fromLatin1(code);
    r.amount = dec(amount);
    r.justified = justified;
    r.rowId = id;
    return r;
}

struct Totals {
    Decimal justified, unjustified;
};

// Takes the table by value, so counters raised by the count stay in the copy. `withTotals` is set
// here so that cases need only list their types.
Totals count(AbsenceTypeTable table, const QList<AbsenceRow>& rows,
             AbsenceRunningTotals* running = nullptr) {
    table.withTotals = true;
    Totals t;
    CUENTAFALTAS(rows, table, t.justified, t.unjustified, running);
    return t;
}

}  // namespace

TEST(AbsenceCounting, Rules) {
    // Accumulating types of kinds 3 and 4 share one pool unless incide is set. With a threshold of
    // 4, two rows of each kind add 1 although neither type reaches 4 alone, and eight rows add 2.
    // Where the two thresholds are 5 and 3, the 3 decides: two rows add nothing and three add 1.
    struct Case {
        const char* name;
        QList<AbsenceType> types;
        QList<AbsenceRow> rows;
        const char* justified;
        const char* unjustified;
    } cases[] = {
        {"plain type", {type("1", 1)}, {absence("1"), absence("1", "1", true)}, "1", "1"},
        {"abandonment counts 0",
         {type("1", 1)},
         {absence("1", "99"), absence("1", "0.5")},
         "0",
         "0.5"},
        {"unknown code adds nothing", {type("1", 1)}, {absence("9"), absence("1")}, "0", "1"},
        {"counted with incide: the first hastacu add nothing",
         {type("5", 5, true, 2, true)},
         {absence("5"), absence("5"), absence("5", "0.5"), absence("5", "1", true)},
         "1",
         "0.5"},
        {"abandonment beyond hastacu adds 0",
         {type("5", 5, true, 1, true)},
         {absence("5"), absence("5", "99")},
         "0",
         "0"},
        {"late arrivals: the third adds tardacumu",
         {type("3", 3, true, 3)},
         {absence("3"), absence("3"), absence("3")},
         "0",
         "1"},
        {"late arrivals justified by the type",
         {type("3", 3, true, 3, false, true, "0.5")},
         {absence("3"), absence("3"), absence("3"), absence("3"), absence("3"), absence("3")},
         "1",
         "0"},
        {"counter restarts after an accumulation",
         {type("3", 3, true, 3)},
         {absence("3"), absence("3"), absence("3"), absence("3"), absence("3")},
         "0",
         "1"},
        {"abandonment at the threshold adds 0",
         {type("3", 3, true, 2)},
         {absence("3"), absence("3", "99")},
         "0",
         "0"},
        {"pool of kinds 3 and 4",
         {type("3", 3, true, 4), type("4", 4, true, 4)},
         {absence("3"), absence("3"), absence("4"), absence("4")},
         "0",
         "1"},
        {"pool in another order",
         {type("3", 3, true, 4), type("4", 4, true, 4)},
         {absence("4"), absence("3"), absence("4"), absence("3")},
         "0",
         "1"},
        {"pool keeps the remainder",
         {type("3", 3, true, 4), type("4", 4, true, 4)},
         {absence("3"), absence("3"), absence("4"), absence("4"), absence("3"), absence("4"),
          absence("4"), absence("3")},
         "0",
         "2"},
        {"pool threshold is the last type's",
         {type("3", 3, true, 5), type("4", 4, true, 3)},
         {absence("3"), absence("4")},
         "0",
         "0"},
        {"pool threshold reached at the last type's",
         {type("3", 3, true, 5), type("4", 4, true, 3)},
         {absence("3"), absence("3"), absence("4")},
         "0",
         "1"},
        {"abandonment completing the pool adds 0",
         {type("3", 3, true, 4), type("4", 4, true, 4)},
         {absence("3"), absence("3"), absence("4"), absence("4", "99")},
         "0",
         "0"},
        {"kind 5 is not pooled",
         {type("3", 3, true, 4), type("5", 5, true, 4)},
         {absence("3"), absence("3"), absence("5"), absence("5")},
         "0",
         "0"},
        {"incide types stay out of the pool",
         {type("3", 3, true, 4), type("4", 4, true, 4, true)},
         {absence("3"), absence("3"), absence("4"), absence("4")},
         "0",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case keeps counters from carrying over to the next one.
        AbsenceTypeTable table;
        table.types = c.types;
        const Totals t = count(table, c.rows);
        // Both sums are checked each time, so an amount booked on the wrong side fails as well.
        EXPECT_EQ(t.justified, dec(c.justified));
        EXPECT_EQ(t.unjustified, dec(c.unjustified));
    }
}

// Calls ACU_TFALTA directly, one row at a time, so that the table itself can be examined. The
// fourth call brings the pool to 2 + 2 = 4.
TEST(AbsenceCounting, PoolClearsEveryCounter) {
    AbsenceTypeTable table;
    table.withTotals = true;
    table.types = {type("3", 3, true, 4), type("4", 4, true, 4)};
    for (const char* code : {"3", "3", "4", "4"})
        ACU_TFALTA(table, QString::fromLatin1(code), 1, false);
    // Both counters go back to zero, not just that of the last row's type. A leftover 2 would
    // complete the next pool too early.
    EXPECT_EQ(table.types[0].counter, 0);
    EXPECT_EQ(table.types[1].counter, 0);
    EXPECT_EQ(table.types[1].unjustified, 1);  // added to the type that completed the pool
}

TEST(AbsenceCounting, RecountAndRunningTotals) {
    AbsenceTypeTable table;
    table.withTotals = true;
    table.types = {type("1", 1), type("3", 3, true, 2)};
    // Leftovers of an earlier count must not survive the recount.
    table.types[0].justified = 5;
    // If this 1 survived, row 11 would complete the pair one row too early; the 5 above would turn
    // the justified sum into 6.
    table.types[1].counter = 1;
    AbsenceRunningTotals running;
    // The outputs start with stale values too: the 99 and both 7s must be replaced, not added to.
    running.rowIds << 99;
    Decimal justified = 7, unjustified = 7;
    CUENTAFALTAS({absence("1", "1", true, 10), absence("3", "1", false, 11),
                  absence("3", "1", false, 12), absence("8", "1", false, 13)},
                 table, justified, unjustified, &running);
    EXPECT_EQ(justified, 1);
    EXPECT_EQ(unjustified, 1);
    EXPECT_EQ(running.rowIds, (QList<qint64>{10, 11, 12, 13}));
    // Each entry is justified plus unjustified so far: the justified 1, then a first late arrival
    // adding 0, then a second adding 1. Code 8 has no type, so its row repeats 2.00 and gets an
    // empty name.
    EXPECT_EQ(running.totals, (QStringList{"  1.00", "  1.00", "  2.00", "  2.00"}));
    EXPECT_EQ(running.typeNames, (QStringList{"Tipo 1", "Tipo 3", "Tipo 3", ""}));

    // The table still holds the sums of the count above, 1 and 1, so the results are 1 + 1 and 2 +
    // 1.
    Decimal j = 1, u = 2;
    SUM_TFALTA(table, j, u);  // adds to what is there
    EXPECT_EQ(j, 2);
    EXPECT_EQ(u, 3);
}

TEST(AbsenceCounting, TotalUpToTheLimit) {
    // The limit is 10 + 5 + 5 = 20. It decides whether another row is added, and does not cut a
    // row's amount down to fit.
    LevelRow level;
    level.firstReadmission = 10;
    level.secondReadmission = 5;
    level.thirdReadmission = 5;
    AbsenceTypeTable table;
    table.types = {type("1", 1), type("3", 3, true, 2)};

    QList<AbsenceRow> rows;
    for (int i = 0; i < 19; ++i) rows << absence("1");
    rows << absence("1", "2");  // at 19: added whole, 21
    // These would add 1 for the plain row and 1 for the pair of late arrivals, 23 in all, but 21
    // is already past the limit.
    rows << absence("1") << absence("3") << absence("3");
    EXPECT_EQ(countUpToLimit(level, table, rows), 21);

    AbsenceTypeTable fresh;
    fresh.types = table.types;
    // With a counter left at 1, the first late arrival would already complete a pair. From zero,
    // the pair gives 1, the next row 0.5 and the abandonment 0.
    for (AbsenceType& t : fresh.types) t.counter = 0;
    EXPECT_EQ(countUpToLimit(level, fresh,
                             {absence("3"), absence("3"), absence("1", "0.5"), absence("1", "99")}),
              dec("1.5"));
}

TEST(Sanctions, OnlyFirmOnesCount) {
    // The starting 3 is overwritten; adding to it would give 6. An empty list also overwrites the
    // total, with 0.
    Decimal total = 3;
    CUENTASANCION({{dec("2"), true}, {dec("5"), false}, {dec("1"), true}}, total);
    EXPECT_EQ(total, 3);
    CUENTASANCION({}, total);
    EXPECT_EQ(total, 0);
}

TEST(SqlExpressions, PeriodAndKindTexts) {
    LevelRow level;
    level.letter = u'I';
    level.periodEnd1 = QDate(2024, 7, 15);
    EXPECT_EQ(SACATRI(u"a", level), u"if(a.fecha<='2024-07-15','1','2')");
    level.letter = u'M';
    // `periodEnd1` is kept from above and `periodEnd3` is unset, so it is written as NULL. The
    // replace matches only the comparison followed by '2', so the third one keeps its NULL.
    level.periodEnd2 = QDate(2024, 9, 30);
    EXPECT_EQ(
        SACATRI(u"a", level),
        u"if(a.fecha<='2024-07-15','1',if(a.fecha<=NULL,'2',if(a.fecha<=NULL,'3','4')))"_qs.replace(
            u"fecha<=NULL,'2'"_qs, u"fecha<='2024-09-30','2'"_qs));
    level.letter = u'T';
    EXPECT_EQ(SACATRI(u"a", level), u"'1'");
    level.letter = u'X';
    EXPECT_EQ(SACATRI(u"a", level), u"''");
    EXPECT_TRUE(
        SACATIPOFALTA(u"x").startsWith(u"if(x.tipofalta=1,'Ausente (TURNO)',if(x.tipofalta=2,"));
    // The nested ifs all close at the very end, after the empty text used for a kind without a
    // label.
    EXPECT_TRUE(SACATIPOFALTA(u"x").endsWith(u"'Otras novedades','')))))))"));
}

// Options out of range and schools without a list give an empty text. At 0003, options 0 and 1
// give the same text. Option 5 has a text at 0044 but none at 0087, though both lists hold five
// entries.
TEST(AttendanceOptions, SchoolsAndOptions) {
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0044", 4),
              QStringLiteral("Asistió el 65% de Clases (Comp.Laboral Salud)"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0003", 0), QStringLiteral("Ninguna OPCIÓN"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0003", 1), QStringLiteral("Ninguna OPCIÓN"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0003", 3),
              QStringLiteral("Asistió el 60% de Clases (Comp.Laboral)"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0087", 3),
              QStringLiteral("Asistió entre 50y70% de Clases (Comp.Laboral)"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0087", 5), QString());
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0044", 5),
              QStringLiteral("No cumplió % de Asistencia (Libre)"));
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0044", 6), QString());
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0001", 1), QString());
    EXPECT_EQ(TIPOS_DE_ASISTENCIA(u"0044", -1), QString());
    for (const char* s :
         {"0003", "0016", "0034", "0035", "0054", "0055", "0085", "0087", "0094", "0044"}) {
        EXPECT_EQ(attendanceOptions(QString::fromLatin1(s)).size(), 5) << s;
    }
    EXPECT_TRUE(attendanceOptions(u"0091").isEmpty());
}
