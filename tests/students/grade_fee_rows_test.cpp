// The row makers' rules: the starting columns of a grade row per level and the fee's charge
// rows with what earlier payments cover.
#include "students/grade_fee_rows.h"

#include <gtest/gtest.h>

namespace {

using base::Decimal;
using students::FeePayment;
using students::FeeRow;

const students::RowContext kCtx{QStringLiteral("0150"), 2026, QStringLiteral("20111222")};

// Each value set here reappears in a column of some level: the grading in numolet, the reference
// in areaomodu, promexa in regimen and the stage in etapa.
students::PlanSubject subject(const QString& code) {
    students::PlanSubject s;
    s.code = code;
    s.grading = QStringLiteral("N");
    s.reference = QStringLiteral("A001");
    s.promexa = QStringLiteral("P");
    s.tertiaryStage = 1;
    return s;
}

TEST(GradeRow, EachLevelStartsWithItsOwnColumns) {
    // These seven columns open the row at every level, in this order; the level's own columns
    // follow them.
    const QStringList common = {"colegio",  "codigo",    "curso",    "materia",
                                "posicion", "c_lectivo", "usuario_q"};
    // The level 'X' is not one of the known ones and yields the common columns with nothing added.
    struct Case {
        char level;
        QStringList further;
    };
    const Case cases[] = {
        {'I', {"a_1", "a_2", "condicion"}},
        {'P', {"e_1", "e_2", "e_3", "definitiva", "recupera", "condicion", "fechaexa"}},
        {'X', {}},
    };
    for (const Case& c : cases) {
        // The subject code starts with L for every case, so the set of columns must follow from
        // the level argument and not from the code.
        const auto row = students::gradeRowColumns(kCtx, QChar(c.level), subject("L0011"),
                                                   "40000001", "P001 10001P1AM", 3);
        EXPECT_EQ(row.columns, common + c.further) << c.level;
        // Columns and values are parallel lists, so a column without its value would shift the
        // pairs after it.
        EXPECT_EQ(row.columns.size(), row.values.size());
    }
    const auto kinder =
        students::gradeRowColumns(kCtx, 'I', subject("I0011"), "40000001", "I001 10001I1AM", 1);
    // The materia keeps four characters of the code: I0011 becomes I001.
    EXPECT_EQ(kinder.value("materia").toText(), "I001");
    EXPECT_TRUE(kinder.value("a_1").toText().isEmpty());
    EXPECT_EQ(kinder.value("posicion").toInt(), 1);
}

TEST(GradeRow, SecondaryAndTertiaryTakeTheEntrysValues) {
    const auto m =
        students::gradeRowColumns(kCtx, 'M', subject("L0011"), "40000001", "M001 10001M1AM", 2);
    // Index 7 is the first place after the seven common columns.
    EXPECT_EQ(m.columns.mid(7, 2), QStringList({"numolet", "areaomodu"}));
    EXPECT_EQ(m.value("numolet").toText(), "N");
    EXPECT_EQ(m.value("areaomodu").toText(), "A001");
    EXPECT_EQ(m.value("conduc_3").toText(), "--");
    EXPECT_EQ(m.value("r8").toText(), "--");
    EXPECT_TRUE(m.value("e3_6").toNumber().isZero());
    EXPECT_TRUE(m.value("condicion").toText().isEmpty());

    const auto t =
        students::gradeRowColumns(kCtx, 'T', subject("L0011"), "40000001", "T001 10001T1AM", 2);
    // The estado and condicion are fixed starting values, while regimen and etapa are taken from
    // the subject.
    EXPECT_EQ(t.value("estado").toText(), "C");
    EXPECT_EQ(t.value("condicion").toText(), "CURSA");
    EXPECT_EQ(t.value("regimen").toText(), "P");
    EXPECT_EQ(t.value("etapa").toInt(), 1);
    EXPECT_EQ(t.columns.last(), "etapa");
}

TEST(FeeRows, MonthsAndWhatEarlierPaymentsCover) {
    // The charge is 250 in every case. A month takes the sum of its own payments up to that
    // amount: 300 gives 250, and 100 twice gives 200. Monthly rows ignore a payment for month 99,
    // and the yearly row ignores one for month 3, so 100 and 60 give 160. A first month after the
    // last gives no rows.
    struct Case {
        const char* name;
        int first, last;
        bool yearly;
        std::vector<FeePayment> earlier;
        std::vector<std::pair<int, int>> expected;  // month, paid
    };
    const Case cases[] = {
        {"march to december",
         3,
         12,
         false,
         {},
         {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}},
        {"overpaid month capped, two payments add up",
         4,
         6,
         false,
         {{4, Decimal(300)}, {5, Decimal(100)}, {5, Decimal(100)}, {99, Decimal(50)}},
         {{4, 250}, {5, 200}, {6, 0}}},
        {"first after last", 8, 7, false, {{8, Decimal(10)}}, {}},
        {"yearly adds only month 99",
         3,
         12,
         true,
         {{99, Decimal(100)}, {99, Decimal(60)}, {3, Decimal(90)}},
         {{99, 160}}},
        {"yearly capped", 3, 12, true, {{99, Decimal(400)}}, {{99, 250}}},
    };
    for (const Case& c : cases) {
        const auto rows = students::feeRows(c.first, c.last, c.yearly, Decimal(250), c.earlier);
        std::vector<std::pair<int, int>> got;
        // The amounts are whole numbers, so turning them into int for the comparison loses
        // nothing.
        for (const FeeRow& r : rows) got.emplace_back(r.month, int(r.paid.toInt()));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
