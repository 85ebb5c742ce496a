/*
 * Decides which columns a grade grid has and what text and colour each cell shows. layoutChoiceOf
 * reduces an open grid to a LayoutChoice, and gradeGridLayout turns that into columns, mostly from
 * constant tables whose lines pass through add and CARGACOL_P. Nothing is read from the rows at
 * that stage: a column only stores a cell number, a content kind and a colour rule. columnText and
 * columnColor apply them later to a row, so a change in the row shows at the next paint. The tag
 * of a column matters as well, because it selects the colour rule.
 */
#include "register/grid_layout.h"

#include "base/text.h"
#include "grading/absences.h"
#include "grading/exam_cells.h"
#include "grading/marks.h"

namespace reg {

namespace {

using namespace gridcolor;
using A = Alignment;
using C = Content;

// Colour of a column in the tables below.
enum class Ink {
    Default,  // the grid's default colours
    Own,      // the colour rule on the column's own content cell
    Navy,
    Red,
    Rule,  // the colour rule on the cell given as colour cell
};

// One line of a column table: header, content, cell, colour, width, alignment.
struct Col {
    // Only a pointer is kept, so the text must live until add has copied it with fromUtf8. That is
    // long enough for the headers levelM builds at run time.
    const char* header;
    Content content;
    int cell;
    Ink ink;
    int width;
    Alignment align;
    // Read only with Ink::Rule; with the other inks add ignores it.
    int colorCell = 0;  // Ink::Rule
    // Used by Content::Slice alone: the first character, counted from 1, and the length.
    int from = 1, count = 0;
};

// Turns the ink into one of two things: a fixed colour, or the number of the cell whose value
// decides the colour. Ink::Default sets neither, and the 0 that remains means no rule to
// columnColor. The column's number is its position counted from 1, so columns have to be added in
// the order they are shown.
void add(GradeGridLayout& grid, QChar tag, const Col& c) {
    std::optional<QColor> fixed;
    int colorCell = 0;
    switch (c.ink) {
        case Ink::Default:
            break;
        case Ink::Own:
            colorCell = c.cell;
            break;
        case Ink::Navy:
            fixed = kNavy;
            break;
        case Ink::Red:
            fixed = kRed;
            break;
        case Ink::Rule:
            colorCell = c.colorCell;
            break;
    }
    CARGACOL_P(grid, tag, int(grid.columns.size()) + 1, c.content, c.cell, colorCell,
               QString::fromUtf8(c.header), c.width, c.align, fixed);
    // CARGACOL_P has no parameters for the slice, so it is set on the column just appended.
    grid.columns.last().from = c.from;
    grid.columns.last().count = c.count;
}

template <size_t N>
void addAll(GradeGridLayout& grid, QChar tag, const Col (&cols)[N]) {
    for (const Col& c : cols) add(grid, tag, c);
}

// ---- level I
const Col kInitialBySubject[] = {
    {"Aprendizajes", C::Cell, inicial::Learning, Ink::Navy, 300, A::Left},
    {"Apellido y Nombre", C::NameWithoutPrefix, common::Name, Ink::Red, 150, A::Centre},
};
const Col kInitialByStudent[] = {
    {"C.Conocimiento", C::Cell, inicial::FieldName, Ink::Red, 90, A::Centre},
    {"Aprendizajes", C::Cell, inicial::Learning, Ink::Navy, 300, A::Left},
};
const Col kInitialTerms[] = {
    {"1º Cuatrimestre", C::Cell, inicial::Term1, Ink::Default, 300, A::Left},
    {"2º Cuatrimestre", C::Cell, inicial::Term2, Ink::Default, 300, A::Left},
};

// ---- level P
const Col kPrimaryFormO[] = {
    {"Contenidos priorizados (1E)", C::Cell, primario::Traits1, Ink::Navy, 300, A::Left},
    {"Aprendizajes trabajados (1E)", C::Cell, primario::Traits2, Ink::Navy, 300, A::Left},
    {"Logrados (1E)", C::Cell, primario::Traits3, Ink::Navy, 300, A::Left},
    {"En Proceso (1E)", C::Cell, primario::Traits4, Ink::Navy, 300, A::Left},
    {"Pendientes (1E)", C::Cell, primario::Traits5, Ink::Navy, 300, A::Left},
    {"PPI (1E)", C::Cell, primario::PpiText1, Ink::Navy, 300, A::Left},
    {"Valoración (1E)", C::Cell, primario::Mark1, Ink::Own, 80, A::Centre},
    {"Contenidos priorizados (2E)", C::Cell, primario::Traits1Stage2, Ink::Navy, 300, A::Left},
    {"Aprendizajes trabajados (2E)", C::Cell, primario::Traits2Stage2, Ink::Navy, 300, A::Left},
    {"Logrados (2E)", C::Cell, primario::Traits3Stage2, Ink::Navy, 300, A::Left},
    {"En Proceso (2E)", C::Cell, primario::Traits4Stage2, Ink::Navy, 300, A::Left},
    {"Pendientes (2E)", C::Cell, primario::Traits5Stage2, Ink::Navy, 300, A::Left},
    {"PPI (2E)", C::Cell, primario::PpiText2, Ink::Navy, 300, A::Left},
    {"Síntesis Final", C::Cell, primario::Synthesis, Ink::Navy, 300, A::Left},
    {"Valoración (2E)", C::Cell, primario::Mark2, Ink::Own, 80, A::Centre},
    {"Valoración Final", C::Cell, primario::Definitive, Ink::Own, 100, A::Centre},
};
// Added with tag P, so the colours come from primaryColor, which judges letters, and not from the
// pass mark.
const Col kPrimaryOther[] = {
    {"1T", C::Cell, primario::Mark1, Ink::Own, 90, A::Centre},
    {"2T", C::Cell, primario::Mark2, Ink::Own, 90, A::Centre},
    {"3T", C::Cell, primario::Mark3, Ink::Own, 90, A::Centre},
    {"AF", C::Cell, primario::Definitive, Ink::Own, 90, A::Centre},
    {"RC", C::Cell, primario::Recovery, Ink::Own, 90, A::Centre},
};

// ---- level M
const Col kAdultMarks[] = {
    {"C1", C::Cell, 3, Ink::Own, 25, A::Centre},
    {"R1", C::Cell, 6, Ink::Own, 25, A::Centre},
    {"C2", C::Cell, 4, Ink::Own, 25, A::Centre},
    {"R2", C::Cell, 7, Ink::Own, 25, A::Centre},
    {"C3", C::Cell, 5, Ink::Own, 25, A::Centre},
    {"R3", C::Cell, 8, Ink::Own, 25, A::Centre},
    {"C4", C::Cell, 11, Ink::Own, 25, A::Centre},
    {"R4", C::Cell, 14, Ink::Own, 25, A::Centre},
    {"C5", C::Cell, 12, Ink::Own, 25, A::Centre},
    {"R5", C::Cell, 15, Ink::Own, 25, A::Centre},
    {"C6", C::Cell, 13, Ink::Own, 25, A::Centre},
    {"R6", C::Cell, 16, Ink::Own, 25, A::Centre},
    {"C7", C::Cell, 35, Ink::Own, 25, A::Centre},
    {"R7", C::Cell, 38, Ink::Own, 25, A::Centre},
    {"C8", C::Cell, 36, Ink::Own, 25, A::Centre},
    {"R8", C::Cell, 39, Ink::Own, 25, A::Centre},
    {"IA", C::Cell, 37, Ink::Own, 35, A::Centre},
    {"Cd.1", C::Conduct, medio::Conduct1, Ink::Navy, 40, A::Centre},
    {"Prom.", C::Cell, medio::Final, Ink::Navy, 45, A::Centre},
    {"Coloq", C::AdultDecemberExam, 0, Ink::Navy, 45, A::Centre},
    {"Marzo", C::AdultFebruaryExam, 0, Ink::Navy, 45, A::Centre},
    {"C.Df.", C::Cell, medio::Definitive, Ink::Navy, 45, A::Centre},
    {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 65, A::Centre},
    {"Rasgos/Conductas Valorativas", C::Cell, medio::Traits1, Ink::Navy, 400, A::Left},
};

// The closing pair of form U. Form E and the default set add the same two columns themselves, with
// a date of width 55.
const Col kDefinitiveAndDate65[] = {
    {"C.Df.", C::Cell, medio::Definitive, Ink::Navy, 45, A::Centre},
    {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 65, A::Centre},
};

// The tail of form E. Each stage's pending text is in the Stage2 cell of the same Traits number:
// Traits1 with Traits1Stage2, then Traits2 with Traits2Stage2.
const Col kStageLearning[] = {
    {"Libro y Folio Coloquio", C::BookAndFolio, medio::BookAndFolio, Ink::Navy, 130, A::Centre},
    {"Aprendizajes Logrados 1º Etapa", C::Cell, medio::Traits1, Ink::Navy, 400, A::Left},
    {"Aprendizajes Pendientes 1º Etapa", C::Cell, medio::Traits1Stage2, Ink::Navy, 400, A::Left},
    {"Aprendizajes Logrados 2º Etapa", C::Cell, medio::Traits2, Ink::Navy, 400, A::Left},
    {"Aprendizajes Pendientes 2º Etapa", C::Cell, medio::Traits2Stage2, Ink::Navy, 400, A::Left},
};

// Follows the primary form O table column by column, with the two period cells as the stage marks,
// and then adds the approval date and the book and folio. Only the three "Valoración" columns are
// coloured by value.
const Col kFormO[] = {
    {"Contenidos priorizados (1E)", C::Cell, medio::Traits1, Ink::Navy, 300, A::Left},
    {"Aprendizajes trabajados (1E)", C::Cell, medio::Traits2, Ink::Navy, 300, A::Left},
    {"Logrados (1E)", C::Cell, medio::Traits3, Ink::Navy, 300, A::Left},
    {"En Proceso (1E)", C::Cell, medio::Traits4, Ink::Navy, 300, A::Left},
    {"Pendientes (1E)", C::Cell, medio::Traits5, Ink::Navy, 300, A::Left},
    {"PPI (1E)", C::Cell, medio::PpiText1, Ink::Navy, 300, A::Left},
    {"Valoración (1E)", C::Cell, medio::Period1, Ink::Own, 80, A::Centre},
    {"Contenidos priorizados (2E)", C::Cell, medio::Traits1Stage2, Ink::Navy, 300, A::Left},
    {"Aprendizajes trabajados (2E)", C::Cell, medio::Traits2Stage2, Ink::Navy, 300, A::Left},
    {"Logrados (2E)", C::Cell, medio::Traits3Stage2, Ink::Navy, 300, A::Left},
    {"En Proceso (2E)", C::Cell, medio::Traits4Stage2, Ink::Navy, 300, A::Left},
    {"Pendientes (2E)", C::Cell, medio::Traits5Stage2, Ink::Navy, 300, A::Left},
    {"PPI (2E)", C::Cell, medio::PpiText2, Ink::Navy, 300, A::Left},
    {"Síntesis Final", C::Cell, medio::Synthesis, Ink::Navy, 300, A::Left},
    {"Valoración (2E)", C::Cell, medio::Period2, Ink::Own, 80, A::Centre},
    {"Valoración Final", C::Cell, medio::Definitive, Ink::Own, 100, A::Centre},
    {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 75, A::Centre},
    {"Libro y Folio Coloquio", C::BookAndFolio, medio::BookAndFolio, Ink::Navy, 130, A::Centre},
};

// A bimester's packed sub-marks: the 20 of them ("9.5 " each) on the row's one line.
constexpr int kSubMarksWidth = 480;

// The bimester averages are kept multiplied by ten, hence Content::Tenths. The sub-marks of the
// fourth bimester are in Traits1Stage2 and not in Traits4, so the cells cannot be worked out by
// counting on from the first three.
const Col kFormB[] = {
    {"Calificaciones Parciales 1º Bimestre", C::Cell, medio::Traits1, Ink::Navy, kSubMarksWidth,
     A::Left},
    {"Prom.1ºBi", C::Tenths, medio::Mark1_1, Ink::Own, 45, A::Centre},
    {"Calificaciones Parciales 2º Bimestre", C::Cell, medio::Traits2, Ink::Navy, kSubMarksWidth,
     A::Left},
    {"Prom.2ºBi", C::Tenths, medio::Mark1_2, Ink::Own, 45, A::Centre},
    {"Calificaciones Parciales 3º Bimestre", C::Cell, medio::Traits3, Ink::Navy, kSubMarksWidth,
     A::Left},
    {"Prom.3ºBi", C::Tenths, medio::Mark1_3, Ink::Own, 45, A::Centre},
    {"Calificaciones Parciales 4º Bimestre", C::Cell, medio::Traits1Stage2, Ink::Navy,
     kSubMarksWidth, A::Left},
    {"Prom.4ºBi", C::Tenths, medio::Mark1_4, Ink::Own, 45, A::Centre},
    {"C.Df.", C::Cell, medio::Definitive, Ink::Navy, 45, A::Centre},
    {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 65, A::Centre},
};

// Forms R and D: own colour, width 35, centred, then "F.Aprob.".
struct Group35 {
    const char* header;
    int cell;
};
// Each of E1 to E8 takes three cells in a row, but the groups lie in separate blocks: 3 to 8, 11
// to 16, 35 to 40 and 61 to 66. The JIS pairs follow in 67 to 70, and the final is cell 25. Cells
// must therefore be written out, not computed from the position.
const Group35 kFormR[] = {
    {"E1-N", 3},    {"E1-R1", 4},   {"E1-R2", 5},   {"E2-N", 6},    {"E2-R1", 7},    {"E2-R2", 8},
    {"E3-N", 11},   {"E3-R1", 12},  {"E3-R2", 13},  {"E4-N", 14},   {"E4-R1", 15},   {"E4-R2", 16},
    {"E5-N", 35},   {"E5-R1", 36},  {"E5-R2", 37},  {"E6-N", 38},   {"E6-R1", 39},   {"E6-R2", 40},
    {"E7-N", 61},   {"E7-R1", 62},  {"E7-R2", 63},  {"E8-N", 64},   {"E8-R1", 65},   {"E8-R2", 66},
    {"JIS1-N", 67}, {"JIS1-R", 68}, {"JIS2-N", 69}, {"JIS2-R", 70}, {"P.FINAL", 25},
};
// Uses many of the cells of form R with other meanings: cell 61 is "E7-N" there and "EAP-1" here.
// "AREAL" and "EAP-A" each appear twice, so the cell and not the header tells them apart: 7 and
// 15, 65 and 70.
const Group35 kFormD[] = {
    {"CD-1", 3},   {"CD-2", 4},   {"CD-3", 5},     {"CD-4", 6},   {"AREAL", 7},  {"EAP-1", 61},
    {"EAP-2", 62}, {"EAP-3", 63}, {"EAP-4", 64},   {"EAP-A", 65}, {"CD-5", 11},  {"CD-6", 12},
    {"CD-7", 13},  {"CD-8", 14},  {"AREAL", 15},   {"EAP-5", 66}, {"EAP-6", 67}, {"EAP-7", 68},
    {"EAP-8", 69}, {"EAP-A", 70}, {"C.FINAL", 25},
};

// Form U: the modules of each course year.
struct ModuleYear {
    int year;
    QList<int> modules;
};
// The place of a module in its list, not its number, fixes where its marks are read. Module 8 is
// fourth in year 1 but third in years 2 and 3, so reordering a list makes the columns read other
// cells.
const ModuleYear kModuleYears[] = {
    {1, {1, 2, 3, 8}},
    {2, {4, 5, 8}},
    {3, {6, 7, 8, 9}},
};

// ---- level T
const Col kTertiary[] = {
    {"I1", C::Cell, terciari::Eval1, Ink::Default, 25, A::Centre},
    {"I2", C::Cell, terciari::Eval2, Ink::Default, 25, A::Centre},
    {"I3", C::Cell, terciari::Eval3, Ink::Default, 25, A::Centre},
    {"I4", C::Cell, terciari::Eval4, Ink::Default, 25, A::Centre},
    {"I5", C::Cell, terciari::Eval5, Ink::Default, 25, A::Centre},
    {"I6", C::Cell, terciari::Eval6, Ink::Default, 25, A::Centre},
    {"I7", C::Cell, terciari::Eval7, Ink::Default, 25, A::Centre},
    {"I8", C::Cell, terciari::Eval8, Ink::Default, 25, A::Centre},
    {"Recu-1", C::Cell, terciari::Recovery1, Ink::Default, 35, A::Centre},
    {"Recu-2", C::Cell, terciari::Recovery2, Ink::Default, 35, A::Centre},
    {"I.E.F.", C::Cell, terciari::FinalInstance, Ink::Default, 35, A::Centre},
    {"Ex.Final", C::Cell, terciari::Definitive, Ink::Default, 35, A::Centre},
    {"Fec.Aprob.", C::Cell, terciari::ApprovalDate, Ink::Navy, 40, A::Centre},
    {"Condición", C::Cell, terciari::Condition, Ink::Navy, 40, A::Centre},
    {"Ausentismo del Alumno", C::AttendanceOption, terciari::Attendance, Ink::Navy, 300, A::Centre},
};

// The name column of levels P, M and T.
void addNameColumn(GradeGridLayout& grid, QChar tag, Grouping grouping, int width) {
    // By student the cell is shown whole. By subject NameWithoutPrefix drops its first character
    // and keeps at most 30 of the rest.
    if (grouping == Grouping::ByStudent)
        add(grid, tag, {"Asignatura", C::Cell, common::Name, Ink::Navy, width, A::Left});
    else
        add(grid, tag,
            {"Apellido y Nombre Alumno", C::NameWithoutPrefix, common::Name, Ink::Navy, width,
             A::Left});
}

// Six mark columns of width 25 over cells first..first+5, the sixth headed "IN" or "C6".
void addSixMarks(GradeGridLayout& grid, int first, bool notareal) {
    static const char* const kHeaders[] = {"C1", "C2", "C3", "C4", "C5"};
    // The marks of a period lie in six consecutive cells, so the first is enough to find the
    // others.
    for (int i = 0; i < 5; ++i)
        add(grid, u'M', {kHeaders[i], C::Cell, first + i, Ink::Own, 25, A::Centre});
    // notareal changes only the heading; the cell and its colour rule stay the same.
    add(grid, u'M', {notareal ? "IN" : "C6", C::Cell, first + 5, Ink::Own, 25, A::Centre});
}

// One branch supplies everything after the name column, and the tests run in order. courseForm "D"
// counts only once A, U, E, O and B have failed, and whatever is left, an empty form included,
// gets the default set. A new form has to be tested before that last branch.
void levelM(GradeGridLayout& grid, const LayoutChoice& ch) {
    const QChar M = u'M';
    grid.rowHeight = ch.form == u"O" ? 55 : 18;
    addNameColumn(grid, M, ch.grouping, 180);
    const QString f = ch.form;
    if (f == u"A") {
        addAll(grid, M, kAdultMarks);
    } else if (f == u"U") {
        // The closing columns are added inside the match, so a course year other than 1, 2 or 3
        // leaves the name column alone.
        for (const ModuleYear& y : kModuleYears) {
            if (y.year != ch.courseYear) continue;
            for (int k = 1; k <= y.modules.size(); ++k) {
                // n is the module's number for the headers, k its place for the cells. Year 2,
                // module 8 has k = 3: "T8" reads cell 2 + 3 = 5, "N8" takes 5 characters from 5 *
                // 3 - 4 = 11 and is coloured by cell 13, and "F8" takes 10 characters from 10 * 3
                // - 9 = 21.
                const QByteArray n = QByteArray::number(y.modules.at(k - 1));
                // Named variables, because the column line holds bare pointers into them until add
                // returns.
                const QByteArray t = "T" + n, m = "N" + n, d = "F" + n;
                add(grid, M, {t.constData(), C::Cell, 2 + k, Ink::Own, 25, A::Centre});
                add(grid, M,
                    {m.constData(), C::Slice, medio::Traits1Stage2, Ink::Rule, 45, A::Centre,
                     10 + k, 5 * k - 4, 5});
                add(grid, M,
                    {d.constData(), C::Slice, medio::Traits2Stage2, Ink::Rule, 60, A::Centre,
                     medio::Traits1Stage2, 10 * k - 9, 10});
            }
            addAll(grid, M, kDefinitiveAndDate65);
        }
    } else if (f == u"E") {
        // Form E shows the marks and conduct of two stages without an average column for either.
        addSixMarks(grid, medio::Mark1_1, ch.notareal);
        add(grid, M, {"Cd.1", C::Conduct, medio::Conduct1, Ink::Navy, 30, A::Centre});
        addSixMarks(grid, medio::Mark2_1, ch.notareal);
        add(grid, M, {"Cd.2", C::Conduct, medio::Conduct2, Ink::Navy, 30, A::Centre});
        // learningContents changes the heading here and in the definitive column, not the cell
        // read.
        add(grid, M,
            {ch.learningContents ? "CFinal" : "PFinal", C::Cell, medio::Final, Ink::Own, 45,
             A::Centre});
        // The cell given to an exam column is the last period's average, which examInput passes on
        // to RETCAL. It is not the cell of the exam mark, which examInput reads by itself.
        add(grid, M, {"ColDic", C::DecemberExam, medio::Period2, Ink::Navy, 45, A::Centre});
        add(grid, M, {"ColFeb", C::FebruaryExam, medio::Period2, Ink::Navy, 45, A::Centre});
        add(grid, M,
            {ch.learningContents ? "CDefin" : "PDefin", C::Cell, medio::Definitive, Ink::Navy, 45,
             A::Centre});
        add(grid, M, {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 55, A::Centre});
        addAll(grid, M, kStageLearning);
    } else if (f == u"O") {
        addAll(grid, M, kFormO);
    } else if (f == u"B") {
        addAll(grid, M, kFormB);
    } else if (f == u"R" || ch.courseForm == u"D") {
        // Form D is known by the course's own form and not by the form in force; when f is "R"
        // that table wins even if the course says "D". Both tables are copied to a QList so that
        // the two sides of the choice, arrays of different lengths, have one type.
        for (const Group35& g : (f == u"R" ? QList<Group35>(std::begin(kFormR), std::end(kFormR))
                                           : QList<Group35>(std::begin(kFormD), std::end(kFormD))))
            add(grid, M, {g.header, C::Cell, g.cell, Ink::Own, 35, A::Centre});
        add(grid, M, {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 65, A::Centre});
    } else {
        // The default set: form T with a third period, any other form with two.
        const bool three = f == u"T";
        addSixMarks(grid, medio::Mark1_1, ch.notareal);
        add(grid, M, {"OCol.1T", C::FiveChars, medio::OtherSchool1, Ink::Navy, 35, A::Centre});
        add(grid, M, {"Pr(1)", C::Cell, medio::Period1, Ink::Own, 45, A::Centre});
        add(grid, M, {"Cd.1", C::Conduct, medio::Conduct1, Ink::Navy, 30, A::Centre});
        addSixMarks(grid, medio::Mark2_1, ch.notareal);
        // The second other-school column appears only when a third period follows; the first is in
        // both versions.
        if (three)
            add(grid, M, {"OCol.2T", C::FiveChars, medio::OtherSchool2, Ink::Navy, 35, A::Centre});
        add(grid, M, {"Pr(2)", C::Cell, medio::Period2, Ink::Own, 45, A::Centre});
        add(grid, M, {"Cd.2", C::Conduct, medio::Conduct2, Ink::Navy, 30, A::Centre});
        if (three) {
            addSixMarks(grid, medio::Mark3_1, ch.notareal);
            add(grid, M, {"Pr(3)", C::Cell, medio::Period3, Ink::Own, 45, A::Centre});
            add(grid, M, {"Cd.3", C::Conduct, medio::Conduct3, Ink::Navy, 30, A::Centre});
        }
        // The exam columns depend on the average of the last period there is: the third for form
        // T, the second for the other forms. Passing Period3 always would hand RETCAL a period
        // these forms do not show.
        const int last = three ? medio::Period3 : medio::Period2;
        add(grid, M, {"Prom.", C::Cell, medio::Final, Ink::Own, 45, A::Centre});
        add(grid, M, {"Coloq", C::DecemberExam, last, Ink::Navy, 45, A::Centre});
        add(grid, M, {"Marzo", C::FebruaryExam, last, Ink::Navy, 45, A::Centre});
        add(grid, M, {"C.Df.", C::Cell, medio::Definitive, Ink::Navy, 45, A::Centre});
        add(grid, M, {"F.Aprob.", C::Cell, medio::ExamDate, Ink::Navy, 55, A::Centre});
        add(grid, M,
            {"Libro y Folio Coloquio", C::BookAndFolio, medio::BookAndFolio, Ink::Navy, 130,
             A::Centre});
        add(grid, M,
            {"Rasgos/Conductas Valorativas 1ºTrimestre", C::Cell, medio::Traits1, Ink::Navy, 400,
             A::Left});
        add(grid, M,
            {"Rasgos/Conductas Valorativas 2ºTrimestre", C::Cell, medio::Traits2, Ink::Navy, 400,
             A::Left});
        add(grid, M,
            {"Rasgos/Conductas Valorativas 3ºTrimestre", C::Cell, medio::Traits3, Ink::Navy, 400,
             A::Left});
    }
}

// Numbers become trimmed text, while texts keep their blanks. COLORCOLU relies on this, since it
// compares labels such as " RLD " with the blanks included. The colour rule of level M reads its
// cell through here too, so a plain cell is judged by the same text that is shown.
QString cellText(const RegisterRow& row, int cell) {
    const base::Value& v = row.cell(cell);
    if (v.type() == base::ValueType::Number) return base::strTrim(v.toNumber());
    return v.toText();
}

grading::ExamCellInput examInput(const RegisterRow& row, const GridContext& ctx, bool december,
                                 int lastPeriodCell) {
    grading::ExamCellInput in;
    in.form = ctx.form;
    in.rowYear = row.cell(medio::Year).toInt();
    in.december = december;
    in.bookAndFolio = row.text(medio::BookAndFolio);
    // The one value whose cell depends on the column; the others come from fixed cells or from the
    // context.
    in.lastPeriodAverage = row.text(lastPeriodCell);
    in.finalText = row.text(medio::Final);
    in.decemberMark = row.text(medio::DecemberExam);
    in.definitiveText = row.text(medio::Definitive);
    in.absent = row.logical(medio::Absent);
    in.dateText = row.text(medio::ExamDate);
    in.februaryMark = row.text(medio::FebruaryExam);
    in.typeLetter = base::left(row.text(medio::AreaOrModule), 1);
    in.modality = ctx.modality;
    in.subjectKey = row.subjectKey();
    in.rowKind = row.text(medio::RowKind);
    in.planReferences = ctx.planReferences;
    in.alternativePlanReferences = ctx.alternativePlanReferences;
    in.conduct = {row.text(medio::Conduct1), row.text(medio::Conduct2), row.text(medio::Conduct3)};
    return in;
}

// The adult rules need neither a period average nor the plan and modality data, so no context is
// passed. This is also why the two adult exam columns carry cell 0: it is not read.
grading::AdultExamCellInput adultInput(const RegisterRow& row, bool december) {
    grading::AdultExamCellInput in;
    in.december = december;
    in.averageText = row.text(medio::Final);
    in.definitiveText = row.text(medio::Definitive);
    in.decemberMark = row.text(medio::DecemberExam);
    in.absent = row.logical(medio::Absent);
    in.dateText = row.text(medio::ExamDate);
    in.februaryMark = row.text(medio::FebruaryExam);
    in.bookAndFolio = row.text(medio::BookAndFolio);
    return in;
}

}  // namespace

// Appends without checking that number matches the position. The slice and the hidden flag are not
// parameters: callers set them on grid.columns.last() straight afterwards.
void CARGACOL_P(GradeGridLayout& grid, QChar tag, int number, Content content, int cell,
                int colorCell, const QString& header, int width, Alignment align,
                std::optional<QColor> fixedColor) {
    GradeGridColumn c;
    c.tag = tag;
    c.number = number;
    c.header = header;
    c.content = content;
    c.cell = cell;
    c.colorCell = colorCell;
    c.width = width;
    c.align = align;
    c.fixedColor = fixedColor;
    grid.columns.append(c);
}

LayoutChoice layoutChoiceOf(const GridContext& grid) {
    LayoutChoice c;
    c.level = grid.level;
    c.grouping = grid.grouping;
    c.form = grid.form;
    // Kept beside the form in force because levelM asks for both. Trimmed, since the comparison
    // with "D" is exact.
    c.courseForm = base::trim(grid.curso.text(QStringLiteral("forma_calificacion")));
    // The year is the first two characters of the course key read as a number; form U looks it up
    // in kModuleYears.
    c.courseYear = int(base::val(base::left(grid.courseKey, 2)).toInt());
    c.notareal = grid.niveles.logical(QStringLiteral("notareal"));
    c.learningContents = grid.grading.learningContents;
    return c;
}

GradeGridLayout gradeGridLayout(const LayoutChoice& ch) {
    GradeGridLayout grid;
    switch (ch.level.unicode()) {
        case u'I':
            grid.frozen = 2;
            grid.rowHeight = ch.grouping == Grouping::BySubject ? 47 : 56;
            if (ch.grouping == Grouping::BySubject)
                addAll(grid, u'I', kInitialBySubject);
            else
                addAll(grid, u'I', kInitialByStudent);
            addAll(grid, u'I', kInitialTerms);
            break;
        case u'P':
            // A hidden column (the row's key) comes before the name column.
            add(grid, u'P', {"", C::Cell, common::Key, Ink::Default, 0, A::Left});
            // Has to come right after the column is added, as last() moves on with the next one.
            // Being first also matters: addGridColumns counts hidden columns only at the front.
            grid.columns.last().hidden = true;
            addNameColumn(grid, u'P', ch.grouping, 350);
            if (ch.form == u"O") {
                grid.rowHeight = 53;
                // Columns with Ink::Own get tag M although the level is P, so that columnColor
                // judges them as numbers against the pass mark and not as letters with
                // primaryColor. The others have a fixed navy, which is used before the tag is
                // looked at, so P does no harm there.
                for (const Col& c : kPrimaryFormO)
                    add(grid, c.ink == Ink::Own ? QChar(u'M') : QChar(u'P'), c);
            } else {
                addAll(grid, u'P', kPrimaryOther);
            }
            break;
        case u'M':
            levelM(grid, ch);
            break;
        default:
            // Every level other than I, P and M ends here, with the tertiary columns. They use
            // only fixed or default colours, so tag T needs no rule in columnColor.
            addNameColumn(grid, u'T', ch.grouping, 180);
            addAll(grid, u'T', kTertiary);
            break;
    }
    return grid;
}

// The labels are tested first, as they are red whatever number their text might give, and they
// must match with their blanks. With a pass mark of 7, a 3.5 is red, a 5 is green and a 7 is blue.
// Zero or less falls through to blue, so a value that reads as 0 is not painted as a failure. With
// a pass mark of 4 or below nothing is green.
QColor COLORCOLU(const QString& markText, Decimal passMark) {
    static const QStringList kRedLabels = {QStringLiteral(" RLD "), QStringLiteral(" LPF "),
                                           QStringLiteral(" RPT "), QStringLiteral("N/APR")};
    if (kRedLabels.contains(markText)) return kRed;
    const Decimal n = base::val(markText);
    if (n > Decimal(0) && n < Decimal(4)) return kRed;
    if (n >= Decimal(4) && n < passMark) return kGreen;
    return kBlue;
}

QColor primaryColor(const QString& value) {
    // "NS" and "AC" must be the whole value, while an "S" need only begin it. Anything else, an
    // empty value included, is blue.
    if (value == u"NS" || value == u"AC") return kRed;
    if (value.startsWith(u'S')) return kGreen;
    return kBlue;
}

QString columnText(const GradeGridColumn& c, const RegisterRow& row, const GridContext& ctx) {
    switch (c.content) {
        case Content::Cell:
            return cellText(row, c.cell);
        case Content::NameWithoutPrefix:
            // "*ABC" is shown as "ABC"; the cut to 30 comes after the first character is dropped.
            return base::left(base::substr(row.text(c.cell), 2), 30);
        case Content::Conduct:
            return grading::C_COND(row.text(c.cell));
        case Content::DecemberExam:
        case Content::FebruaryExam:
            // The two exam columns share this call and differ in the december flag. When RETCAL
            // gives no value the cell is left empty.
            return grading::RETCAL(ctx.grading,
                                   examInput(row, ctx, c.content == Content::DecemberExam, c.cell))
                .value_or(QString());
        case Content::AdultDecemberExam:
        case Content::AdultFebruaryExam:
            return grading::RETCALA(ctx.grading,
                                    adultInput(row, c.content == Content::AdultDecemberExam));
        case Content::BookAndFolio: {
            const QString b = row.text(c.cell);
            // Without this test a row with no book would show the two labels with nothing after
            // them.
            if (base::isBlank(b)) return QString();
            // Five characters of book and three of folio: "00012045" becomes "Libro: 00012-Folio:
            // 045".
            return QStringLiteral("Libro: ") + base::substr(b, 1, 5) + QStringLiteral("-Folio: ") +
                   base::substr(b, 6, 3);
        }
        // A stored 85 is divided by ten and shown as 8.5.
        case Content::Tenths: {
            // A bimester of 10.0 (kept as 100) needs four characters: it keeps them.
            const QString s = (base::val(row.text(c.cell)) / Decimal(10)).toString(1);
            return s.size() < 3 ? base::padLeft(s, 3) : s;
        }
        case Content::FiveChars:
            return grading::averageText(row.number(c.cell));
        case Content::Slice:
            // Several values are packed in one text, and each column cuts out its own piece; from
            // = 11 and count = 5 give characters 11 to 15.
            return base::substr(row.text(c.cell), c.from, c.count);
        case Content::AttendanceOption:
            // The cell holds the number of an option, which is turned into text for the grid's
            // school.
            return grading::TIPOS_DE_ASISTENCIA(ctx.school, row.cell(c.cell).toInt());
    }
    return QString();
}

QColor columnColor(const GradeGridColumn& c, const RegisterRow& row, const GridContext& ctx) {
    // The order of the tests is the rule: a fixed colour wins, then colour cell 0 leaves the
    // default, and only then does the tag choose between letters and numbers. An invalid QColor
    // stands for the grid's default colours.
    if (c.fixedColor) return *c.fixedColor;
    if (c.colorCell == 0) return QColor();
    if (c.tag == u'P') return primaryColor(row.text(c.colorCell));
    // The pass mark is read from the context at each call, so it is not stored in the layout.
    if (c.tag == u'M') return COLORCOLU(cellText(row, c.colorCell), ctx.grading.passMark);
    return QColor();
}

QString courseText(const QString& courseKey) {
    // Character 5 is placed last, after characters 6 to 9, and the key from character 10 on is
    // left out. The key "3 A TABCDM" gives "3º 'A' ABCD T".
    return base::trim(base::substr(courseKey, 1, 2)) + QStringLiteral("º '") +
           base::trim(base::substr(courseKey, 3, 2)) + QStringLiteral("' ") +
           base::trim(base::substr(courseKey, 6, 4)) + QStringLiteral(" ") +
           base::trim(base::substr(courseKey, 5, 1));
}

}  // namespace reg
