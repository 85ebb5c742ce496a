/*
 * Checks, on register rows held in memory, where typed secondary grades end up: which rows take
 * them, how a form spreads its slots over the cells, and how definitives, dates and stage flags
 * follow. Most cases build rows with addRow, fill a GradeEntryValues by slot number, and call
 * recomputeSecondary on a list or applyValues on one row. The row's build context and the
 * SecondaryContext are given the same form, because a slot can mean different things from one form
 * or row kind to another.
 */
#include "gradeentry/secondary_recompute.h"
#include "gradeentry/scales.h"
#include "printers.h"
#include "secondary_rows.h"

#include <gtest/gtest.h>

using namespace gradeentry;
using namespace secondarytest;
namespace m = reg::medio;
using base::Decimal;

namespace {

const QString kAna = QStringLiteral("40000010");
const QString kBeto = QStringLiteral("40000011");

// Takes its settings from the same buildContext as the rows, so both sides agree on year 2026 and
// pass mark 6. The school given here does not reach rows already built.
SecondaryContext ctxOf(QChar form, const QString& school = QStringLiteral("0087")) {
    const reg::RowBuildContext b = buildContext(QString(form), school);
    SecondaryContext c;
    c.grading = b.grading;
    c.level = b.levelRow;
    c.form = form;
    return c;
}

// An index or selection is a position in these lists, so the scale passed decides its meaning:
// index 3 is "MB" in the conduct scale but " 9" in form D's.
GradeEntryValues valuesWithLists(const QStringList& scale = conductScale()) {
    GradeEntryValues v;
    v.scale = scale;
    v.codes = codeList();
    return v;
}

// A zero still takes up a slot: {7, 8, 0, 0, 0, 9} from slot 1 puts the 9 in slot 6, and the zeros
// show as "--".
void marks(GradeEntryValues& v, int first, std::initializer_list<int> values) {
    int s = first;
    for (int x : values) v.at(s++).number = Decimal(x);
}

struct CellCase {
    int cell;
    QString text;
};
void expectCells(const reg::RegisterRow& row, std::initializer_list<CellCase> cells,
                 const char* what) {
    for (const CellCase& c : cells)
        EXPECT_EQ(row.text(c.cell), c.text) << what << ": cell " << c.cell;
}

}  // namespace

// Form T by student: the values reach the edited subject and its area-group sibling of the
// same student (not the other student's row, not the repeater's last-year row); the period
// texts are recomputed and the changed flags tell which rows the save writes.
TEST(SecondaryRecompute, FormTAreaGroupOfTheEditedStudent) {
    const auto b = buildContext("T");
    reg::RegisterRowList rows;
    addRow(rows, medioRecord(kAna, "L907", 1, {}), b);
    addRow(rows, medioRecord(kAna, "L908", 2, {}), b);
    // Same student and subject as the row above; only 2025 against the context's 2026 keeps it
    // out.
    addRow(rows, medioRecord(kAna, "L908", 3, {{"e1_1", n(4)}}, 2025), b);  // last year
    addRow(rows, medioRecord(kBeto, "L908", 4, {}), b);
    addRow(rows, medioRecord(kAna, "L101", 5, {{"e1_1", n(8)}}), b);

    GradeEntryValues v = valuesWithLists();
    // Slots 1 to 6 are the marks of period 1, and period 2 starts at slot 7. Zeros stay out of the
    // average: (7 + 8 + 9) / 3 = 8.00, where dividing by six would give 4.00.
    marks(v, 1, {7, 8, 0, 0, 0, 9});
    marks(v, 7, {6, 6, 0, 0, 0, 6});
    v.at(21).text = "  contenidos  ";
    // Both selections end in their period's conduct cell, but the first is looked up in the scale
    // and the second in the special codes.
    v.selectionAt(1) = 2;  // conduct "E "
    v.selectionAt(4) = 7;  // special code of period 2: "NA"
    // The list names the subjects that share the values; the last argument is the index of the
    // edited row, whose student and year the others must match.
    recomputeSecondary(ctxOf(u'T'), v, {"L907", "L908"}, rows, 0);

    for (int i : {0, 1}) {
        expectCells(rows[i],
                    {{m::Mark1_1, " 7"},
                     {m::Mark1_2, " 8"},
                     {m::Mark1_3, "--"},
                     {m::Mark1_6, " 9"},
                     {m::Mark2_1, " 6"},
                     {m::Traits1, "contenidos"},
                     {m::Conduct1, "E "},
                     {m::Conduct2, "NA"},
                     {m::Period1, " 8.00"}},
                    "area-group row");
    }
    EXPECT_TRUE(rows[0].changed());
    EXPECT_EQ(rows[2].text(m::Mark1_1), " 4") << "last year's row keeps its marks";
    EXPECT_EQ(rows[3].text(m::Mark1_1), "--") << "another student's row";
    EXPECT_FALSE(rows[3].changed());
    EXPECT_EQ(rows[4].text(m::Mark1_1), " 8") << "a subject outside the group";
    EXPECT_FALSE(rows[4].changed());
}

// Form B: the bimesters kept in tenths, the 80 sub-marks packed 20 to a column.
TEST(SecondaryRecompute, FormBPacksTheSubMarks) {
    const auto b = buildContext("B");
    reg::RegisterRowList rows;
    addRow(rows, medioRecord(kAna, "L101", 1, {}), b);
    GradeEntryValues v = valuesWithLists();
    v.at(1).number = Decimal::fromDouble(3.5);
    v.at(2).number = Decimal(4);
    v.at(4).number = Decimal(10);
    // A sub-mark takes four characters, such as "4.5 ", so 20 fill an 80-character column.
    // Sub-mark 61 follows three full columns (3 x 20 + 1) and must open Traits1Stage2, which
    // sub-mark 80 closes.
    for (int i = 1; i <= 80; ++i) v.subMarks.at(i) = Decimal::fromDouble(i == 61 ? 4.5 : 0);
    v.subMarks.at(80) = Decimal(5);
    recomputeSecondary(ctxOf(u'B'), v, {}, rows, 0);
    const reg::RegisterRow& r = rows[0];
    expectCells(r,
                {{m::Mark1_1, "35"}, {m::Mark1_2, "40"}, {m::Mark1_3, "--"}, {m::Mark1_4, "100"}},
                "bimesters");
    ASSERT_EQ(r.text(m::Traits1Stage2).size(), 80);
    EXPECT_TRUE(r.text(m::Traits1Stage2).startsWith("4.5 0.0 "));
    EXPECT_TRUE(r.text(m::Traits1Stage2).endsWith("5.0 "));
    EXPECT_EQ(r.text(m::Traits1).left(8), "0.0 0.0 ");
    EXPECT_TRUE(r.changed());
    // Definitive in tenths: (35 + 40 + 100) / 3.
    EXPECT_EQ(r.number(m::DefinitiveNumber), Decimal::fromDouble(58.33));
}

// Form E: the definitive typed in slot 25 is kept when it passes (rounded under learning
// contents); a failing one leaves the cell as it was.
TEST(SecondaryRecompute, FormEDefinitiveSlot) {
    struct Case {
        double typed;
        bool contents;
        double expected;
    };
    // The pass mark is 6: 7.5 is kept as typed, or becomes 8 when learning contents round it. 4
    // fails, and the expected 0 is what the new row already held.
    const Case cases[] = {{7.5, false, 7.5}, {7.5, true, 8}, {4, false, 0}};
    for (const Case& c : cases) {
        // Each case needs a new row, since one reused from the second case would still hold 8 when
        // the failing 4 leaves it alone. The lambda returns a copy because its list ends with it.
        reg::RegisterRow row = [] {
            reg::RegisterRowList rows;
            addRow(rows, medioRecord(kAna, "L101", 1, {}), buildContext("E"));
            return rows[0];
        }();
        SecondaryContext ctx = ctxOf(u'E');
        ctx.grading.learningContents = c.contents;
        GradeEntryValues v = valuesWithLists();
        v.at(25).number = Decimal::fromDouble(c.typed);
        v.at(28).text = "contenidos 2";
        applyValues(ctx, v, row);
        EXPECT_EQ(row.number(m::DefinitiveNumber), Decimal::fromDouble(c.expected)) << c.typed;
        EXPECT_EQ(row.text(m::Traits1Stage2), "contenidos 2");
    }
}

// Forms R and D: the final is the average of the marks, whatever the computed field held.
TEST(SecondaryRecompute, FormsRAndDRecomputeTheFinal) {
    {
        SecondaryContext ctx = ctxOf(u'R');
        GradeEntryValues v = valuesWithLists();
        marks(v, 1, {7, 8});
        v.at(29).number = Decimal(10);  // typed by hand
        // Must come before applyValues: it replaces slot 29 in v, and applyValues then carries
        // that slot to the row. The other way round, the row would be filled from the typed 10.
        recomputeFinal(ctx, v);
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L101", 1, {}), buildContext("R"));
        applyValues(ctx, v, rows[0]);
        EXPECT_LT(rows[0].number(m::DefinitiveNumber), Decimal(10));
        EXPECT_EQ(rows[0].text(m::Definitive), base::str(v.at(29).number, 5, 2));
        EXPECT_EQ(rows[0].text(m::Mark1_2), " 8");
    }
    {
        SecondaryContext ctx = ctxOf(u'D');
        GradeEntryValues v = valuesWithLists(formDScale());
        v.at(1).index = 3;   // " 9"
        v.at(2).index = 12;  // "SN"
        v.at(29).number = Decimal(2);
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L101", 1, {}), buildContext("D"));
        recomputeFinal(ctx, v);
        applyValues(ctx, v, rows[0]);
        expectCells(rows[0], {{m::Mark1_1, " 9"}, {m::Mark1_2, "SN"}, {m::Mark1_3, "--"}}, "D");
        EXPECT_NE(v.at(29).number, Decimal(2));
        // The cell keeps a text but the table column takes a number: "SN" goes out as 99 and an
        // empty "--" as 0.
        const QList<ColumnValue> cols = secondaryColumns(ctx, rows[0], QDate());
        for (const ColumnValue& c : cols) {
            if (c.column == "E1_2") {
                EXPECT_EQ(c.value.toNumber(), Decimal(99));
            }
            if (c.column == "E1_3") {
                EXPECT_EQ(c.value.toNumber(), Decimal(0));
            }
        }
    }
}

// Module, letter, adult and annual-module rows take their own cells.
TEST(SecondaryRecompute, OtherRowKinds) {
    const auto b = buildContext("T");
    const QDate day(2026, 11, 20);
    {  // module row: the date only with a module mark
        for (int mark : {8, 0}) {
            reg::RegisterRowList rows;
            addRow(rows, medioRecord(kAna, "L911", 1, {{"areaomodu", t("M906")}}), b);
            GradeEntryValues v = valuesWithLists();
            // Ten values from slot 1: slot 9 is the third mark of period 2 and slot 10 the module
            // mark. When that is 0, the date in slot 24 is not taken and the cell shows a blank
            // date.
            marks(v, 1, {7, 7, 7, 7, 7, 7, 8, 8, 8, mark});
            v.at(24).date = day;
            applyValues(ctxOf(u'T'), v, rows[0]);
            EXPECT_EQ(rows[0].number(m::ModuleMark), Decimal(mark));
            EXPECT_EQ(rows[0].text(m::Mark2_3), " 8");
            EXPECT_EQ(rows[0].text(m::ExamDate), mark ? "20-11-2026" : "  -  -    ");
        }
    }
    {  // letter row: scale texts by slot, date with a final
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L120", 1, {{"numolet", t("L")}}), b);
        GradeEntryValues v = valuesWithLists();
        // In a letter row slot 4 is already the result of period 1, whereas in a form T row with
        // marks it is the period's fourth mark.
        v.at(1).index = 3;   // "MB"
        v.at(4).index = 4;   // "B "
        v.at(13).index = 2;  // "E "
        v.at(24).date = day;
        recomputeSecondary(ctxOf(u'T'), v, {}, rows, 0);
        expectCells(rows[0],
                    {{m::Mark1_1, "MB"},
                     {m::Period1, "B "},
                     {m::Final, "E "},
                     {m::Definitive, "E "},
                     {m::ExamDate, "20-11-2026"}},
                    "letter");
        EXPECT_EQ(rows[0].number(m::DefinitiveNumber), Decimal(99));
        // Stage 2 got no slot and stays false. Stage 3 is true without any mark of period 3: after
        // period 1 only the final and the date were given.
        EXPECT_EQ(stagesFilled(rows[0]), (std::array<bool, 3>{true, false, true}));
    }
    {  // adult rows of form A: a special code gives the definitive its number
        struct Case {
            int code;
            double final;
            QString text;
            int number;
        };
        // Code 9 puts "NO" in the definitive and 92 in its number, with no final typed. Code 1
        // lets the final decide: 7.5 passes and is shown, 4 fails and gives "--.--". A 0 in number
        // skips that comparison.
        const Case cases[] = {{9, 0, "NO", 92}, {1, 7.5, " 7.50", 0}, {1, 4, "--.--", 0}};
        for (const Case& c : cases) {
            reg::RegisterRowList rows;
            addRow(rows, medioRecord(kAna, "L130", 1, {{"numolet", t("A")}}), buildContext("A"));
            GradeEntryValues v = valuesWithLists();
            v.at(1).text = "MB";
            v.at(2).text = "  ";
            v.at(10).number = Decimal::fromDouble(c.final);
            v.selectionAt(2) = c.code;
            recomputeSecondary(ctxOf(u'A'), v, {}, rows, 0);
            EXPECT_EQ(rows[0].text(m::Mark1_2), "--");
            EXPECT_EQ(rows[0].text(m::Definitive), c.text) << c.code;
            if (c.number) {
                EXPECT_EQ(rows[0].number(m::DefinitiveNumber), Decimal(c.number));
            }
            if (c.final == 7.5) {
                EXPECT_EQ(rows[0].number(m::DefinitiveNumber), Decimal::fromDouble(7.5));
            }
        }
    }
    {  // annual-module row: the four modules packed
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L140", 1, {{"numolet", t("U")}}), buildContext("U"));
        GradeEntryValues v = valuesWithLists(tpiScale());
        v.at(1).index = 2;
        // Modules are packed by position, five characters for a mark and ten for a date. Only the
        // first is filled, so 30 blanks follow its date, the room of the other three.
        v.at(2).number = Decimal::fromDouble(7.5);
        v.at(3).date = day;
        v.at(13).number = Decimal(8);
        v.at(14).date = day;
        applyValues(ctxOf(u'U'), v, rows[0]);
        EXPECT_EQ(rows[0].text(m::Mark1_1), "AP");
        EXPECT_EQ(rows[0].text(m::Traits1Stage2), " 7.50               ");
        EXPECT_EQ(rows[0].text(m::Traits2Stage2), "20-11-2026" + QString(30, ' '));
        EXPECT_EQ(rows[0].text(m::Final), " 8.00");
        EXPECT_EQ(rows[0].text(m::ExamDate), "20-11-2026");
    }
}

// C-type area members share the latest of their dates, or none while one has no definitive.
TEST(SecondaryRecompute, CMemberDates) {
    const auto b = buildContext("R");
    for (bool allGraded : {true, false}) {
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L907", 1, {{"areaomodu", t("C905")}}), b);
        addRow(
            rows,
            medioRecord(kAna, "L908", 2, {{"areaomodu", t("C905")}, {"fechaexa", d(2026, 10, 1)}}),
            b);
        addRow(
            rows,
            medioRecord(kBeto, "L908", 3, {{"areaomodu", t("C905")}, {"fechaexa", d(2026, 12, 1)}}),
            b);
        // The two runs differ only in this number. With 7, both members take the later of 1
        // October and 2 November; with 0, both dates are blank, even the one just typed.
        rows[1].setNumber(m::DefinitiveNumber, allGraded ? 7 : 0);
        rows[2].setNumber(m::DefinitiveNumber, 0);  // another student's member
        GradeEntryValues v = valuesWithLists(formDScale());
        v.at(29).number = Decimal(8);
        v.at(31).date = QDate(2026, 11, 2);
        // The subject list is empty, yet the second row changes: members are found by student and
        // area code C905. The other student's row has the same code and a later date, which must
        // neither spread nor be lost.
        recomputeSecondary(ctxOf(u'R'), v, {}, rows, 0);
        for (int i : {0, 1})
            EXPECT_EQ(rows[i].text(m::ExamDate), allGraded ? "02-11-2026" : "  -  -    ")
                << allGraded;
        EXPECT_EQ(rows[2].text(m::ExamDate), "01-12-2026");
    }
}

// The approval date a changed row writes.
TEST(SecondaryRecompute, ApprovalDateToWrite) {
    const QDate group(2026, 12, 4);
    struct Case {
        QChar form;
        QString school;
        double definitive;
        QString book;
        bool dated;
    };
    // A passing definitive is dated; form B counts in tenths, so 75 is 7.5. Codes 92 and 98 get no
    // date although they exceed the pass mark, but 99 does. School 0087 also dates a failing 4 and
    // 0066 does not, while a filled libfolcol brings the date even with definitive 0.
    const Case cases[] = {
        {u'T', "0087", 7, "        ", true},   {u'T', "0087", 98, "        ", false},
        {u'T', "0087", 99, "        ", true},  {u'T', "0087", 92, "        ", false},
        {u'T', "0087", 4, "        ", true},   {u'T', "0066", 4, "        ", false},
        {u'T', "0066", 0, "12345678", true},   {u'B', "0087", 75, "        ", true},
        {u'B', "0066", 45, "        ", false}, {u'T', "0087", 0, "        ", false},
    };
    for (const Case& c : cases) {
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L101", 1, {{"libfolcol", t(c.book.toLatin1())}}),
               buildContext(QString(c.form)));
        rows[0].setNumber(m::DefinitiveNumber, Decimal::fromDouble(c.definitive));
        const QDate got = approvalDateToWrite(ctxOf(c.form, c.school), rows[0], group);
        EXPECT_EQ(got, c.dated ? group : QDate())
            << c.form.toLatin1() << " " << c.school.toStdString() << " " << c.definitive;
    }
}

// Stage flags: marks or a special code fill a stage; nothing else does.
TEST(SecondaryRecompute, StagesFilled) {
    const auto b = buildContext("T");
    struct Case {
        Columns columns;
        std::array<bool, 3> filled;
    };
    // The conduct columns hold two kinds of text: "RL" is a special code and fills stage 2, but
    // "MB" is a conduct grade and leaves stage 1 empty. A single mark is enough for a stage.
    const Case cases[] = {
        {{{"e1_3", n(7)}}, {true, false, false}},
        {{{"conduc_2", t("RL")}}, {false, true, false}},
        {{{"conduc_1", t("MB")}, {"e3_6", n(9)}}, {false, false, true}},
        {{}, {false, false, false}},
    };
    for (const Case& c : cases) {
        reg::RegisterRowList rows;
        addRow(rows, medioRecord(kAna, "L101", 1, c.columns), b);
        EXPECT_EQ(stagesFilled(rows[0]), c.filled);
    }
    reg::RegisterRowList rows;
    // "--" is the text of an empty cell, so it must not count as a letter.
    addRow(rows, medioRecord(kAna, "L130", 1, {{"numolet", t("A")}, {"l1_1", t("--")}}), b);
    EXPECT_EQ(stagesFilled(rows[0]), (std::array<bool, 3>{false, false, false}))
        << "an adult row without letters";
}

// Forms A and U turn a special code into a number for the definitive, as "NO" gives 92 in an adult
// row. Form T gets an empty table, so check the size before indexing.
TEST(SecondaryRecompute, SpecialCodeTableOnlyUnderFormsAAndU) {
    EXPECT_EQ(specialCodeTable(u'A').size(), 14);
    EXPECT_EQ(specialCodeTable(u'U').at(11).number, 88);
    EXPECT_TRUE(specialCodeTable(u'T').isEmpty());
    EXPECT_EQ(transcriptNumbers(Decimal::fromDouble(7.5)), "   7.50   ");
}
