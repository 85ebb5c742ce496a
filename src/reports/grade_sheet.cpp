/*
 * Turns the grade grid into a printable sheet of fixed-width text and sends it to the preview. A
 * layout, chosen by level, form and grouping, says at which character column a grid cell goes;
 * rowLine uses it to make one line of text per grid row. buildGradeSheet spreads those lines over
 * numbered page lines, repeats the headings on new pages and ends with the counts, signatures and
 * date. drawGradeSheet then only scales line and column numbers to the paper, and dumpGradeSheet
 * writes the same pages as plain text. Columns are counted from 1 throughout, so headings, bars
 * and fields of a layout must be changed together.
 */
#include "reports/grade_sheet.h"

#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "grading/absences.h"
#include "grading/marks.h"
#include "platform/print/print.h"
#include "register/grid_layout.h"

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;

using base::Decimal;
using reg::Content;
namespace medio = reg::medio;
namespace primario = reg::primario;
namespace terciari = reg::terciari;

namespace {

// What a field of a sheet line shows.
enum class Kind {
    Document,    // characters 1-8 of the record key
    Name,        // the shown name without its sort letter (by student at level P: as it is)
    Cell,        // the cell's text (the grid's own column content)
    Conduct,     // the conduct of the cell as the grid's "Cd." columns show it (C_COND)
    FiveChars,   // a number with two decimals, "--.--" for 0
    December,    // the December exam cell (RETCAL); `cell` is the last period's average
    Final,       // cell 19 when every term of the form is graded, else "--.--"
    ExamMark,    // five blanks when `cell` reaches the pass mark, else "_____"
    Slice,       // characters from..from+width-1 of `cell`, blanks when empty
    Attendance,  // the school's attendance text of the option in `cell`
};

// `cell` is the index of the grid cell the kind works on and is ignored by Document, Name and
// Final; `from` matters to Slice alone. A width of 0 means that the text takes the room it needs,
// which rowLine treats separately.
struct Field {
    int column;  // first character, counted from 1
    int width;
    Kind kind;
    int cell = 0;
    int from = 1;
};

// A layout: its width, the columns of its "I" marks, its heading and its fields.
struct SheetLayout {
    // A width of 0 stands for "no table": buildGradeSheet then prints neither headings nor rows,
    // just the title and the closing block.
    int width = 0;
    QList<int> bars;
    QStringList headings;
    QList<Field> fields;
};

// Fields of two-character marks: cells[i] at first + i * step.
QList<Field> marks(int first, int step, std::initializer_list<int> cells) {
    // For example marks(46, 3, {3, 4, 5}) puts cells 3, 4 and 5 at columns 46, 49 and 52, leaving
    // one blank between marks. The order of the list is the order on paper, which need not be that
    // of the cell numbers.
    QList<Field> out;
    int col = first;
    for (int c : cells) {
        out.append({col, 2, Kind::Cell, c});
        col += step;
    }
    return out;
}

// The document takes columns 3-10 and the name 13-42, which leaves column 43 blank before the bar
// at 44 that the layouts using this list share.
const QList<Field> kStudent = {{3, 8, Kind::Document}, {13, 30, Kind::Name}};

// The heading lines of each layout, as printed.
const QStringList kHeadPO1 = {
    u"I  Nº de           APELLIDO Y NOMBRE       I     1º         2º                             I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I   ETAPA       ETAPA                           I"_s,
};
// The "2" headings are for the sheet of one student, whose rows are subjects, so the document
// column gives way to a single wide title.
const QStringList kHeadPO2 = {
    u"I                                          I     1º         2º                             I"_s,
    u"I          A S I G N A T U R A S           I   ETAPA       ETAPA                           I"_s,
};
const QStringList kHeadPX1 = {
    u"I  Nº de           APELLIDO Y NOMBRE       I     1º         2º         3º      APRECIACIÓN I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I  TRIMESTRE  TRIMESTRE  TRIMESTRE      FINAL   I"_s,
};
const QStringList kHeadPX2 = {
    u"I                                          I     1º         2º         3º      APRECIACIÓN I"_s,
    u"I          A S I G N A T U R A S           I  TRIMESTRE  TRIMESTRE  TRIMESTRE      FINAL   I"_s,
};
// The third line fixes the field columns: C1 starts at column 46, C.OC. at 64, CD at 71 and PR(1)
// at 74, the same numbers as in kTwoTerms. Moving a label here without moving its field puts the
// marks under the wrong title.
const QStringList kHeadMT = {
    u"I  Nº de                                   I           1er.Trimestre           I           2do.Trimestre           I        3er.Trimestre        I PROM.       CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-----------------------------------------------------------------------------------------------------I 1-2-3 COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I C1 C2 C3 C4 C5 C6 C.OC.  CD PR(1) I C1 C2 C3 C4 C5 C6 C.OC.  CD PR(2) I C1 C2 C3 C4 C5 C6  CD PR(3) I TRIM.       DEFIN I"_s,
};
const QStringList kHeadMC = {
    u"I  Nº de                                   I         1er.Cuatrimestre          I          2do.Cuatrimestre         I PROM.       CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-----------------------------------------------------------------------I  1-2  COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I C1 C2 C3 C4 C5 C6 C.OC.  CD PR(1) I C1 C2 C3 C4 C5 C6 C.OC.  CD PR(2) I CUAT.       DEFIN I"_s,
};
const QStringList kHeadME = {
    u"I  Nº de                                   I             1er.Etapa             I             2da.Etapa             I CALIF       CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-----------------------------------------------------------------------I       COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I C1 C2 C3 C4 C5 C6        CD       I C1 C2 C3 C4 C5 C6        CD       I FINAL DICIE DEFIN I"_s,
};
const QStringList kHeadMO = {
    u"I  Nº de                                   I             1er.Etapa             I             2da.Etapa             I             CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-----------------------------------------------------------------------I       COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I        Valoracion        CD       I        Valoracion        CD       I       DICIE DEFIN I"_s,
};
const QStringList kHeadMR = {
    u"I  Nº de                                   I                                Calificaciones Anuales                                  I             CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I----------------------------------------------------------------------------------------I PROM. COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I N1 R1 R2 N2 R1 R2 N3 R1 R2 N4 R1 R2 N5 R1 R2 N6 R1 R2 N7 R1 R2 N8 R1 R2 JIS R1 JIS2 R1 I             DEFIN I"_s,
};
const QStringList kHeadMD = {
    u"I  Nº de                                   I Cal.Disc.1º.Et I     E.A.P.     I Cal.Disc.2º.Et I     E.A.P.     I CALIF       CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-------------------------------------------------------------------I       COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I  1  2  3  4 IA I  1  2  3  4 IA I  5  6  7  8 IA I  5  6  7  8 IA I ANUAL       DEFIN I"_s,
};
const QStringList kHeadMA = {
    u"I  Nº de                                   I             Calificaciones Anuales                                    I             CALIF I"_s,
    u"I                  APELLIDO Y NOMBRE       I-----------------------------------------------------------------------I PROM. COLOQ       I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I C1 R1 C2 R2 C3 R3 C4 R4 C5 R5 C6 R6 C7 R7 C8 R8  IA  CD               I             DEFIN I"_s,
};
// This list is not printed whole. The first two lines are common, and secondaryLayout adds one of
// the other three according to the course year.
const QStringList kHeadMU = {
    u"I  Nº de                                   I                          Calificaciones Anuales                        I CALIF             I"_s,
    u"I                  APELLIDO Y NOMBRE       I----------------------------------------------------------------------- I         F.APROB.  I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I    Modulo (1)        Modulo (2)        Modulo (3)        Modulo (8)    I DEFIN             I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I    Modulo (4)        Modulo (5)                          Modulo (8)    I DEFIN             I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I    Modulo (6)        Modulo (7)        Modulo (8)        Modulo (9)    I DEFIN             I"_s,
};
const QStringList kHeadMModule = {
    u"I  Nº de                                   I             Calificaciones Anuales             I              I"_s,
    u"I                  APELLIDO Y NOMBRE       I------------------------------------------------I   PROMEDIO   I"_s,
    u"I DOCUMTO.             DEL ALUMNO          I   C1   C2   C3   C4   C5   C6   C7   C8   C9   I              I"_s,
};
// The tertiary table has a single heading line, so its frame closes the heading two lines above
// where the level M frame does.
const QStringList kHeadT = {
    u"I  APELLIDO Y NOMBRE DEL ALUMNO  II.E.1II.E.2II.E.3II.E.4II.E.5II.E.6II.E.7II.E.8IREC.1IREC.2I IEF IEXAM.IFEC.APR.ICONDICI             ASISTENCIA DEL ALUMNO           I"_s,
};

// By student the name field starts at column 3, because a subject row has no document to show.
// Form O prints two marks and takes the second from Definitive; other forms print three marks and
// the definitive one.
SheetLayout primaryLayout(bool formO, reg::Grouping grouping) {
    const bool byStudent = grouping == reg::Grouping::ByStudent;
    SheetLayout l;
    l.width = 92;
    l.bars = {1, 44, 92};
    l.headings = formO ? (byStudent ? kHeadPO2 : kHeadPO1) : (byStudent ? kHeadPX2 : kHeadPX1);
    l.fields = byStudent ? QList<Field>{{3, 30, Kind::Name}} : kStudent;
    if (formO)
        l.fields += QList<Field>{{50, 2, Kind::Cell, primario::Mark1},
                                 {61, 2, Kind::Cell, primario::Definitive}};
    else
        l.fields += QList<Field>{{50, 2, Kind::Cell, primario::Mark1},
                                 {61, 2, Kind::Cell, primario::Mark2},
                                 {72, 2, Kind::Cell, primario::Mark3},
                                 {85, 2, Kind::Cell, primario::Definitive}};
    return l;
}

// Period 1 and 2 columns shared by forms T and C.
const QList<Field> kTwoTerms = marks(46, 3, {3, 4, 5, 6, 7, 8}) +
                               QList<Field>{{64, 5, Kind::FiveChars, medio::OtherSchool1},
                                            {71, 2, Kind::Conduct, medio::Conduct1},
                                            {74, 5, Kind::Cell, medio::Period1}} +
                               marks(82, 3, {11, 12, 13, 14, 15, 16}) +
                               QList<Field>{{100, 5, Kind::FiveChars, medio::OtherSchool2},
                                            {107, 2, Kind::Conduct, medio::Conduct2},
                                            {110, 5, Kind::Cell, medio::Period2}};

// A module sheet is tested first, so its layout wins whatever the form is. The aggregates are
// filled in the order of SheetLayout's members: width, bars, headings, fields.
SheetLayout secondaryLayout(const QString& form, bool moduleSheet, int courseYear) {
    SheetLayout l;
    if (moduleSheet) {
        // The nine marks are five columns apart, so the last one starts at 48 + 8 * 5 = 88 and
        // ends before the bar at 93. Cells 9 and 10 are not part of the run, hence the jump from 8
        // to 11.
        l = {108,
             {1, 44, 93, 108},
             kHeadMModule,
             kStudent + marks(48, 5, {3, 4, 5, 6, 7, 8, 11, 12, 13}) +
                 QList<Field>{{99, 5, Kind::Cell, medio::Period1}}};
    } else if (form == u"T") {
        // The third term has no other-school column, so its conduct and average are placed by
        // themselves instead of repeating the spacing of kTwoTerms. December is given the average
        // of term 3, the last one of this form.
        l = {166,
             {1, 44, 80, 116, 146, 166},
             kHeadMT,
             kStudent + kTwoTerms + marks(118, 3, {35, 36, 37, 38, 39, 40}) +
                 QList<Field>{{137, 2, Kind::Conduct, medio::Conduct3},
                              {140, 5, Kind::Cell, medio::Period3},
                              {148, 5, Kind::Final},
                              {154, 5, Kind::December, medio::Period3},
                              {160, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"C") {
        // The same first two terms as form T, with the closing columns moved left to 118 and
        // December fed by the second term's average, since that is the last one here.
        l = {136,
             {1, 44, 80, 116, 136},
             kHeadMC,
             kStudent + kTwoTerms +
                 QList<Field>{{118, 5, Kind::Final},
                              {124, 5, Kind::December, medio::Period2},
                              {130, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"E") {
        // This form has no term averages to check, so the final mark is printed as a plain cell
        // and not through Kind::Final, which hides it while a term is open.
        l = {136,
             {1, 44, 80, 116, 136},
             kHeadME,
             kStudent + marks(46, 3, {3, 4, 5, 6, 7, 8}) +
                 QList<Field>{{71, 2, Kind::Conduct, medio::Conduct1}} +
                 marks(82, 3, {11, 12, 13, 14, 15, 16}) +
                 QList<Field>{{107, 2, Kind::Conduct, medio::Conduct2},
                              {118, 5, Kind::Cell, medio::Final},
                              {124, 5, Kind::December, medio::Period2},
                              {130, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"O") {
        l = {136,
             {1, 44, 80, 116, 136},
             kHeadMO,
             kStudent + QList<Field>{{56, 2, Kind::Cell, medio::Mark1_1},
                                     {71, 2, Kind::Cell, medio::Conduct1},
                                     {93, 2, Kind::Cell, medio::Mark2_1},
                                     {108, 2, Kind::Cell, medio::Conduct2},
                                     {131, 2, Kind::Cell, medio::Mark2_1}}};
    } else if (form == u"A") {
        // The cells are listed in the order of the heading, where a C column is followed by its R
        // column: cell 3 is C1, 6 is R1, 4 is C2 and 7 is R2. Sorting the list would mix up the
        // two.
        l = {136,
             {1, 44, 116, 142},
             kHeadMA,
             kStudent + marks(46, 3, {3, 6, 4, 7, 5, 8, 11, 14, 12, 15, 13, 16, 35, 38, 36, 39}) +
                 QList<Field>{{95, 2, Kind::Cell, medio::Mark3_3},
                              {99, 2, Kind::Conduct, medio::Conduct1},
                              {119, 5, Kind::Cell, medio::Final},
                              {126, 5, Kind::ExamMark, medio::Final},
                              {135, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"R") {
        // The 24 cells run in threes under N, R1 and R2, from column 46 to 46 + 23 * 3 = 115. The
        // four marks after them are placed one by one because their gaps differ.
        l = {153,
             {1, 44, 132, 153},
             kHeadMR,
             kStudent + marks(46, 3, {3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16,
                                      35, 36, 37, 38, 39, 40, 61, 62, 63, 64, 65, 66}) +
                 QList<Field>{{118, 2, Kind::Cell, medio::Mark_7},
                              {122, 2, Kind::Cell, medio::Mark_8},
                              {125, 2, Kind::Cell, medio::Mark_9},
                              {129, 2, Kind::Cell, medio::Mark_10},
                              {134, 5, Kind::Cell, medio::Definitive},
                              {141, 5, Kind::ExamMark, medio::Definitive},
                              {147, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"D") {
        // Four groups of five marks start at 46, 63, 80 and 97. A group ends 13 columns after its
        // start, so the bars at 61, 78 and 95 fall between them.
        l = {132,
             {1, 44, 61, 78, 95, 112, 115, 139},
             kHeadMD,
             kStudent + marks(46, 3, {3, 4, 5, 6, 7}) + marks(63, 3, {61, 62, 63, 64, 65}) +
                 marks(80, 3, {11, 12, 13, 14, 15}) + marks(97, 3, {66, 67, 68, 69, 70}) +
                 QList<Field>{{117, 5, Kind::Cell, medio::Final},
                              {124, 5, Kind::ExamMark, medio::Final},
                              {133, 5, Kind::Cell, medio::Definitive}}};
    } else if (form == u"U") {
        l = {136, {1, 44, 136}, kHeadMU, kStudent};
        // The third heading line names the modules of the course year; other years leave it
        // blank.
        l.headings = kHeadMU.mid(0, 2);
        // Course year 2, for example, picks entry 3 of kHeadMU, the line with modules 4 and 5. An
        // empty string is added for other years so that the heading keeps its three lines and the
        // lower rule still fits.
        l.headings << (courseYear >= 1 && courseYear <= 3 ? kHeadMU.at(1 + courseYear) : QString());
        // Cells 52 and 53 are read as packed texts, in pieces of 5 and 10 characters. For k = 2
        // the first piece is characters 6-10 of cell 52 at column 64, and the second is characters
        // 11-20 of cell 53 at column 70.
        for (int k = 1; k <= 4; ++k) {
            l.fields.append({46 + 18 * (k - 1), 5, Kind::Slice, 52, 5 * k - 4});
            l.fields.append({52 + 18 * (k - 1), 10, Kind::Slice, 53, 10 * k - 9});
        }
        l.fields += QList<Field>{{118, 5, Kind::Cell, medio::Definitive},
                                 {125, 10, Kind::Cell, medio::ExamDate}};
    }
    return l;  // any other form: no table (width 0)
}

// The attendance text must stay the last field: its width is open, and rowLine ends the line right
// behind it. That is why the bars stop at 126, just before it, and the closing mark is written by
// rowLine.
SheetLayout tertiaryLayout() {
    return {169,
            {1, 34, 40, 46, 52, 58, 65, 71, 77, 83, 90, 96, 102, 108, 119, 126},
            kHeadT,
            QList<Field>{{3, 30, Kind::Name}} +
                QList<Field>{{36, 2, Kind::Cell, terciari::Eval1},
                             {42, 2, Kind::Cell, terciari::Eval2},
                             {48, 2, Kind::Cell, terciari::Eval3},
                             {54, 2, Kind::Cell, terciari::Eval4},
                             {61, 2, Kind::Cell, terciari::Eval5},
                             {67, 2, Kind::Cell, terciari::Eval6},
                             {73, 2, Kind::Cell, terciari::Eval7},
                             {79, 2, Kind::Cell, terciari::Eval8},
                             {86, 2, Kind::Cell, terciari::Recovery1},
                             {92, 2, Kind::Cell, terciari::Recovery2},
                             {98, 2, Kind::Cell, terciari::FinalInstance},
                             {104, 2, Kind::Cell, terciari::Definitive},
                             {109, 10, Kind::Cell, terciari::ApprovalDate},
                             {120, 6, Kind::Cell, terciari::Condition},
                             {127, 0, Kind::Attendance, terciari::Attendance}}};
}

// The lines of the page frame of each level.
struct Frame {
    // The printed width used for scaling and for the closing rule. It can be wider than the table,
    // so that the forms of a level share one character size.
    int cellsPerLine;
    QList<int> rules;  // lines of the rules around the headings
    int firstHeading;  // line of the first heading line
    int firstRow;      // line of the first row
    int signatureIndent;
};

// Texts that count as a graded term although they hold no number. They are compared with their
// blanks, so " RLD " must keep its leading space.
const QStringList kGradedLabels = {u"S/CLF"_s, u" RLD "_s, u" LPF "_s, u" RPT "_s,
                                   u"EQUIV"_s, u"N/APR"_s, u"ADCUR"_s, u"F.A.T"_s};
// Final texts that classifyRow puts in no class, because there is no mark to compare with the pass
// mark.
const QStringList kNotClassified = {u"NOOPT"_s, u"EXIMI"_s, u"APROB"_s, u"EQUIV"_s, u"F.A.T"_s};
const QString kNoMark = u"--.--"_s;

// "EQUIV" is graded through its label and "6.50" through its value. A term that matches no label
// and reads as zero does not count as graded.
bool graded(const QString& termText) {
    for (const QString& label : kGradedLabels)
        if (termText.startsWith(label)) return true;
    return base::val(termText) > Decimal(0);
}

// The term average cells of forms T and C.
QList<int> termCells(const QString& form) {
    // The list also decides when a final mark may be shown or classified. For other forms it is
    // empty, so a loop over it checks nothing.
    if (form == u"T") return {medio::Period1, medio::Period2, medio::Period3};
    if (form == u"C") return {medio::Period1, medio::Period2};
    return {};
}

bool isModuleSheet(const reg::RegisterRowList& rows) {
    // all_of is true for an empty range, so without this test a grid with no rows would be laid
    // out as a module sheet.
    if (rows.isEmpty()) return false;
    // One row that does not start with "M" is enough to fall back to the layout of the form.
    return std::all_of(rows.begin(), rows.end(), [](const reg::RegisterRow& r) {
        return r.text(medio::AreaOrModule).startsWith(u'M');
    });
}

// buildGradeSheet compares this with the current period to decide whether the full counts are due.
// An unknown form gives 0, which any period reaches.
int periodsOf(const QString& form, bool moduleSheet) {
    if (moduleSheet) return 1;
    if (form == u"T") return 3;
    if (form == u"C" || form == u"E" || form == u"O") return 2;
    if (form == u"A" || form == u"R" || form == u"D" || form == u"U") return 1;
    return 0;
}

// Builds a temporary grid column so that the text comes from the same columnText the grid uses.
// The sheet thus follows the grid's own formatting instead of having a second copy of it.
QString gridText(Content content, int cell, const reg::RegisterRow& row,
                 const reg::GridContext& grid) {
    reg::GradeGridColumn c;
    c.content = content;
    c.cell = cell;
    return reg::columnText(c, row, grid);
}

// Returns the raw text of a field; cutting and padding to the column's width are left to put. Row
// cells are read directly where the sheet needs the stored text, and through gridText where it
// must match the grid.
QString fieldText(const Field& f, const reg::RegisterRow& row, const reg::GridContext& grid) {
    switch (f.kind) {
        case Kind::Document:
            return base::left(row.recordKey(), 8);
        case Kind::Name:
            // The sort letter leads the name only in student rows (by subject; tertiary rows).
            if (grid.grouping == reg::Grouping::BySubject || grid.level == u'T')
                return base::substr(row.name(), 2, 30);
            return base::left(row.name(), 30);
        case Kind::Cell:
            return gridText(Content::Cell, f.cell, row, grid);
        case Kind::Conduct:
            return gridText(Content::Conduct, f.cell, row, grid);
        case Kind::FiveChars:
            return gridText(Content::FiveChars, f.cell, row, grid);
        case Kind::December:
            return gridText(Content::DecemberExam, f.cell, row, grid);
        case Kind::Final: {
            // One open term is enough to hide the final mark: with terms 7.00, 8.00 and "--.--" in
            // form T the sheet shows "--.--", whatever the final cell holds.
            for (int c : termCells(grid.form))
                if (!graded(row.text(c))) return kNoMark;
            return row.text(medio::Final);
        }
        case Kind::ExamMark:
            // The pass mark itself counts as reached: with a pass mark of 6, a 6.00 leaves the
            // column blank and a 5.99 prints the underscores. Both texts are five characters, the
            // width of the field.
            return base::val(row.text(f.cell)) >= grid.grading.passMark ? u"     "_s : u"_____"_s;
        case Kind::Slice:
            return base::substr(row.text(f.cell), f.from, f.width);
        case Kind::Attendance:
            // The cell holds an option number, and the wording depends on the school as well as on
            // that number.
            return grading::TIPOS_DE_ASISTENCIA(grid.school, row.cell(f.cell).toInt());
    }
    return {};
}

// Writes `text` into `line` at `column` (from 1), cut or padded to `width`.
void put(QString& line, int column, const QString& text, int width) {
    // Cutting and padding to exactly `width` keeps a long text out of the next column and clears
    // whatever the line held there.
    const QString t = base::padRight(base::left(text, width), width);
    // The line must reach the end of the field before the replacement, because replacing at a
    // position beyond the end of a QString changes nothing. A column past the starting width
    // therefore lengthens the line.
    if (line.size() < column - 1 + width) line = base::padRight(line, column - 1 + width);
    line.replace(column - 1, width, t);
}

// The bars are written before the fields, so a field that covers a bar's column wins.
QString rowLine(const SheetLayout& l, const reg::RegisterRow& row, const reg::GridContext& grid) {
    QString line(l.width, u' ');
    for (int bar : l.bars) put(line, bar, u"I"_s, 1);
    for (const Field& f : l.fields) {
        const QString text = fieldText(f, row, grid);
        if (f.width > 0) {
            put(line, f.column, text, f.width);
        } else {  // free width: the text, then the column mark right after it
            // A text of 12 characters at column 127 fills 127-138, gets its mark at 139, and the
            // line is cut to 139 characters. An empty text leaves the mark at 127 itself. The cut
            // also removes the blanks left over from the layout's width.
            put(line, f.column, text, int(text.size()));
            put(line, f.column + int(text.size()), u"I"_s, 1);
            line = line.left(f.column + int(text.size()));
        }
    }
    return line;
}

// The text is cut first, so the left margin cannot become negative. An odd blank goes to the
// right: 13 characters in a width of 30 get 8 blanks before and 9 after.
QString centred(const QString& text, int width) {
    const QString t = base::left(text, width);
    const int left = (width - int(t.size())) / 2;
    return base::padRight(QString(left, u' ') + t, width);
}

}  // namespace

// Gives the first period whose closing date is today or later, or 4 when there is none. The
// closing day still belongs to its period.
int currentPeriod(const reg::Record& niveles, const QDate& today) {
    int period = 1;
    for (const char* column : {"cierre_fin_1", "cierre_fin_2", "cierre_fin_3"}) {
        const QDate end = niveles.date(QString::fromLatin1(column));
        // A missing date is passed over, but its number is still used up: if the first period
        // ended yesterday and the second has no date, a third one ending today gives 3, not 2.
        if (end.isValid() && today <= end) return period;
        ++period;
    }
    return 4;
}

// None means that the row has no outcome yet or is not judged by this form. countRows relies on it
// to look for ungraded students among those rows alone, so a new class has to be handled there
// too.
RowClass classifyRow(const reg::RegisterRow& row, const QString& form, bool noRounding,
                     Decimal passMark) {
    const QString final = row.text(medio::Final);
    if (form == u"T" || form == u"C") {
        if (!row.text(medio::RowKind).startsWith(u'N')) return RowClass::None;
        // For forms T and C, a term still showing "--.--" keeps the row out of all classes, even
        // if the final mark is already a number.
        for (int c : termCells(form))
            if (row.text(c) == kNoMark) return RowClass::None;
        if (final == kNoMark || kNotClassified.contains(final)) return RowClass::None;
        const int last = form == u"T" ? medio::Period3 : medio::Period2;
        // Both the last term and the final mark must reach the pass mark. With a pass mark of 6, a
        // last term of 5.00 fails the student even when the final mark is 7.00.
        const bool fails = base::val(row.text(last)) < passMark || base::val(final) < passMark;
        if (!fails) return RowClass::Approved;
        // March is possible only where the modality does not round. There a failing row with a
        // final mark of 4.00 still goes to December, and one with 3.50 goes to March; with
        // rounding both go to December.
        return !noRounding || base::val(final) >= Decimal(4) ? RowClass::December : RowClass::March;
    }
    if (form == u"E" || form == u"O" || form == u"R" || form == u"D") {
        // These forms are judged by the final mark alone and have no March class.
        if (final == kNoMark || kNotClassified.contains(final)) return RowClass::None;
        return base::val(final) < passMark ? RowClass::December : RowClass::Approved;
    }
    return RowClass::None;
}

// A row adds to one counter at most. Rows without a class that are not ungraded either add to
// none, so the four counts need not sum to the number of rows.
SheetCounts countRows(const reg::GridContext& grid, int period) {
    SheetCounts n;
    const bool moduleSheet = isModuleSheet(grid.rows);
    const QString& form = grid.form;
    for (const reg::RegisterRow& row : grid.rows) {
        const RowClass k = classifyRow(row, form, grid.modality.noRounding, grid.grading.passMark);
        // A row kind starting with "L" counts as approved before its marks are considered,
        // including when classifyRow gave None or a failing class.
        if (row.text(medio::RowKind).startsWith(u'L') || k == RowClass::Approved) {
            ++n.approved;
        } else if (k == RowClass::December) {
            ++n.december;
        } else if (k == RowClass::March) {
            ++n.march;
        } else {
            auto none = [&row](int cell) { return row.text(cell) == kNoMark; };
            // What counts as ungraded depends on the form. Forms T and C look at the average of
            // the current term, so in period 2 an empty first term is not counted, while a module
            // sheet and form A do not depend on the period.
            bool notGraded = false;
            if (moduleSheet)
                notGraded = none(medio::FebruaryExam);
            else if (form == u"T")
                notGraded = (period == 1 && none(medio::Period1)) ||
                            (period == 2 && none(medio::Period2)) ||
                            (period == 3 && none(medio::Period3));
            else if (form == u"C")
                notGraded =
                    (period == 1 && none(medio::Period1)) || (period == 2 && none(medio::Period2));
            else if (form == u"E" || form == u"O" || form == u"R" || form == u"D")
                notGraded = period == 2 && none(medio::Final);
            else if (form == u"A")
                notGraded = base::val(row.text(medio::Period1)) == Decimal(0);
            if (notGraded) ++n.notGraded;
        }
    }
    return n;
}

// Works on the grid and options it is given and does no printing, so the result can be dumped as
// well as drawn. The steps depend on each other: the layout and frame come first, then the pages
// with their rows, and the closing block last, on whatever page the rows ended.
GradeSheet buildGradeSheet(const reg::GridContext& grid, const GradeSheetOptions& options) {
    GradeSheet sheet;
    sheet.level = grid.level;
    const bool byStudent = grid.grouping == reg::Grouping::ByStudent;
    const bool moduleSheet = grid.level == u'M' && isModuleSheet(grid.rows);
    // The first two characters of the course key are the course year, which is needed by the
    // headings of form U.
    const int courseYear = int(base::val(base::left(grid.courseKey, 2)).toInt());

    SheetLayout layout;
    Frame frame;
    switch (grid.level.unicode()) {
        case u'P':
            layout = primaryLayout(grid.form == u"O", grid.grouping);
            frame = {92, {9, 12}, 10, 13, 5};
            sheet.tablePoints = 8;
            break;
        case u'T':
            layout = tertiaryLayout();
            // On a landscape page the table starts on line 9, clear of the title block, as at M.
            frame = {169, {9, 11}, 10, 12, 44};
            sheet.tablePoints = 7;
            sheet.landscape = true;
            break;
        default:
            // Level M, and any level other than P and T, comes here. Three heading lines on 10-12
            // put the lower rule on 13 and the first row on 14.
            layout = secondaryLayout(grid.form, moduleSheet, courseYear);
            // Forms with narrower tables still use 166 cells, so their characters are spaced like
            // those of form T; a module sheet has its own width of 108 and a smaller signature
            // indent.
            frame = {moduleSheet ? 108 : 166, {9, 13}, 10, 14, moduleSheet ? 13 : 42};
            sheet.tablePoints = 7;
            sheet.landscape = true;
            break;
    }
    sheet.cellsPerLine = frame.cellsPerLine;

    QStringList title;
    // These five lines are repeated on new pages. drawGradeSheet has a position for five title
    // lines, so a sixth would not be printed.
    title << u"Establecimiento: "_s + grid.niveles.text(u"nomabrevia"_s)
          << u"Docente: "_s + base::trim(options.teacher)
          << u"Curso  : "_s + reg::courseText(grid.courseKey)
          << (byStudent ? u"Apellido y Nombre: "_s + base::trim(grid.studentName)
                        : u"Asignatura: "_s + base::trim(grid.subjectName))
          << (grid.level == u'P'   ? u"Informe de Calificaciones"_s
              : grid.level == u'M' ? u"Informe de Calificaciones Parciales"_s
                                   : u"Instancias Evaluativas de EC/UC"_s);

    // Starts a page with title, rules and headings, and returns the line where rows may begin.
    // Callers must assign the result to `counter`, or the next line would be placed by the count
    // of the previous page.
    auto newPage = [&]() -> int {
        SheetPage page;
        page.title = title;
        if (layout.width > 0) {
            const QString rule(layout.width, u'-');
            for (int r : frame.rules) page.lines.append({r, rule});
            for (int i = 0; i < layout.headings.size(); ++i)
                page.lines.append({frame.firstHeading + i, layout.headings.at(i)});
            std::sort(page.lines.begin(), page.lines.end(),
                      [](const SheetLine& a, const SheetLine& b) { return a.line < b.line; });
        }
        sheet.pages.append(page);
        return frame.firstRow;
    };
    // Writes to the last page, so newPage has to run before the first call.
    auto add = [&](int line, const QString& text) {
        sheet.pages.last().lines.append({line, text});
    };

    // Done even when the grid has no rows, so that the title and the closing block have a page.
    int counter = newPage();
    if (layout.width > 0) {
        for (const reg::RegisterRow& row : grid.rows) {
            // Tested before writing, so a row may still use kLastSheetLine itself, and no empty
            // page is started after a last row that fits exactly.
            if (counter > kLastSheetLine) counter = newPage();
            add(counter++, rowLine(layout, row, grid));
        }
    }

    // The closing block: rule, counts, signatures and date, kept together on the last page.
    const int period = currentPeriod(grid.niveles, options.today);
    // By student the rows are subjects, so counting them as students approved or failed would make
    // no sense.
    const bool summary = grid.level == u'M' && !byStudent;
    // Form T has three periods: in period 2 just the ungraded students are counted, and from
    // period 3 on the outcomes are printed too.
    const bool fourCounts = period >= periodsOf(grid.form, moduleSheet);
    // The six lines are four counts, a blank one and the line for the exam date and book. The
    // number must follow any change to the lines added below, or the date could run off the page.
    const int summaryLines = summary ? (fourCounts ? 6 : 1) : 0;
    // The rule on the counter, the summary below it, and the date 8 lines below the line that
    // follows them: the date's line is counter + closingLines.
    const int closingLines = 1 + summaryLines + 8;
    // With the full summary closingLines is 1 + 6 + 8 = 15: the rule takes line c, the summary
    // leaves the counter at c + 7, and the date falls on c + 15. If that passes the last line, the
    // whole block moves to a new page.
    if (counter + closingLines > kLastSheetLine) counter = newPage();

    add(counter++, QString(frame.cellsPerLine, u'-'));
    if (summary) {
        const SheetCounts n = countRows(grid, period);
        const int margin = moduleSheet ? 42 : 71;
        const QString blanks(margin, u' ');
        // The label of the ungraded students, as wide as the other labels.
        const QString notGradedLabel = u"Alumnos sin Calif. : "_s;
        // Two digits with a leading zero, so 7 is printed as "07" and the numbers line up.
        auto count = [](int v) { return base::strZero(v, 2); };
        if (!fourCounts) {
            add(counter++, blanks + notGradedLabel + count(n.notGraded));
        } else {
            add(counter++, blanks + u"Alumnos Aprobados  : "_s + count(n.approved));
            add(counter++, blanks + u"Alumnos a Coloquio : "_s + count(n.december));
            add(counter++, blanks + u"Alumnos a Marzo    : "_s + count(n.march));
            add(counter++, blanks + notGradedLabel + count(n.notGraded));
            // Nothing is added for this line, but it is one of the six in summaryLines.
            ++counter;  // a blank line
            add(counter++, QString(moduleSheet ? 14 : 43, u' ') +
                               u"Fecha Coloquio: ______/______/______  -  Libro Nº: _______  -  "
                               u"Folio Nº: _______"_s);
        }
    }
    const int indent = frame.signatureIndent;
    // From here the counter stays where it is and the lines are placed by offsets from it; the
    // largest, 8, is the one included in closingLines.
    add(counter + 5, QString(indent, u' ') +
                         u"------------------------------                    "
                         u"------------------------------"_s);
    // The padding after the first caption brings the teacher's name below the second signature
    // rule. Centring it in 30 characters, the length of that rule, also cuts a longer name.
    add(counter + 6, QString(indent, u' ') +
                         u"    FIRMA y SELLO RECIBIDO                        "_s +
                         centred(base::trim(options.teacher), 30));
    add(counter + 8,
        u"Fecha de Impresión: "_s + options.printDate + u" - Hora: "_s + options.printTime);
    return sheet;
}

// Gives the content of the sheet without a printer: title lines are marked "T|" and the others
// carry their page line number, padded to three characters. Gaps in those numbers are the blank
// lines of the page.
QString dumpGradeSheet(const GradeSheet& sheet) {
    QString out;
    out += u"level %1, %2, %3 cells per line, Courier New %4\n"_s.arg(sheet.level)
               .arg(sheet.landscape ? u"landscape"_s : u"portrait"_s)
               .arg(sheet.cellsPerLine)
               .arg(sheet.tablePoints);
    for (int p = 0; p < sheet.pages.size(); ++p) {
        const SheetPage& page = sheet.pages.at(p);
        out += u"=== page %1\n"_s.arg(p + 1);
        for (const QString& t : page.title) out += u"  T|"_s + t + u'\n';
        for (const SheetLine& l : page.lines)
            out += base::padLeft(QString::number(l.line), 3) + u'|' + l.text + u'\n';
    }
    return out;
}

// Places the numbered lines on paper. The layout is already decided, so nothing here moves a line
// to another page.
void drawGradeSheet(print::Printer& prn, const GradeSheet& sheet) {
    // Set before the first page starts, since the page's height and width, read below, depend on
    // the orientation.
    prn.setOrientation(sheet.landscape ? print::Orientation::Landscape
                                       : print::Orientation::Portrait);
    const print::Font titleFont{u"Courier New"_s, 10};
    const print::Font tableFont{u"Courier New"_s, sheet.tablePoints};
    // The title lines are 0.35 cm apart, so that a line's descenders clear the capitals below.
    static const double kTitleRows[] = {1.0, 1.35, 1.7, 2.05, 2.4};
    for (const SheetPage& page : sheet.pages) {
        prn.startPage();
        // The units come from the page size, so the same line and cell numbers fit any paper. The
        // int drops the fraction, which keeps the total within the page height.
        const int unitY = prn.pageHeight() / kSheetLines;
        // One cell more than the line holds: the last character, centred on its cell's
        // column, stays inside the page.
        const int unitX = prn.pageWidth() / (sheet.cellsPerLine + 1);
        // The second condition keeps the index inside kTitleRows, which has five positions.
        for (int i = 0; i < page.title.size() && i < 5; ++i)
            prn.CmSay(kTitleRows[i], 1.0, page.title.at(i), {.font = titleFont});
        // The vertical position comes from the stored line number and not from the place in the
        // list, so lines left out by buildGradeSheet appear as blank space.
        for (const SheetLine& l : page.lines)
            print::LINEA(prn, unitY * l.line, unitX, l.text, tableFont);
        prn.endPage();
    }
}

// Prints the grid as it stands: options first, then the clock, then the sheet and its preview. The
// grid is read and not changed here.
void IMPRCALI(reg::GridContext& grid) {
    GradeSheetOptions options;
    options.today = app::FECHASIS;  // the period is that of the date before the clock is read
    options.teacher = app::OMAIN().mPROFE;
    // A refused read of the server's clock prints nothing: the error routine has spoken.
    QString time;
    // Leaving here comes before the Printer is created, so a failed read leaves no started print
    // job behind.
    if (!app::CALCULADIAYHORA(&time)) return;
    // Taken after the clock was read, unlike options.today, so the printed date and the date that
    // decides the period may differ.
    options.printDate = base::dateToText(app::FECHASIS);
    options.printTime = time;
    const GradeSheet sheet = buildGradeSheet(grid, options);
    print::Printer prn(u"Calificaciones"_s);
    drawGradeSheet(prn, sheet);
    print::RPREVIEW(prn.end());
}

}  // namespace reports
