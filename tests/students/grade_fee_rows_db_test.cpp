// The row makers against the private MariaDB server: every level's grade row is taken by its
// table, the running position, and the fee's charge rows with what earlier payments cover.
#include "students/grade_fee_row_queries.h"

#include "base/keys.h"
#include "db/session.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

// These values come back in the rows: the year as c_lectivo, "20111222" as usuario_q, and "0150"
// as the colegio that the fee query filters on.
const students::RowContext kCtx{QStringLiteral("0150"), 2026, QStringLiteral("20111222")};

class RowMakers : public testsupport::ScreenFixture {
  protected:
    // The base fixture is set up before connecting, and the tests dereference db::server(), so
    // both steps must be done before a test body runs.
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
    }
    // The level's letter goes in front of each code, so "0111" becomes the letter followed by
    // 0111. The three entries differ in their code alone, and tertiaryStage keeps its default.
    static students::PlanSubjectList subjects(QChar decual) {
        students::PlanSubjectList list;
        for (const char* code : {"0111", "0221", "0331"}) {
            students::PlanSubject s;
            s.code = QString(decual) + QString::fromLatin1(code);
            s.grading = QStringLiteral("L");
            s.reference = QStringLiteral("A002");
            s.promexa = QStringLiteral("R");
            // The expected rows are numbered 1, 2 and 3, so a row maker that stored the entry's
            // own position 40 would fail.
            s.position = 40;
            list.push_back(s);
        }
        return list;
    }
};

TEST_F(RowMakers, GradeRowsOfEveryLevelNumberedFromTheRunningPosition) {
    for (QChar level : {QChar('I'), QChar('P'), QChar('M'), QChar('T')}) {
        const QString table = keys::gradeTable(level);
        const auto list = subjects(keys::decual(level));
        // REC_NOTAS advances this counter itself, one step for each row written. It starts again
        // at 0 for every level, since each level's rows are numbered from 1.
        int position = 0;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(students::REC_NOTAS(*db::server(), kCtx, table, level, position, list, i,
                                            "40000001",
                                            QStringLiteral("X001 10001") + level + "1AM"))
                << table.toStdString() << trace();
        EXPECT_EQ(position, 3);
        // The rows are read in the order of their insertion. The stored materia is the first four
        // characters of the code, so the last digit of 0111 is gone.
        EXPECT_EQ(db.rows("SELECT posicion, materia, condicion, usuario_q, c_lectivo FROM " +
                          table + " ORDER BY sql_rowid"),
                  (QList<QStringList>{{"1", QString(keys::decual(level)) + "011",
                                       level == 'T' ? "CURSA" : QString(), "20111222", "2026"},
                                      {"2", QString(keys::decual(level)) + "022",
                                       level == 'T' ? "CURSA" : QString(), "20111222", "2026"},
                                      {"3", QString(keys::decual(level)) + "033",
                                       level == 'T' ? "CURSA" : QString(), "20111222", "2026"}}))
            << table.toStdString();
    }
    // The three rows of a table share their starting values, so LIMIT 1 without an order can pick
    // whichever it likes.
    EXPECT_EQ(db.rows("SELECT a_1, a_2, definitiva FROM inicial LIMIT 1"),
              (QList<QStringList>{{QString(), QString(), QString()}}));
    EXPECT_EQ(db.rows("SELECT e_1, definitiva, recupera, fechaexa FROM primario LIMIT 1"),
              (QList<QStringList>{{"--", "--", QString(), QString()}}));
    // "L" and "A002" come from the subject's grading and reference; the other columns show the
    // starting values of the level.
    EXPECT_EQ(db.rows("SELECT numolet, areaomodu, e1_1, conduc_2, aus_colo, pf, r8, fechaexa "
                      "FROM medio LIMIT 1"),
              (QList<QStringList>{{"L", "A002", "0.00", "--", "0", "--", "--", QString()}}));
    // The regimen "R" is the subject's promexa, and etapa is 0 because subjects() sets no stage.
    EXPECT_EQ(db.rows("SELECT estado, regimen, p8, etapa, fechaprob FROM terciari LIMIT 1"),
              (QList<QStringList>{{"C", "R", "0.00", "0", QString()}}));
}

TEST_F(RowMakers, FeeRowsMarkWhatThePaymentRowsCover) {
    // Three of the six rows count as earlier payments. Each of the others fails one condition: the
    // year 2025, cuota 1, or the school 0087.
    db.exec(
        "INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, importe) VALUES "
        "('0150', '40000001', 2026, 3, 0, 300), ('0150', '40000001', 2026, 4, 0, 100), "
        "('0150', '40000001', 2026, 4, 0, 100), ('0150', '40000001', 2025, 5, 0, 100), "
        "('0150', '40000001', 2026, 5, 1, 100), ('0087', '40000001', 2026, 6, 0, 100)");
    const auto earlier = students::feePayments(*db::server(), kCtx, "40000001").value();
    ASSERT_EQ(earlier.size(), 3u);
    const students::FeeCharge charge{"40000001", "A01", base::Decimal(250)};
    ASSERT_TRUE(students::ACOARCHI_A(*db::server(), kCtx, 3, 6, false, charge, earlier)) << trace();
    // Month 3 was paid with 300 and is capped at the charge of 250; month 4 adds 100 and 100 to
    // 200; months 5 and 6 have no payment that counts. The test on categoria leaves out the cuota
    // 1 row inserted above without one.
    EXPECT_EQ(db.rows("SELECT mes, categoria, importe, pago, fecha, usuario_q FROM deu_soc "
                      "WHERE cuota = 1 AND colegio = '0150' AND ano = 2026 AND mes > 2 "
                      "AND categoria IS NOT NULL ORDER BY mes"),
              (QList<QStringList>{{"3", "A01", "250.00", "250.00", QString(), "20111222"},
                                  {"4", "A01", "250.00", "200.00", QString(), "20111222"},
                                  {"5", "A01", "250.00", "0.00", QString(), "20111222"},
                                  {"6", "A01", "250.00", "0.00", QString(), "20111222"}}));
    // The yearly form ignores the range 3 to 12 and writes one row for month 99. No earlier
    // payment is for month 99, so its pago is 0.
    ASSERT_TRUE(students::ACOARCHI_A(*db::server(), kCtx, 3, 12, true, charge, earlier));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM deu_soc WHERE mes = 99 AND pago = 0"), "1");
}

}  // namespace
