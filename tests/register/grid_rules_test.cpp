// Register rows built from grade records, and the grid's column sets and colours.
#include "register/grid_layout.h"
#include "register/register_rows.h"

#include <gtest/gtest.h>

namespace {

using base::Decimal;
using base::Value;
using reg::Record;
using reg::RegisterRow;
using reg::RegisterRowList;

// Builds a Record straight from column names and values, with no database behind it. A column left
// out is simply absent from the hash, which is how the tests below check what the row builder puts
// in a cell that has no data. A name given twice keeps the later value, as QHash::insert replaces.
Record record(std::initializer_list<std::pair<const char*, Value>> values) {
    QHash<QString, Value> h;
    for (const auto& [k, v] : values) h.insert(QString::fromLatin1(k), v);
    return Record(h);
}
// Numbers go through Decimal::fromDouble, so that a mark such as 6.5 reaches the row builder as a
// Decimal and can be compared with the Decimal values in the expectations.
Value n(double d) {
    return Value::number(Decimal::fromDouble(d));
}
// Decodes as UTF-8, because the values carry accents (DIDÁCTICA). The column names in record() are
// plain ASCII, and Latin-1 is enough for them.
Value t(const char* s) {
    return Value::text(QString::fromUtf8(s));
}

// Sets what the row builder takes from its surroundings. The level goes in twice, as c.level and
// as the letter of levelRow, and the two must agree. The pass mark of 6 and the fixed day keep
// results that depend on them the same on each run.
reg::RowBuildContext context(QChar level, const QString& form = QStringLiteral("T")) {
    reg::RowBuildContext c;
    c.grading.school = QStringLiteral("0150");
    c.grading.year = 2026;
    c.grading.passMark = 6;
    c.grading.today = QDate(2026, 5, 13);
    c.level = level;
    c.levelRow.letter = level;
    c.form = form;
    return c;
}

// Runs the builder on an empty list and hands back the one row it must append. The size check is
// an EXPECT because an ASSERT can't be used in a function that returns a value. If no row was
// appended, value(0) gives a default row, and the caller's own checks fail instead of reading past
// the end.
RegisterRow build(const Record& r, const reg::RowBuildContext& ctx, const Record& subject = {}) {
    RegisterRowList rows;
    // The name has one extra character in front, the A before PÉREZ. The row keeps it, as
    // CommonCellsAndLengthPerLevel checks. Dropping it is left to the name column of the grid,
    // which ContentAndColourOfColumns covers.
    reg::ARMAMATRIXW(r, rows, QStringLiteral("APÉREZ, ANA"), QStringLiteral("40111222"), subject,
                     ctx, {}, QStringLiteral("M0101M0003M    "), QStringLiteral("3AM"),
                     QStringLiteral("0  "));
    EXPECT_EQ(rows.size(), 1);
    return rows.value(0);
}

// ---- the cells other screens read, per level and row kind
TEST(RegisterRows, CommonCellsAndLengthPerLevel) {
    const Record r = record({{"codigo", t("40111222")}, {"materia", t("L901")}});
    // The number of cells depends on the level alone here, as the same record is used for the four
    // of them. Cells are read by index throughout, so a cell added or taken out in a level's row
    // has to be matched in this table.
    const struct {
        QChar level;
        int cells;
    } cases[] = {{u'I', 51}, {u'P', 56}, {u'M', 75}, {u'T', 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.level).toStdString());
        const RegisterRow row = build(r, context(c.level));
        EXPECT_EQ(row.size(), c.cells);
        EXPECT_EQ(row.text(reg::common::Name), QStringLiteral("APÉREZ, ANA"));
        EXPECT_EQ(row.text(reg::common::Key), QStringLiteral("40111222"));
        // A row fresh from the builder doesn't count as changed. The mark is set later, as the
        // grade entry hook in the screen tests does with setChanged().
        EXPECT_FALSE(row.changed());
        // The key is the document (8 characters), the subject (4) and the plan text given to the
        // builder (15, its four trailing spaces included), which makes 27. The spaces belong to
        // the key: trimming them would change its length and break any cutting by position.
        EXPECT_EQ(row.recordKey(), QStringLiteral("40111222L901M0101M0003M    "));
        EXPECT_EQ(row.recordKey().size(), 27);
        EXPECT_EQ(row.studentDocument(), QStringLiteral("40111222"));
        EXPECT_EQ(row.subjectKey(), QStringLiteral("L901"));
        EXPECT_EQ(row.divisionShift(), QStringLiteral("3AM"));
        EXPECT_EQ(row.cursado(), QStringLiteral("0  "));
    }
    // A level letter with no row layout, X here, appends nothing to the list, not even an empty
    // row.
    RegisterRowList rows;
    reg::ARMAMATRIXW(r, rows, {}, {}, {}, context(u'X'), {}, {}, {}, {});
    EXPECT_TRUE(rows.isEmpty());
}

TEST(RegisterRows, KindergartenRow) {
    // The kindergarten row mixes two records: the term text comes from the grade record, while the
    // learning text and the field number come from the subject record. The empty a_2 is there as a
    // column that is present but holds no text.
    const Record subject =
        record({{"adicional", Value::longText("Explorar el ambiente")}, {"area", n(4)}});
    const RegisterRow row = build(record({{"a_1", Value::longText("Avanza")},
                                          {"a_2", Value::longText("")},
                                          {"sql_rowid", n(77)},
                                          {"codigo", t("40111222")}}),
                                  context(u'I'), subject);
    EXPECT_EQ(row.text(reg::inicial::Term1), QStringLiteral("Avanza"));
    EXPECT_EQ(row.text(reg::inicial::Learning), QStringLiteral("Explorar el ambiente"));
    EXPECT_EQ(row.number(reg::inicial::Field), Decimal(4));
    EXPECT_EQ(row.rowId(), 77);
    // The area number 4 of the subject is kept as a number in one cell and spelled out as a name
    // in another. SACACAMPO gives an empty text for 8, which has no name.
    EXPECT_EQ(row.text(reg::inicial::FieldName),
              QStringLiteral("Ciencias Sociales, Ciencias Naturales y Tecnología"));
    // Cells without a column in the record are still filled, with blanks of a fixed width: four,
    // one and eight characters in these three. The last of the 51 cells, index 50, holds no value
    // at all, and cell 26 holds the number zero.
    EXPECT_EQ(row.text(31), QStringLiteral("    "));
    EXPECT_EQ(row.text(33), QStringLiteral(" "));
    EXPECT_EQ(row.text(34), QStringLiteral("        "));
    EXPECT_TRUE(row.cell(50).isNone());
    EXPECT_EQ(row.cell(26), Value::number(0));
    EXPECT_EQ(reg::SACACAMPO(8), QString());
}

TEST(RegisterRows, PrimaryRow) {
    const RegisterRow row = build(record({{"e_1", t("MB")},
                                          {"e_2", t("")},
                                          {"definitiva", t("S")},
                                          {"recupera", t("")},
                                          {"sql_rowid", n(9)},
                                          {"rasgos_2pe", Value::longText("x")},
                                          {"ppi_1", Value::logical(true)},
                                          {"sintesis", Value::longText("fin")}}),
                                  context(u'P', QStringLiteral("O")),
                                  record({{"digito", t("3")}, {"nombre", t("LENGUA")}}));
    EXPECT_EQ(row.text(reg::primario::Mark1), QStringLiteral("MB"));
    // The stored e_2 is empty and reads as two dashes, while the one-letter S below is padded to
    // two characters. Marks are therefore two characters wide, and code that compares them has to
    // allow for the trailing space.
    EXPECT_EQ(row.text(reg::primario::Mark2), QStringLiteral("--"));
    EXPECT_EQ(row.text(reg::primario::Definitive), QStringLiteral("S "));
    EXPECT_EQ(row.text(reg::primario::Digit), QStringLiteral("3"));
    EXPECT_EQ(row.text(reg::primario::SubjectName), QStringLiteral("LENGUA"));
    EXPECT_EQ(row.rowId(), 9);
    EXPECT_EQ(row.text(reg::primario::Traits2Stage2), QStringLiteral("x"));
    EXPECT_TRUE(row.logical(reg::primario::Ppi1));
    EXPECT_EQ(row.text(reg::primario::Synthesis), QStringLiteral("fin"));
}

TEST(RegisterRows, TertiaryMarkCells) {
    const RegisterRow row = build(record({{"p1", n(99)},
                                          {"p2", n(0)},
                                          {"p3", n(7)},
                                          {"p5", n(98)},
                                          {"p6", n(97)},
                                          {"p7", n(10)},
                                          {"fechaprob", Value::date(QDate(2026, 7, 3))},
                                          {"asiste", n(2)},
                                          {"condicion", t("REG.")},
                                          {"sql_rowid", n(5)}}),
                                  context(u'T'), record({{"nombre", t("DIDÁCTICA")}}));
    // Stored numbers are turned into two-character texts: 99, 98 and 97 become the letters A, P
    // and N, zero becomes two blanks, 7 is padded on the left and 10 fills the width. Cells don't
    // follow the column numbers evenly: p1 to p3 sit in cells 3 to 5, but p5 to p7 in cells 8 to
    // 10.
    EXPECT_EQ(row.text(3), QStringLiteral("A "));
    EXPECT_EQ(row.text(4), QStringLiteral("  "));
    EXPECT_EQ(row.text(5), QStringLiteral(" 7"));
    EXPECT_EQ(row.text(8), QStringLiteral("P "));
    EXPECT_EQ(row.text(9), QStringLiteral("N "));
    EXPECT_EQ(row.text(10), QStringLiteral("10"));
    EXPECT_EQ(row.text(reg::terciari::ApprovalDate), QStringLiteral("03-07-2026"));
    EXPECT_EQ(row.number(reg::terciari::Attendance), Decimal(2));
    EXPECT_EQ(row.text(reg::terciari::SubjectName), QStringLiteral("DIDÁCTICA"));
    EXPECT_EQ(row.rowId(), 5);
    // These two cells are empty texts, unlike cell 4, where a stored zero gives two blanks. A test
    // for "no mark" that looks only for blanks would miss them.
    EXPECT_EQ(row.text(7), QString());
    EXPECT_EQ(row.text(12), QString());
}

TEST(RegisterRows, SecondaryNumericRowTakesFunpromeTexts) {
    // Form T: periods 7, 8, 6.5 give final 7.16 raised to 7.50 and definitive 7.50.
    const RegisterRow row = build(record({{"numolet", t("N")},
                                          {"e1_1", n(7)},
                                          {"e2_1", n(8)},
                                          {"e3_1", n(6.5)},
                                          {"coloquio", n(0)},
                                          {"fechaexa", Value::date(QDate())},
                                          {"c_lectivo", n(2026)},
                                          {"sql_rowid", n(31)},
                                          {"areaomodu", t("    ")},
                                          {"materia", t("L901")},
                                          {"codigo", t("40111222")}}),
                                  context(u'M'), record({{"nombre", t("MATEMÁTICA")}}));
    EXPECT_EQ(row.text(reg::medio::Mark1_1), QStringLiteral(" 7"));
    // e1_2 isn't in the record and reads as dashes. Period marks use another format, padded to
    // five characters with two decimals: 6.5 becomes " 6.50".
    EXPECT_EQ(row.text(reg::medio::Mark1_2), QStringLiteral("--"));
    EXPECT_EQ(row.text(reg::medio::Period1), QStringLiteral(" 7.00"));
    EXPECT_EQ(row.text(reg::medio::Period3), QStringLiteral(" 6.50"));
    // The three periods add up to 21.5, and a third of that is 7.1666..., cut to 7.16 and not
    // rounded to 7.17. The cell then shows the raised mark, so the plain average can't be read
    // back from it.
    EXPECT_EQ(row.text(reg::medio::Final), QStringLiteral(" 7.50"));
    EXPECT_EQ(row.text(reg::medio::Definitive), QStringLiteral(" 7.50"));
    // The definitive mark is held twice, as a text for display and as a number. In a numeric row
    // the two agree; SecondaryLetterRows shows that in a letter row they don't.
    EXPECT_EQ(row.number(reg::medio::DefinitiveNumber), Decimal::fromDouble(7.5));
    // An exam mark of zero and an invalid date each have their own filler: dashes around the
    // decimal point, and a date mask with its two hyphens in place. Both keep the full width of a
    // real value.
    EXPECT_EQ(row.text(reg::medio::DecemberExam), QStringLiteral("--.--"));
    EXPECT_EQ(row.text(reg::medio::ExamDate), QStringLiteral("  -  -    "));
    EXPECT_EQ(row.text(reg::medio::SubjectName), QStringLiteral("MATEMÁTICA"));
    EXPECT_EQ(row.number(reg::medio::Year), Decimal(2026));
    EXPECT_EQ(row.rowId(), 31);
    EXPECT_FALSE(row.isLetterRow());
}

TEST(RegisterRows, SecondaryFormDReadsNotGradedAsSN) {
    const RegisterRow row =
        build(record({{"numolet", t(" ")}, {"e1_3", n(99)}, {"e1_6", n(99)}, {"e_7", n(99)}}),
              context(u'M', QStringLiteral("D")));
    // The same stored 99 reads as SN or stays 99 depending on its column: e1_3 (cell 5) and e_7
    // (cell 67) are translated in form D, while e1_6 (cell 8) is not.
    EXPECT_EQ(row.text(5), QStringLiteral("SN"));
    EXPECT_EQ(row.text(8), QStringLiteral("99"));
    EXPECT_EQ(row.text(67), QStringLiteral("SN"));
    // A letter row keeps its stored number: "SN" is a reading of numeric rows only.
    for (const char* kind : {"L", "A", "U"}) {
        SCOPED_TRACE(kind);
        const RegisterRow letter =
            build(record({{"numolet", t(kind)}, {"e_1", n(99)}, {"e_6", n(99)}}),
                  context(u'M', QStringLiteral("D")));
        EXPECT_EQ(letter.text(reg::medio::Mark_1), QStringLiteral("99"));
        EXPECT_EQ(letter.text(reg::medio::Mark_6), QStringLiteral("99"));
    }
}

TEST(RegisterRows, SecondaryLetterRows) {
    // Whether the definitive shows as a number depends on the kind of row as well as on the value.
    // 92 is dashes in a U row but 92.00 in an A row; in an L row 7.5 is shown, while 98 and 0 give
    // dashes.
    const struct {
        const char* numolet;
        double definitive;
        const char* cell25;
    } cases[] = {
        {"L", 7.5, " 7.50"}, {"L", 98, "--.--"}, {"U", 92, "--.--"},
        {"A", 92, "92.00"},  {"L", 0, "--.--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numolet);
        const RegisterRow row = build(record({{"numolet", t(c.numolet)},
                                              {"definitiva", n(c.definitive)},
                                              {"l1_1", t("MB")},
                                              {"r3", t("B ")},
                                              {"pl_1", t("MB")},
                                              {"pf", t("B ")},
                                              {"e_7", n(4)},
                                              {"e_8", n(1)}}),
                                      context(u'M'));
        EXPECT_TRUE(row.isLetterRow());
        EXPECT_EQ(row.text(reg::medio::Definitive), QString::fromLatin1(c.cell25));
        // The numeric copy stays zero in a letter row, even in the first case, where the text cell
        // says 7.50. Code that needs a letter row's definitive can't take it from this cell.
        EXPECT_EQ(row.number(reg::medio::DefinitiveNumber), Decimal(0));
        EXPECT_EQ(row.text(3), QStringLiteral("MB"));
        EXPECT_EQ(row.text(8), QStringLiteral("B "));
        EXPECT_EQ(row.text(10), QStringLiteral("MB"));
        EXPECT_EQ(row.text(19), QStringLiteral("B "));
        EXPECT_EQ(row.text(40), QStringLiteral("--"));
        // In a letter row the numbers of e_7 and e_8 are read as letter marks: 4 becomes BÁ and 1
        // becomes dashes. Cell 40 has no value in the record and falls back to the same dashes.
        EXPECT_EQ(row.text(67), QStringLiteral("BÁ"));
        EXPECT_EQ(row.text(68), QStringLiteral("--"));
    }
}

TEST(RegisterRows, AreaAndModuleMembers) {
    grading::AreaModuleTable table;
    // Each call appends one member to the table. The first letter of areaomodu gives the type, and
    // the parent is the same code with that letter changed to L, so A905 belongs to L905 and M906
    // to L906.
    reg::CARCARMODUW(table, record({{"areaomodu", t("A905")},
                                    {"conduc_1", t("MB")},
                                    {"e1_1", n(7)},
                                    {"e3_6", n(5)},
                                    {"eo_c2", n(6)},
                                    {"coloquio", n(4)},
                                    {"fechaexa", Value::date(QDate(2026, 12, 9))}}));
    reg::CARCARMODUW(
        table,
        record(
            {{"areaomodu", t("M906")}, {"notamodu", n(8)}, {"conduc_1", t("SC")}, {"e1_1", n(9)}}));
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].parent, QStringLiteral("L905"));
    EXPECT_EQ(table[0].type, u'A');
    EXPECT_EQ(table[0].marks[0][0], Decimal(7));
    // The indices count from zero while the column names count from one: e3_6 lands in marks[2][5]
    // and eo_c2 in otherSchoolAverage[1].
    EXPECT_EQ(table[0].marks[2][5], Decimal(5));
    EXPECT_EQ(table[0].otherSchoolAverage[1], Decimal(6));
    EXPECT_EQ(table[0].decemberExam, Decimal(4));
    EXPECT_EQ(table[0].examDate, QStringLiteral("09-12-2026"));
    EXPECT_EQ(table[1].parent, QStringLiteral("L906"));
    EXPECT_EQ(table[1].type, u'M');
    EXPECT_EQ(table[1].moduleMark, Decimal(8));
    EXPECT_EQ(table[1].conduct[0], QStringLiteral("SC"));
    EXPECT_EQ(table[1].marks[0][0], Decimal(0));  // a module keeps no period marks
}

// ---- column sets
struct LayoutCase {
    QChar level;
    reg::Grouping grouping;
    const char* form;
    // The form asked for and the course's own form are passed separately and may differ. One case
    // below does so, form O for a course of form T by student, and expects 19 columns.
    const char* courseForm;
    // The year changes the column set in form U: year 1 has 15 columns, year 2 has 12, and year 4
    // is left with the student's name alone.
    int courseYear;
    int columns;  // visible and hidden
    int frozen;
    int rowHeight;
    int probe;  // a column to check (0-based)
    const char* header;
    int width;
    reg::Alignment align;
};

TEST(GradeGridLayout, ColumnSetByLevelGroupingAndForm) {
    using G = reg::Grouping;
    using A = reg::Alignment;
    const LayoutCase cases[] = {
        {u'I', G::BySubject, "", "", 5, 4, 2, 47, 1, "Apellido y Nombre", 150, A::Centre},
        {u'I', G::ByStudent, "", "", 5, 4, 2, 56, 0, "C.Conocimiento", 90, A::Centre},
        {u'P', G::BySubject, "O", "O", 1, 18, 1, 53, 8, "Valoración (1E)", 80, A::Centre},
        {u'P', G::ByStudent, "T", "T", 1, 7, 1, 18, 6, "RC", 90, A::Centre},
        {u'M', G::BySubject, "A", "A", 1, 25, 1, 18, 24, "Rasgos/Conductas Valorativas", 400,
         A::Left},
        {u'M', G::BySubject, "U", "U", 1, 15, 1, 18, 2, "N1", 45, A::Centre},
        {u'M', G::BySubject, "U", "U", 2, 12, 1, 18, 9, "F8", 60, A::Centre},
        {u'M', G::BySubject, "U", "U", 4, 1, 1, 18, 0, "Apellido y Nombre Alumno", 180, A::Left},
        {u'M', G::BySubject, "E", "E", 3, 25, 1, 18, 15, "PFinal", 45, A::Centre},
        {u'M', G::ByStudent, "O", "T", 3, 19, 1, 55, 0, "Asignatura", 180, A::Left},
        {u'M', G::BySubject, "B", "B", 3, 11, 1, 18, 2, "Prom.1ºBi", 45, A::Centre},
        {u'M', G::BySubject, "R", "R", 3, 31, 1, 18, 29, "P.FINAL", 35, A::Centre},
        {u'M', G::BySubject, "D", "D", 3, 23, 1, 18, 21, "C.FINAL", 35, A::Centre},
        {u'M', G::BySubject, "T", "T", 3, 36, 1, 18, 16, "OCol.2T", 35, A::Centre},
        {u'M', G::BySubject, "C", "C", 3, 27, 1, 18, 18, "Prom.", 45, A::Centre},
        {u'T', G::BySubject, "", "", 1, 16, 1, 18, 15, "Ausentismo del Alumno", 300, A::Centre},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.level).arg(int(c.grouping)).arg(c.form).toStdString());
        reg::LayoutChoice ch;
        ch.level = c.level;
        ch.grouping = c.grouping;
        ch.form = QString::fromLatin1(c.form);
        ch.courseForm = QString::fromLatin1(c.courseForm);
        ch.courseYear = c.courseYear;
        const reg::GradeGridLayout l = reg::gradeGridLayout(ch);
        EXPECT_EQ(l.columns.size(), c.columns);
        EXPECT_EQ(l.frozen, c.frozen);
        EXPECT_EQ(l.rowHeight, c.rowHeight);
        // Stops the test before at() is called with an index the list doesn't have, which is where
        // a layout that came out too short would otherwise end.
        ASSERT_GT(l.columns.size(), c.probe);
        const reg::GradeGridColumn& col = l.columns.at(c.probe);
        EXPECT_EQ(col.header, QString::fromUtf8(c.header));
        EXPECT_EQ(col.width, c.width);
        EXPECT_EQ(col.align, c.align);
        // Columns are numbered from one although the list is indexed from zero: the column at
        // probe 8 carries number 9.
        EXPECT_EQ(col.number, c.probe + 1);
    }
}

TEST(GradeGridLayout, ContentAndColourOfColumns) {
    reg::GridContext ctx;
    ctx.grading.passMark = 6;
    ctx.grading.year = 2026;
    ctx.school = QStringLiteral("0044");
    ctx.form = QStringLiteral("B");

    RegisterRow m(u'M');
    m.setText(reg::common::Name, QStringLiteral("MPÉREZ, JUAN"));
    // Form B packs a mark into two digits, the last one being tenths: 65 is shown as 6.5.
    m.setText(reg::medio::Mark1_1, QStringLiteral("65"));
    m.setText(reg::medio::Conduct1, QStringLiteral("EQ"));
    // The first five digits are the book and the last three the folio, so 00012034 is shown as
    // book 00012, folio 034, with its leading zeros.
    m.setText(reg::medio::BookAndFolio, QStringLiteral("00012034"));
    m.setNumber(reg::medio::OtherSchool1, 0);

    reg::LayoutChoice ch;
    ch.level = u'M';
    ch.form = QStringLiteral("B");
    const auto formB = reg::gradeGridLayout(ch);
    const auto& tenths = formB.columns.at(2);
    EXPECT_EQ(reg::columnText(tenths, m, ctx), QStringLiteral("6.5"));
    EXPECT_EQ(reg::columnColor(tenths, m, ctx), reg::gridcolor::kBlue);  // own: cell 3, 65
    EXPECT_EQ(reg::columnText(formB.columns.at(0), m, ctx), QStringLiteral("PÉREZ, JUAN"));
    EXPECT_EQ(reg::columnColor(formB.columns.at(0), m, ctx), reg::gridcolor::kNavy);

    ch.form = QStringLiteral("T");
    ch.notareal = true;
    const auto formT = reg::gradeGridLayout(ch);
    EXPECT_EQ(formT.columns.at(6).header, QStringLiteral("IN"));
    EXPECT_EQ(formT.columns.at(7).header, QStringLiteral("OCol.1T"));
    // Zero in the other-school cell counts as no mark and is shown as dashes, not as 0.00.
    EXPECT_EQ(reg::columnText(formT.columns.at(7), m, ctx), QStringLiteral("--.--"));
    EXPECT_EQ(reg::columnText(formT.columns.at(9), m, ctx), QStringLiteral("--"));  // Cd.1 of EQ
    EXPECT_EQ(reg::columnText(formT.columns.at(32), m, ctx),
              QStringLiteral("Libro: 00012-Folio: 034"));

    // Level P: own colour of the tag-P rule.
    ch.level = u'P';
    ch.form = QStringLiteral("T");
    const auto p = reg::gradeGridLayout(ch);
    // Hidden columns keep their place in the list. An index into columns is therefore not a
    // position on screen, and the first mark is looked up at index 2.
    EXPECT_TRUE(p.columns.at(0).hidden);
    RegisterRow pr(u'P');
    // Only the first entry names std::pair. The type of the whole list is deduced from it, and the
    // other entries are brace lists converted to that type, so this entry can't be shortened like
    // the rest.
    for (const auto& [value, colour] : {std::pair{"NS", reg::gridcolor::kRed},
                                        {"AC", reg::gridcolor::kRed},
                                        {"S ", reg::gridcolor::kGreen},
                                        {"MB", reg::gridcolor::kBlue}}) {
        pr.setText(reg::primario::Mark1, QString::fromLatin1(value));
        EXPECT_EQ(reg::columnColor(p.columns.at(2), pr, ctx), colour) << value;
    }

    // Level T: the attendance option text of the school; default colours.
    ch.level = u'T';
    const auto tl = reg::gradeGridLayout(ch);
    RegisterRow tr(u'T');
    tr.setNumber(reg::terciari::Attendance, 4);
    EXPECT_EQ(reg::columnText(tl.columns.last(), tr, ctx),
              QStringLiteral("Asistió el 65% de Clases (Comp.Laboral Salud)"));
    EXPECT_FALSE(reg::columnColor(tl.columns.at(1), tr, ctx).isValid());
}

TEST(GradeGridLayout, ColorColu) {
    // With a pass mark of 6, numbers fall into three bands: 3.50 is red, 4.00 to 5.99 green and
    // 6.00 blue. Words have fixed colours, so N/APR is red and EQUIV blue, and dashes are blue
    // like a pass. The texts carry the padding they have in the cells, which must not upset the
    // reading.
    const struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {" 3.50", reg::gridcolor::kRed},   {" 5.00", reg::gridcolor::kGreen},
        {" 6.00", reg::gridcolor::kBlue},  {" RLD ", reg::gridcolor::kRed},
        {" LPF ", reg::gridcolor::kRed},   {" RPT ", reg::gridcolor::kRed},
        {"N/APR", reg::gridcolor::kRed},   {"EQUIV", reg::gridcolor::kBlue},
        {"--.--", reg::gridcolor::kBlue},  {"--", reg::gridcolor::kBlue},
        {" 4.00", reg::gridcolor::kGreen}, {" 5.99", reg::gridcolor::kGreen},
        {" 0.50", reg::gridcolor::kRed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reg::COLORCOLU(QString::fromLatin1(c.text), Decimal(6)), c.colour) << c.text;
    // The upper edge of the green band is the pass mark handed in: with 7, a 6.50 still falls
    // short and is green.
    EXPECT_EQ(reg::COLORCOLU(QStringLiteral(" 6.50"), Decimal(7)), reg::gridcolor::kGreen);
}

}  // namespace
