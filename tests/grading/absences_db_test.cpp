// Absence counting against the private MariaDB server: the school's absence types, the
// student's total up to a date, and the SQL expressions evaluated by the server.
#include "grading/absence_queries.h"

#include "platform/sql/connection.h"
#include "test_database.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace grading;
using testsupport::TestDatabase;

namespace {

// GoogleTest builds this fixture anew for each test, so changes to `level` stay within one test.
// Rows are seeded through `db`, while the code under test reads them through its own connection.
class AbsenceDbTest : public ::testing::Test {
  protected:
    // The seed rows are not in order: types come as 03, 01, 02 and late arrivals as 13, 11, 12
    // March, so any order in a result must come from the code under test. School 0011 and student
    // 00000002 have rows that must stay out of the counts.
    AbsenceDbTest() {
        db.exec(
            "INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, hastacu, "
            "incide, tardjusti, tardacumu) VALUES "
            "('0087', '03', 'Educación Física', 5, 1, 1, 2, 1, 0, 0),"
            "('0087', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),"
            "('0087', '02', 'Llegada tarde', 3, 1, 1, 3, 0, 0, 1),"
            "('0011', '01', 'Otra escuela', 1, 1, 0, 0, 0, 0, 0)");
        db.exec(
            "INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, justifica, "
            "tipofalta) VALUES "
            "('0087', '00000001', '2023-11-10', '01', 1, 0, 1),"
            "('0087', '00000001', '2024-03-10', '01', 1, 0, 1),"
            "('0087', '00000001', '2024-03-13', '02', 1, 0, 3),"
            "('0087', '00000001', '2024-03-11', '02', 1, 0, 3),"
            "('0087', '00000001', '2024-03-12', '02', 1, 0, 3),"
            "('0087', '00000001', '2024-04-01', '01', 0.5, 1, 1),"
            "('0087', '00000001', '2024-06-01', '01', 99, 0, 1),"
            "('0087', '00000001', '2024-07-01', '01', 1, 0, 1),"
            "('0011', '00000001', '2024-03-10', '01', 1, 0, 1),"
            "('0087', '00000002', '2024-03-10', '01', 1, 0, 1)");
        // The connection can only be opened in the constructor body, once `db` exists, because
        // host, port and database name come from it.
        sql::ConnectionOptions o;
        o.host = db.server().host;
        o.port = db.server().port;
        o.user = db.server().user;
        o.password = db.server().password;
        o.database = db.name();
        o.tls = sql::TlsMode::Off;
        conn = std::make_unique<sql::Connection>(o);
        // The three readmission amounts add up to the counting limit: 10 + 5 + 5 = 20. The 3.5
        // absences seeded for 2024 do not reach it.
        level.letter = u'M';
        level.firstReadmission = 10;
        level.secondReadmission = 5;
        level.thirdReadmission = 5;
    }

    // Loads the types on each call, so counters left by one total cannot leak into the next.
    // Failures are reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    Decimal total(const GradingContext& ctx, const QDate& date) {
        AbsenceTypeTable table;
        EXPECT_TRUE(CAR_TFALTA(*conn, ctx.school, table, false));
        const std::optional<Decimal> counted = SUMATODO(*conn, ctx, level, "00000001", table, date);
        EXPECT_TRUE(counted.has_value());
        // -1 avoids reading an empty optional and cannot match an expected total, since those are
        // zero or more.
        return counted ? *counted : Decimal(-1);
    }

    // `db` is declared before `conn`, so the connection is destroyed first and the database object
    // last.
    TestDatabase db;
    std::unique_ptr<sql::Connection> conn;
    LevelRow level;
};

}  // namespace

TEST_F(AbsenceDbTest, TypesLoadInCodeOrderInEitherLayout) {
    AbsenceTypeTable table;
    ASSERT_TRUE(CAR_TFALTA(*conn, "0087", table, true));
    EXPECT_TRUE(table.withTotals);
    // The fourth seeded type belongs to school 0011 and is left out.
    ASSERT_EQ(table.types.size(), 3);
    EXPECT_EQ(table.types[0].code, u"01 ");  // padded to the column width
    EXPECT_EQ(table.types[1].code, u"02 ");  // padded to the column width
    EXPECT_EQ(table.types[2].code, u"03 ");  // padded to the column width
    // Seeded with acumula 1, hastacu 3, incide 0 and tardacumu 1, which end up in `accumulates`,
    // `occurrences`, `countsBeyond` and `accumulatedAmount`. A column read from the wrong place
    // shows here.
    const AbsenceType& late = table.types[1];
    EXPECT_EQ(late.kind, 3);
    EXPECT_TRUE(late.accumulates);
    EXPECT_EQ(late.occurrences, 3);
    EXPECT_FALSE(late.countsBeyond);
    EXPECT_EQ(late.accumulatedAmount, 1);
    EXPECT_EQ(late.counter, 0);
    EXPECT_TRUE(table.types[2].countsBeyond);
    EXPECT_EQ(base::trimRight(table.types[2].name), QStringLiteral("Educación Física"));

    // Loading with false leaves `withTotals` off but still fills the list.
    AbsenceTypeTable plain;
    ASSERT_TRUE(CAR_TFALTA(*conn, "0011", plain, false));
    EXPECT_FALSE(plain.withTotals);
    EXPECT_EQ(plain.types.size(), 1);
}

TEST_F(AbsenceDbTest, TotalUpToADateOfThisSchoolYear) {
    const GradingContext ctx = context("0087", 2024);
    // Up to 30 June: 1 + the third late arrival (1) + 0.5; the abandonment counts 0; the
    // absence of 2023, the other school's and the other student's do not count.
    EXPECT_EQ(total(ctx, QDate(2024, 6, 30)), dec("2.5"));
    // A row dated on the date itself counts.
    EXPECT_EQ(total(ctx, QDate(2024, 7, 1)), dec("3.5"));
    EXPECT_EQ(total(ctx, QDate(2024, 3, 12)), 1);  // two late arrivals add nothing yet
    // An invalid date counts nothing, yet the helper still requires the optional to hold a value.
    EXPECT_EQ(total(ctx, QDate()), 0);

    // With 2023 as the school year, only the row of 2023-11-10 is in range.
    const GradingContext lastYear = context("0087", 2023);
    EXPECT_EQ(total(lastYear, QDate(2023, 12, 31)), 1);
}

TEST_F(AbsenceDbTest, TotalStopsGrowingAtTheLimit) {
    // The limit becomes 1 + 0.5 + 0 = 1.5. Without it the same date would give 3.5.
    level.firstReadmission = 1;
    level.secondReadmission = dec("0.5");
    level.thirdReadmission = 0;
    // 1 (below 1.5), then the late arrivals' 1 is added whole (2), then nothing more.
    EXPECT_EQ(total(context("0087", 2024), QDate(2024, 12, 31)), 2);
}

TEST_F(AbsenceDbTest, FormEFinalUsesTheDatabaseTotal) {
    GradingContext ctx = context("0087", 2024);
    // The total runs up to `today`, so the row of 1 July is included: 1 + 1 + 0.5 + 1 = 3.5.
    ctx.today = QDate(2024, 12, 1);
    SubjectMarkInput e;
    e.form = "E";
    e.conduct = {"--", "--", "--"};
    e.subject = "LMAT";
    e.tag = "    ";
    e.student = "00000001";
    // The two blocks average to 7 and 8, so the final is (7 + 8) / 2 = 7.5 unless absences cancel
    // it.
    e.marks[0] = {7, 7, 7, 7, 7, 7};
    e.marks[1] = {8, 8, 8, 8, 8, 8};
    // 3.5 is above 3, so the final drops to 0; with 4 it stands. The limits go into the input as
    // well as the absence callback, so `e.level` must be assigned again after each change.
    level.firstReadmission = 3;  // 3.5 absences by today
    e.level = level;
    EXPECT_EQ(FUNPROME(ctx, e, absenceTotalFrom(*conn, ctx, level)).finalMark(), 0);
    level.firstReadmission = 4;
    e.level = level;
    EXPECT_EQ(FUNPROME(ctx, e, absenceTotalFrom(*conn, ctx, level)).finalMark(), dec("7.5"));
}

TEST_F(AbsenceDbTest, CountingQueryResults) {
    AbsenceTypeTable table;
    ASSERT_TRUE(CAR_TFALTA(*conn, "0087", table, true));
    auto q = conn->Query(
        "SELECT fecha, codi_falta, cantidad, justifica, tipofalta, sql_rowid FROM ausentes "
        "WHERE colegio='0087' AND codigo='00000001' ORDER BY fecha");
    // Leaves the cursor in the middle of the result, so a count that walks the rows has to put it
    // back.
    q->GoTo(3);
    Decimal justified, unjustified;
    AbsenceRunningTotals running;
    CUENTAFALTAS(*q, table, justified, unjustified, &running);
    EXPECT_EQ(q->RecNo(), 3);  // the result stays where it was
    EXPECT_EQ(justified, dec("0.5"));
    EXPECT_EQ(unjustified, 4);  // 2023 and 2024 rows alike: the register asks for what it shows
    // There is one running entry per row. Index 4 is the third late arrival, on 13 March: two
    // plain absences plus the accumulated 1 make 3.00.
    ASSERT_EQ(running.totals.size(), 8);
    EXPECT_EQ(running.totals[4], u"  3.00");
    EXPECT_EQ(base::trimRight(running.typeNames[2]), u"Llegada tarde");

    db.exec(
        "INSERT INTO sancion (colegio, codigo, fecha, cantidad, firme) VALUES "
        "('0087', '00000001', '2024-05-02', 2, 1), ('0087', '00000001', '2024-05-03', 5, 0), "
        "('0087', '00000001', '2024-05-04', 1, 1)");
    auto s = conn->Query("SELECT cantidad, firme FROM sancion WHERE codigo='00000001'");
    // The firm rows give 2 + 1 = 3; the 5 with firme 0 is left out.
    Decimal sanctions;
    CUENTASANCION(*s, sanctions);
    EXPECT_EQ(sanctions, 3);
}

TEST_F(AbsenceDbTest, PeriodExpressionEvaluatedByTheServer) {
    // The queries below read the whole table, so the fixture's rows must go first.
    db.exec("DELETE FROM ausentes");
    db.exec(
        "INSERT INTO ausentes (colegio, codigo, fecha, tipofalta) VALUES "
        "('0087', '1', '2024-05-31', 1), ('0087', '2', '2024-06-01', 2), "
        "('0087', '3', '2024-07-15', 3), ('0087', '4', '2024-07-16', 4), "
        "('0087', '5', '2024-11-30', 5), ('0087', '6', '2024-12-01', 6), "
        "('0087', '7', NULL, 7), ('0087', '8', '2024-08-01', 9)");
    // Rows come back by codigo 1 to 8, so each position in an expected list stands for one seeded
    // row. SQL NULL is spelled out to keep it apart from empty text.
    const auto periods = [&](const LevelRow& l) {
        QStringList out;
        for (const QStringList& r :
             db.rows("SELECT " + SACATRI(u"a", l) + " FROM ausentes a ORDER BY a.codigo")) {
            out << (r[0].isNull() ? QStringLiteral("NULL") : r[0]);
        }
        return out;
    };
    LevelRow m;
    // End dates are inclusive: 31 May is period 1 and 1 June is period 2. Row 7 has no date, so no
    // comparison holds and it lands in the last period, 4.
    m.letter = u'M';
    m.periodEnd1 = QDate(2024, 5, 31);
    m.periodEnd2 = QDate(2024, 8, 31);
    m.periodEnd3 = QDate(2024, 11, 30);
    EXPECT_EQ(periods(m), (QStringList{"1", "2", "2", "2", "3", "4", "4", "2"}));
    m.letter = u'P';
    m.periodEnd2 = QDate();  // no end date: the comparison is false
    // The rows from June to August now fall through to the third comparison and give 3.
    EXPECT_EQ(periods(m), (QStringList{"1", "3", "3", "3", "3", "4", "4", "3"}));
    LevelRow i;
    i.letter = u'I';
    // This letter uses the first end date alone: later rows, and the one without a date, give 2.
    i.periodEnd1 = QDate(2024, 7, 15);
    EXPECT_EQ(periods(i), (QStringList{"1", "1", "1", "2", "2", "2", "2", "2"}));
    LevelRow t;
    t.letter = u'T';
    EXPECT_EQ(periods(t), QStringList(8, "1"));
    LevelRow other;
    other.letter = u'X';
    EXPECT_EQ(periods(other), QStringList(8, ""));

    // Kinds 1 to 7 each have a text; row 8 has kind 9, which matches none and gives an empty
    // string.
    QStringList labels;
    for (const QStringList& r :
         db.rows("SELECT " + SACATIPOFALTA(u"a") + " FROM ausentes a ORDER BY a.codigo")) {
        labels << r[0];
    }
    EXPECT_EQ(labels,
              (QStringList{"Ausente (TURNO)", "Ausente (CONTRATURNO)", "Llegó tarde (TURNO)",
                           "Llegó tarde (CONTRATURNO)", "Ausente a Educación Física",
                           "Retiros de Clase", "Otras novedades", ""}));
}
