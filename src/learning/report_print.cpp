/*
 * Draws a student's report in one of three layouts: A on A4, B on Legal paper, C as a landscape
 * report card. drawReport asks printLayout for the choice and runs one layout function, which sets
 * the paper and handles the pages. A and B share a path: drawHead gives the first free row,
 * drawTable moves it down through the subjects, and letters and signatures follow from there, so
 * each step depends on the row reached before it. Positions are centimetres, row before column.
 * Separate text functions format names, marks and sums without a printer.
 */
#include "learning/report_print.h"

#include "base/text.h"
#include "platform/print/print.h"

#include <algorithm>
#include <cmath>

namespace learning {

using base::Decimal;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fonts of layouts A and C, and of layout B (the smaller Legal booklet).
struct Fonts {
    print::Font f1, f2, f3, f4, f5, f6, f7;
};
const Fonts kFontsA{{u"Calibri"_s, 10},
                    {u"Calibri"_s, 9, false, true},
                    {u"Monotype Corsiva"_s, 19, true},
                    {u"Calibri"_s, 11},
                    {u"Calibri"_s, 12, true},
                    {u"Britannic Bold"_s, 15},
                    {u"Calibri"_s, 8, false, true}};
const Fonts kFontsB{{u"Calibri"_s, 9},
                    {u"Calibri"_s, 8.5, true, true},
                    {u"Monotype Corsiva"_s, 16, true},
                    {u"Calibri"_s, 8},
                    {u"Calibri"_s, 10, true},
                    {u"Britannic Bold"_s, 15},
                    {u"Calibri"_s, 8, false, true}};
const print::Pen& kPen = print::kRulePen;
const print::Pen kFooterPen{1};
// The headings of the report card's one-centimetre cells ("1º bim", "Total").
const print::Font kCellFont{u"Calibri"_s, 9};
// Ends report card observations that were cut to fit. The tables of layouts A and B pass no mark,
// as their text goes on over the page.
const QString kCutMark = u" (...)"_s;
const QString kCrLf = u"\r\n"_s;

// The last row a text line of a table may take: layout A (A4, above the footer) and B (Legal).
constexpr double kBottomA = 27.6;
constexpr double kBottomB = 34.4;

const QStringList kDirectorSchools = {u"0008"_s, u"0061"_s, u"0062"_s, u"0063"_s};
// Needed besides schoolLetters(): school 0053 has an entry there too, but with a head text and no
// closing letter.
const QStringList kClosingLetterSchools = {u"0065"_s, u"0067"_s};

// The fixed texts some schools print: the letter of school 0053 under its name, and the closing
// letters of schools 0065 and 0067 to their primary students (the student's
// name goes before them).
struct SchoolLetters {
    QString school;
    QString head;     // under the school's name (layout A)
    QString team;     // the management team
    QString place;    // place and date of the stage report's letter
    QString yearEnd;  // place and date of the booklet's letter
};
const QList<SchoolLetters>& schoolLetters() {
    // Static, so the pointers that lettersOf hands out stay valid after the call.
    static const QList<SchoolLetters> letters = {
        {u"0053"_s,
         u"\"Enseñar es sembrar: lo que hoy se cuida, mañana da fruto.\" (Refrán popular)\r\n\r\nAgradecemos a las familias el acompañamiento durante el período de aislamiento social preventivo; a nuestros estudiantes, ¡sigan adelante!\r\nEquipo Directivo - Instituto Secundario General Paz"_s,
         {},
         {},
         {}},
        {u"0065"_s,
         {},
         u"Lic. Marta Giménez (Directora), Prof. Raúl Ortiz (Vicedirector)"_s,
         u"Villa María, julio de 2020."_s,
         u"Villa María, diciembre de 2020."_s},
        {u"0067"_s,
         {},
         u"Prof. Silvia Herrera (Directora), Prof. Ana Quiroga (Secretaria)"_s,
         u"Villa Nueva, julio de 2020."_s,
         u"Villa Nueva, diciembre de 2020."_s},
    };
    return letters;
}
const SchoolLetters* lettersOf(const QString& school) {
    for (const SchoolLetters& l : schoolLetters())
        if (l.school == school) return &l;
    // Null for a school without texts of its own; callers test it before use.
    return nullptr;
}

// Printed by drawHead for level P in layouts A and B. Its length moves the table down, as the
// table's heading starts below the place where this text ends.
const QString kFamilyLetter =
    u"Estimada familia:\r\n\r\nEn el mes de marzo la provincia de Córdoba adhiere a la suspensión de clases a través de la Resolución 159/2020 acorde al Decreto presidencial 260/2020 por el cual se dio inicio a la etapa de aislamiento social preventivo y obligatorio que involucró al Sistema Educativo en su totalidad, y que requirió organizar y garantizar la continuidad de la Propuesta Pedagógica de modo no presencial, priorizando el derecho a la educación de los estudiantes de todos los niveles.\r\nDesde nuestra institución, considerando las posibilidades y recursos, diseñamos las estrategias necesarias para poder, en acuerdo con las familias, sostener el vínculo pedagógico y el acompañamiento del proceso de aprendizaje.\r\nHoy cerramos una etapa compartiendo una síntesis de las evidencias de aprendizaje recibidas.\r\nAgradecemos la disposición y esfuerzos realizados para que los niños continuaran su proceso de aprendizaje."_s;

// The caller passes the name ready to print: layout A puts the surnames first, layout B the first
// names. yearEnd picks the booklet's place and date.
QString closingLetter(const SchoolLetters& l, const QString& name, bool yearEnd) {
    return name + kCrLf +
           u"Te felicitamos por el esfuerzo de seguir aprendiendo a la distancia y te deseamos unas felices vacaciones."_s +
           kCrLf + u"Equipo Directivo: "_s + l.team + kCrLf + (yearEnd ? l.yearEnd : l.place);
}

// A text, left-aligned or centred on its column; with a width (centimetres) it is cut to the
// width, so that a long name stops short of the next text or line.
void say(print::Printer& prn, double row, double col, const QString& text, const print::Font& f,
         double width = 0) {
    prn.CmSay(row, col, text, {.font = f, .width = width, .pad = print::Pad::Left});
}
void centred(print::Printer& prn, double row, double col, const QString& text, const print::Font& f,
             double width = 0) {
    prn.CmSay(row, col, text, {.font = f, .width = width, .pad = print::Pad::Center});
}
// 2.54 cm make an inch, which is kDpi units: 1.27 cm gives half of kDpi, rounded to the nearest
// unit.
int cmToUnits(double cm) {
    return int(std::lround(cm / 2.54 * print::kDpi));
}
// A null image prints nothing, so a missing logo or signature needs no test at the call.
void picture(print::Printer& prn, double row, double col, const QImage& img, double w, double h) {
    if (!img.isNull())
        prn.SayBitmap(prn.cmToRow(row), prn.cmToCol(col), img, cmToUnits(w), cmToUnits(h));
}

// The longest beginning of `text` (whole words) that, with `mark` after it, has its last line
// on or above `bottom`; the whole text when it fits, empty when not even one word does.
QString fitText(const print::Printer& like, const QString& text, double row, double col,
                double width, const print::Font& font, double step, double bottom,
                const QString& mark) {
    // Three outcomes: below zero the whole text fits and gets no mark, zero means that not one
    // word fits, and a positive number is how many words to keep.
    const int words = print::fittingWords(like, text, row, col, width, font, step, bottom, mark);
    if (words < 0) return text;
    // Splitting and joining on the same single space keeps double spaces and line breaks, so
    // without a mark the result is an exact beginning of text. drawTable relies on this when it
    // skips part.size() characters.
    return words == 0 ? QString() : text.split(u' ').mid(0, words).join(u' ') + mark;
}

QString studentName(const PrintStudent& s) {
    return base::trim(s.firstNames) + u' ' + base::trim(s.surnames);
}

// The table of layouts A and B: geometry of one layout.
struct Table {
    // Filled by position in drawLayoutA and drawLayoutB, so a new field or another order here must
    // be followed in both lists.
    double left, split, right;  // the outer columns and the column between name and text
    double textCol, textWidth, step;
    double secondLineGap;  // the second name line below the first
    double singleGap, multiGap, rowGap;
    double breakAfter, bottom;  // a new page when a row ends below; the last text line
    // newLine is 0.2 above newTop in both layouts (0.7 and 0.9, 0.5 and 0.7), which is where
    // closeCell starts the vertical lines of a continued cell.
    double newTop, newLine;     // the continuation's row and its top line
};

// The rows of layouts A and B, each row's text word-wrapped into its cell; a text longer than
// the rest of the page goes on in the same cell on the next page. Returns the row reached.
double drawTable(print::Printer& prn, const Fonts& f, const Table& tb, const QList<PrintRow>& rows,
                 const std::function<QString(const PrintRow&)>& textOf, double r) {
    // t marks the top of the open cell while r moves down through its text. closeCell needs both
    // to draw the vertical lines, and a new cell or page sets them equal again.
    double t = r;
    auto closeCell = [&] {
        XLINEA(prn, r, tb.left, r, tb.right, kPen);
        for (const double c : {tb.left, tb.split, tb.right}) XLINEA(prn, t - 0.2, c, r, c, kPen);
    };
    auto newPage = [&] {
        prn.startPage();
        r = t = tb.newTop;
        XLINEA(prn, tb.newLine, tb.left, tb.newLine, tb.right, kPen);
    };
    for (const PrintRow& row : rows) {
        // Layout A has 7 - 1 - 0.22 = 5.78 cm for the name, layout B 5 - 1 - 0.22 = 3.78 cm.
        const double nameWidth = tb.split - tb.left - 0.22;  // up to the column's line
        say(prn, r, tb.left + 0.2, row.name, f.f4, nameWidth);
        if (!row.secondLine.isEmpty())
            say(prn, r + tb.secondLineGap, tb.left + 0.2, row.secondLine, f.f4, nameWidth);
        // Trailing line breaks stay: a text that ends in an empty line prints it.
        QString text = print::Printer::trimmed(textOf(row));
        for (;;) {
            const double start = r;
            // Measured before anything is printed: text whose last line stands on or above bottom
            // is printed whole and finishes the row.
            if (print::memoEnd(prn, text, r, tb.textCol, tb.textWidth, f.f2, tb.step) <=
                tb.bottom) {
                print::IMP_MEMOW(text, prn, r, tb.textCol, tb.textWidth, f.f2, tb.step);
                // An unmoved r means a single line, which takes the larger singleGap so that a
                // second name line still has room: in layout A the row grows by 1 cm and the
                // second line stands 0.45 cm down.
                r += r == start ? tb.singleGap : tb.multiGap;
                break;
            }
            // Takes as many words as still fit; the rest stays in text and is tried again on the
            // next page. When no word fits, the cell is closed here and the whole text moves over.
            const QString part = fitText(prn, text, r, tb.textCol, tb.textWidth, f.f2, tb.step,
                                         tb.bottom, QString());
            if (!part.isEmpty()) {
                print::IMP_MEMOW(part, prn, r, tb.textCol, tb.textWidth, f.f2, tb.step);
                text = print::Printer::trimmed(text.mid(part.size()));
            }
            r += tb.multiGap;
            closeCell();
            newPage();
            // When no word fits even from the top of a page, another page would not help and the
            // loop would never end, so the text is printed past the limit. Comparing with == is
            // exact, as newPage copies newTop into r.
            if (part.isEmpty() && start == tb.newTop) {  // a single word taller than a page
                print::IMP_MEMOW(text, prn, r, tb.textCol, tb.textWidth, f.f2, tb.step);
                r += tb.multiGap;
                break;
            }
        }
        closeCell();
        r += tb.rowGap;
        t = r;
        // A row started this low would have little space, so the next one gets a new page. The
        // test also runs after the last row, and the caller may then get newTop back.
        if (r > tb.breakAfter) {
            prn.endPage();
            newPage();
        }
    }
    return r;
}

// The signature block of layouts A and B at the row reached.
void signatureBlock(print::Printer& prn, const Fonts& f, const PrintedReport& rep, double r,
                    bool layoutA) {
    const QString dots = u"............................................"_s;
    const QString parent = u"Firma del Padre, Madre o Tutor"_s;
    const QString director = base::trim(rep.director);
    // These schools print the director's name and "Director" on the left whatever the level, and
    // return before the general rules below.
    if (kDirectorSchools.contains(rep.school)) {
        centred(prn, r - 0.5, 4, director, f.f1);
        centred(prn, r, 4, dots, f.f1);
        centred(prn, r, 15, dots, f.f1);
        centred(prn, r + 0.5, 4, u"Director"_s, f.f1);
        centred(prn, r + 0.5, 15, parent, f.f1);
        return;
    }
    // At the other schools the name is printed for level M alone, and only if there is one.
    if (rep.level == u'M' && !director.isEmpty()) centred(prn, r - 0.25, 4, director, f.f1);
    centred(prn, r, 4, dots, f.f1);
    centred(prn, r, 15, dots, f.f1);
    QString left = rep.level == u'P' ? u"Firma de la Maestra"_s : u"Firma del Director/a"_s;
    QString right = parent;
    // In layout A, school 0085 has the parent on the left and the school's signature on the right.
    if (layoutA && rep.school == u"0085") std::swap(left, right);
    centred(prn, r + 0.5, 4, left, f.f1);
    centred(prn, r + 0.5, 15, right, f.f1);
}

// The head of layouts A and B; returns the current row.
double drawHead(print::Printer& prn, const Fonts& f, const PrintedReport& rep) {
    const bool s0053 = rep.school == u"0053", s0085 = rep.school == u"0085";
    if (rep.level == u'P' && !rep.privateSchool) picture(prn, 0.5, 5, rep.logo, 11, 1.1);
    // Calls SayBitmap directly because this size is given in device units, while picture() takes
    // centimetres.
    if (!rep.levelPicture.isNull())
        prn.SayBitmap(prn.cmToRow(0.2), prn.cmToCol(1.5), rep.levelPicture, 350, 450);
    // School 0053 moves its name and address up by 1 cm to leave room for its head text from row 3
    // and the title at 4.5.
    centred(prn, s0053 ? 1.1 : 2.1, 10.5, base::trim(rep.schoolName), f.f6, 19);
    centred(prn, s0053 ? 1.8 : 2.8, 10.5, base::trim(rep.schoolAddress), f.f5, 19);
    if (s0085) {
        centred(prn, 3.6, 10.5, u"Informe de Progreso"_s, f.f3);
    } else if (s0053) {
        // A row of its own: IMP_MEMOW moves the row it is given, and the lines below have fixed
        // places.
        double lr = 3;
        if (const SchoolLetters* l = lettersOf(rep.school))
            print::IMP_MEMOW(l->head, prn, lr, 1, 19, f.f7, 0.3);
        centred(prn, 4.5, 10.5, u"Informe de Evidencias de Aprendizaje"_s, f.f3);
    } else {
        // Level M with technical set comes first and wins even in a private school; after that the
        // private flag decides.
        const QString title =
            rep.level == u'M' && rep.technical ? u"Informe de Evidencias de Aprendizaje"_s
            : !rep.privateSchool               ? u"Síntesis de Evidencias de Aprendizajes"_s
                                               : u"Comunicación de los Procesos de Aprendizajes"_s;
        centred(prn, 3.9, 10.5, title, f.f3);
    }
    const PrintStudent& s = rep.student;
    say(prn, 5.5, 1.1, s.sex == u"F" ? u"Alumna:"_s : u"Alumno:"_s, f.f4);
    // 10.2 cm wide, ending 0.2 cm before the document's label at column 13.
    say(prn, 5.5, 2.6, studentName(s), f.f5, 13 - 2.6 - 0.2);
    say(prn, 5.5, 13, u"Tipo y Nº Documento:"_s, f.f4);
    say(prn, 5.5, 16.7, printedDocument(s), f.f5);
    say(prn, 6, 1.1, rep.level == u'P' ? u"Grado: "_s : u"Curso: "_s, f.f4);
    // Schools other than 0085 pass a null string, which printedCourse tells apart from an empty
    // modality.
    say(prn, 6, 2.6, printedCourse(s.courseKey, s0085 ? rep.modality : QString()), f.f5,
        13 - 2.6 - 0.2);
    say(prn, 6, 13, u"Ciclo Lectivo:"_s, f.f4);
    say(prn, 6, 16.7, u"%1"_s.arg(rep.year, 4, 10, QLatin1Char('0')), f.f5);
    // The lines above have fixed rows; from here on the row depends on the text. Levels other than
    // P return 6.5 as it is.
    double r = 6.5;
    if (rep.level == u'P') {
        r += 0.2;
        print::IMP_MEMOW(kFamilyLetter, prn, r, 1, 19, f.f7, 0.3);
        r += 0.4;
    }
    return r;
}

void drawLayoutA(print::Printer& prn, const PrintedReport& rep) {
    const Fonts& f = kFontsA;
    prn.setPaper(print::Paper::A4);
    prn.setOrientation(print::Orientation::Portrait);
    prn.startPage();
    double r = drawHead(prn, f, rep);
    const bool s0085 = rep.school == u"0085";
    centred(prn, r, 10.5, u"Período Marzo-Junio 2020"_s, f.f5);
    r += 0.6;
    XBOX(prn, r - 0.1, 1, r + 0.6, 7, kPen);
    centred(prn, r, 4, s0085 ? u"Unidad Curricular"_s : u"Espacio Curricular"_s, f.f4);
    XBOX(prn, r - 0.1, 7, r + 0.6, 20, kPen);
    centred(prn, r, 13.5,
            (rep.level == u'M' && rep.technical) || rep.privateSchool
                ? u"Síntesis de Evidencias de Aprendizajes"_s
                : u"Valoración Pedagógica"_s,
            f.f4);
    r += 0.6;
    // In order: columns 1, 7 and 20, text from 7.2 and 12 wide, line step 0.45, then the gaps, the
    // page limits and the continuation rows. School 0085 breaks after 25 instead of 27.
    const Table tb{1,        7,   20, 7.2, 12, 0.45, 0.45, 1, 0.55, 0.2, s0085 ? 25.0 : 27.0,
                   kBottomA, 0.9, 0.7};
    // Layout A prints the first of each row's texts; the booklet joins several through
    // bookletText.
    r = drawTable(
        prn, f, tb, printableRows(rep.rows, rep.studentSubjects),
        [](const PrintRow& row) { return row.texts[0]; }, r);
    // Keeps the letter, signatures and footer together: past row 20 they move to a new page,
    // starting from row 5.
    if (r > 20) {
        prn.startPage();
        r = 5;
    }
    const SchoolLetters* letters = lettersOf(rep.school);
    if (rep.level == u'P' && letters && kClosingLetterSchools.contains(rep.school)) {
        r += 1;
        print::IMP_MEMOW(closingLetter(*letters,
                                       base::trim(rep.student.surnames) + u' ' +
                                           base::trim(rep.student.firstNames),
                                       false),
                         prn, r, 1, 19, f.f2, 0.3);
    }
    // Drawn from r to r + 2.6, so the image reaches over the dotted line that signatureBlock puts
    // at r + 2.
    if (rep.level == u'M' && !kDirectorSchools.contains(rep.school))
        picture(prn, r, 2, rep.signature, 3.8, 2.6);
    r += 2;
    signatureBlock(prn, f, rep, r, true);
    PIE_PAGINA(prn, {}, 0, 143, rep.schoolName, rep.printedOn, rep.printedAt);
    prn.endPage();
}

void drawLayoutB(print::Printer& prn, const PrintedReport& rep) {
    const Fonts& f = kFontsB;
    prn.setPaper(print::Paper::Legal);
    prn.setOrientation(print::Orientation::Portrait);
    prn.startPage();
    double r = drawHead(prn, f, rep);
    XBOX(prn, r, 1, r + 0.7, 5, kPen);
    centred(prn, r + 0.2, 3,
            rep.school == u"0085" ? u"Unidad Curricular"_s : u"Espacio Curricular"_s, f.f4);
    XBOX(prn, r, 5, r + 0.7, 21, kPen);
    centred(prn, r + 0.2, 13, u"Informe"_s, f.f4);
    r += 0.9;
    const Table tb{1, 5, 21, 5.2, 15.5, 0.35, 0.35, 0.8, 0.35, 0.1, 30, kBottomB, 0.7, 0.5};
    const QString school = rep.school;
    r = drawTable(
        prn, f, tb, printableRows(rep.rows, rep.studentSubjects),
        [&school](const PrintRow& row) { return bookletText(row, school); }, r);
    const SchoolLetters* letters = lettersOf(rep.school);
    if (rep.level == u'P' && letters && kClosingLetterSchools.contains(rep.school)) {
        const QString letter = closingLetter(
            *letters, base::trim(rep.student.firstNames) + u' ' + base::trim(rep.student.surnames),
            true);
        // The letter must end at 31.2 or higher to leave 3.2 cm under it; otherwise it starts on a
        // new page at 0.7.
        if (print::memoEnd(prn, letter, r, 1, 19, f.f4, 0.3) + 3.2 > kBottomB) {
            prn.startPage();
            r = 0.7;
        }
        print::IMP_MEMOW(letter, prn, r, 1, 19, f.f4, 0.3);
        r += 0.5;
    }
    // The signature labels stand 2.5 cm below r, and 2.8 cm are asked for. At r = 31.7 the sum is
    // 34.5, past 34.4, and a new page starts.
    if (r + 2.8 > kBottomB) {  // the signatures stay on the page
        prn.startPage();
        r = 0.7;
    }
    // r is now the dotted line's row, so the picture goes back by the same 2 cm to end just below
    // that line.
    r += 2;
    picture(prn, r - 2, 2, rep.signature, 3.8, 2.6);
    signatureBlock(prn, f, rep, r, false);
    prn.endPage();
}

// The marks and absence tables of the report card for up to `subjects.size()` grade rows, the
// marks table from row 1 and the absence table from `absTop`.
void cardTables(print::Printer& prn, const QList<CardSubject>& subjects,
                const QHash<QString, CardAbsenceSums>& sums, double absTop) {
    const Fonts& f = kFontsA;
    const int n = int(subjects.size());
    // The lines at columns 8 and 12 run for at least two rows even with one subject: n = 1 gives
    // marksEnd 4.5 and rowsEnd 3.5.
    const double marksEnd = 2.5 + std::max(n, 2), rowsEnd = 2.5 + n;
    XBOX(prn, 1, 1.4, 2.5, 14, kPen);
    // With no subject one empty row is still drawn, here and in the absence table.
    for (int i = 0; i < std::max(n, 1); ++i) XBOX(prn, 2.5 + i, 1.4, 3.5 + i, 14, kPen);
    XLINEA(prn, 1, 8, marksEnd, 8, kPen);
    XLINEA(prn, 1, 12, marksEnd, 12, kPen);
    XLINEA(prn, 1.75, 8, 1.75, 12, kPen);
    for (const double c : {9.0, 10.0, 11.0}) XLINEA(prn, 1.75, c, std::max(rowsEnd, 3.5), c, kPen);
    centred(prn, 1.6, 4.7, u"Asignaturas"_s, f.f4);
    centred(prn, 1.2, 10, u"Calificaciones"_s, f.f4);
    const QStringList bims = {u"1º bim"_s, u"2º bim"_s, u"3º bim"_s, u"4º bim"_s};
    for (int b = 0; b < 4; ++b) centred(prn, 2, 8.5 + b, bims[b], kCellFont);
    centred(prn, 1.5, 13, u"Promedio"_s, f.f4);
    centred(prn, 1.8, 13, u"Bimestres"_s, f.f4);
    for (int i = 0; i < n; ++i) {
        const CardSubject& s = subjects[i];
        const double row = 2.85 + i;
        say(prn, row, 1.6, base::trim(s.name), f.f4, 8 - 1.6 - 0.2);
        for (int b = 0; b < 4; ++b) say(prn, row, 8.3 + b, cardMarkText(s.marks[b]), f.f4);
        say(prn, row, 12.8, cardFinalText(s.final), f.f4);
    }

    const double a = absTop, absEnd = a + 1.5 + std::max(n, 2), absRows = a + 1.5 + std::max(n, 1);
    XBOX(prn, a, 1.4, a + 1.5, 14, kPen);
    for (int i = 0; i < std::max(n, 1); ++i) XBOX(prn, a + 1.5 + i, 1.4, a + 2.5 + i, 14, kPen);
    XLINEA(prn, a, 8, absEnd, 8, kPen);
    XLINEA(prn, a + 0.75, 8, a + 0.75, 14, kPen);
    XLINEA(prn, a + 1.5, 7, absRows, 7, kPen);
    for (const double c : {9.0, 10.0, 11.0, 12.0, 13.0}) XLINEA(prn, a + 0.75, c, absRows, c, kPen);
    // Splits each subject's row into halves, from column 7 on, for the justified and unjustified
    // lines.
    for (int i = 0; i < std::max(n, 1); ++i) XLINEA(prn, a + 2 + i, 7, a + 2 + i, 14, kPen);
    centred(prn, a + 0.6, 4.7, u"Asignaturas"_s, f.f4);
    centred(prn, a + 0.2, 11, u"Inasistencias"_s, f.f4);
    const struct {
        double col;
        QString text;
    } heads[] = {{8.5, u"1º bim"_s},  {9.5, u"2º bim"_s},  {10.5, u"Total"_s},
                 {11.5, u"3º bim"_s}, {12.5, u"4º bim"_s}, {13.5, u"Total"_s}};
    for (const auto& h : heads) centred(prn, a + 1, h.col, h.text, kCellFont);
    for (int i = 0; i < n; ++i) {
        const CardSubject& s = subjects[i];
        const CardAbsenceSums sum = sums.value(s.code);
        const double row = a + 1.85 + i;
        say(prn, row, 1.6, base::trim(s.name), f.f4, 7 - 1.6 - 0.2);
        centred(prn, row - 0.25, 7.5, u"Jus"_s, f.f4);
        // The unjustified line sits a little higher than the justified one's mirror, so that the
        // "j" of "Inj" stays above the row's lower line.
        const double unjustifiedRow = row + 0.17;
        centred(prn, unjustifiedRow, 7.5, u"Inj"_s, f.f4);
        // v is a reference into sum, which lives through both loops, so the sums are not copied.
        const struct {
            const std::array<Decimal, 4>& v;
            double row;
        } lines[] = {{sum.justified, row - 0.25}, {sum.unjustified, unjustifiedRow}};
        for (const auto& l : lines) {
            // The bimesters skip columns 10.5 and 13.5, where the totals of each half stand: 1.5
            // and 2 in the first two give 3.50 at 10.5.
            const double cols[] = {8.5, 9.5, 11.5, 12.5};
            for (int b = 0; b < 4; ++b) centred(prn, l.row, cols[b], cardAbsenceText(l.v[b]), f.f4);
            centred(prn, l.row, 10.5, cardAbsenceText(l.v[0] + l.v[1]), f.f4);
            centred(prn, l.row, 13.5, cardAbsenceText(l.v[2] + l.v[3]), f.f4);
        }
    }
}

// The report card holds two subjects; the others go on in tables of seven on further pages.
constexpr int kCardFirst = 2;
// Seven subjects set absTop to 10 and end the absence table at 18.5, on a landscape A4 page 21 cm
// high; each further subject would add 2 cm.
constexpr int kCardMore = 7;

void drawLayoutC(print::Printer& prn, const PrintedReport& rep) {
    const Fonts& f = kFontsA;
    prn.setPaper(print::Paper::A4);
    prn.setOrientation(print::Orientation::Landscape);
    prn.startPage();
    const QHash<QString, CardAbsenceSums> sums =
        cardAbsenceSums(rep.cardSubjects, rep.absences, rep.bimesterEnds);
    const QList<CardSubject>& subjects = rep.cardSubjects;
    cardTables(prn, subjects.mid(0, kCardFirst), sums, 5);
    const QString dots = u"......................................"_s;
    centred(prn, 11, 4.5, dots, f.f1);
    centred(prn, 11, 10.5, dots, f.f1);
    centred(prn, 11.4, 4.5, u"Firma del Docente"_s, f.f1);
    centred(prn, 11.4, 10.5, u"Firma Autoridad Competente"_s, f.f1);
    const QStringList exams = {u"Examen Final Diciembre"_s, u"Examen Final Marzo"_s,
                               u"Calificación Definitiva"_s};
    auto examColumn = [&](const CardSubject& s, double left, double right, double textCol) {
        for (int k = 0; k < 3; ++k) {
            // The boxes start at 12.8, 15.3 and 17.8 and are 2.2 high, so the last ends at 20,
            // level with the observations box.
            const double top = 12.8 + 2.5 * k;
            XBOX(prn, top, left, top + 2.2, right, kPen);
            say(prn, top + 0.6, textCol, exams[k], f.f5);
            say(prn, top + 1.3, textCol, base::trim(s.name) + u": ................"_s, f.f5,
                right - textCol - 0.2);
        }
    };
    // A single subject gets one box column in the middle, two get a column each. Later subjects
    // have no exam boxes, and an empty list draws none.
    if (subjects.size() == 1) {
        examColumn(subjects[0], 4.4, 11.5, 4.6);
    } else if (subjects.size() > 1) {
        examColumn(subjects[0], 1.4, 7.5, 1.6);
        examColumn(subjects[1], 7.9, 14, 8.1);
    }
    if (!rep.rows.isEmpty()) {
        XBOX(prn, 1, 15.9, 20, 28.1, kPen);
        const QString obs = cardObservations(rep.rows);
        double r = 2;
        // Observations do not run on to another page: they are cut so that the last line, with the
        // mark, stands at 19.5 or higher, inside the box that ends at 20.
        print::IMP_MEMOW(fitText(prn, obs, r, 16.5, 11, f.f2, 0.35, 19.5, kCutMark), prn, r, 16.5,
                         11, f.f2, 0.35);
    }
    prn.endPage();
    // Ten subjects give three pages: two on the first, then those with index 2 to 8, then index 9
    // alone.
    for (int from = kCardFirst; from < subjects.size(); from += kCardMore) {
        prn.startPage();
        const QList<CardSubject> part = subjects.mid(from, kCardMore);
        // Places the absence table 0.5 cm below the marks table: seven subjects end the marks at
        // 9.5 and set absTop to 10, one subject gives 4.5 and 5.
        cardTables(prn, part, sums, 3 + std::max(int(part.size()), 2));
        prn.endPage();
    }
}

}  // namespace

bool isReportCardSchool(const QString& school) {
    return school == u"0087";
}

// The report card goes before the requested kind: at such a school, a level M course with "M" as
// the tenth character of its key gets C even when a booklet was asked for.
PrintLayout printLayout(const PrintedReport& r) {
    if (isReportCardSchool(r.school) && r.level == u'M' &&
        base::substr(r.student.courseKey, 10, 1) == u"M")
        return PrintLayout::C;
    return r.kind == PrintKind::Booklet ? PrintLayout::B : PrintLayout::A;
}

// Compares keys as they are, without trimming, and keeps the order of rows. The area rows G1 and
// G2 stay whatever the student's subjects are.
QList<PrintRow> printableRows(const QList<PrintRow>& rows, const QStringList& studentSubjects) {
    QList<PrintRow> out;
    for (const PrintRow& r : rows)
        if (r.key == u"G1" || r.key == u"G2" || studentSubjects.contains(r.key)) out << r;
    return out;
}

// The main code wins unless it is blank. Type "DNI" and code "12345678" give "DNI - 12.345.678",
// as base::substr counts from 1.
QString printedDocument(const PrintStudent& s) {
    const QString code = base::trim(s.mainCode).isEmpty() ? s.code : s.mainCode;
    return s.docType + u" - "_s + base::substr(code, 1, 2) + u'.' + base::substr(code, 3, 3) +
           u'.' + base::substr(code, 6, 3);
}

// Key "03A M" gives "03 'A'- MAÑANA"; a fifth character other than M gives TARDE. A modality that
// is empty but not null still adds the dash.
QString printedCourse(const QString& courseKey, const QString& modality) {
    QString out = base::trim(base::substr(courseKey, 1, 2)) + u" '"_s +
                  base::trim(base::substr(courseKey, 3, 2)) + u"'- "_s +
                  (base::substr(courseKey, 5, 1) == u"M" ? u"MAÑANA"_s : u"TARDE"_s);
    if (!modality.isNull()) out += u" - "_s + base::trim(modality);
    return out;
}

QString bookletText(const PrintRow& row, const QString& school) {
    const QStringList labels = {u"1º Etapa: "_s, u"2º Etapa: "_s, u"3º Etapa: "_s,
                                u"Valoración Final: "_s};
    // Each stage's part is followed by an empty line, the final valuation by nothing.
    QString out;
    // School 0013 starts at index 2, with the third stage and the final valuation. Empty texts are
    // skipped together with their label.
    for (int i = school == u"0013" ? 2 : 0; i < kTexts; ++i) {
        const QString t = base::trim(row.texts[i]);
        if (!t.isEmpty()) out += labels[i] + t + (i + 1 < kTexts ? kCrLf + kCrLf : QString());
    }
    return out;
}

// The same four texts get bimester labels here, so the fourth counts as a bimester and not as a
// final valuation. A subject without texts is left out with its name, while the heading is
// returned even for no rows.
QString cardObservations(const QList<PrintRow>& rows) {
    const QStringList labels = {u"1º Bimestre: "_s, u"2º Bimestre: "_s, u"3º Bimestre: "_s,
                                u"4º Bimestre: "_s};
    QString out = u"Observaciones:"_s + kCrLf + kCrLf;
    for (const PrintRow& r : rows) {
        QString part;
        for (int i = 0; i < kTexts; ++i) {
            const QString t = base::trim(r.texts[i]);
            if (!t.isEmpty()) part += labels[i] + t + kCrLf + kCrLf;
        }
        if (!part.isEmpty()) out += base::trim(r.name) + kCrLf + part;
    }
    return out;
}

QHash<QString, CardAbsenceSums> cardAbsenceSums(const QList<CardSubject>& subjects,
                                                const QList<CardAbsence>& absences,
                                                const std::array<QDate, 4>& ends) {
    QHash<QString, CardAbsenceSums> out;
    // Gives each subject an entry first, so that the search below finds where to add and drops
    // absences of other subjects.
    for (const CardSubject& s : subjects) out.insert(s.code, {});
    for (const CardAbsence& a : absences) {
        auto it = out.find(a.subject);
        if (it == out.end() || !a.date.isValid()) continue;
        // The first end on or after the date takes the absence, and the break stops later
        // bimesters from counting it again; this needs the ends in ascending order. An invalid end
        // is passed over, and a date after the last end counts nowhere.
        for (size_t b = 0; b < 4; ++b) {
            if (ends[b].isValid() && a.date <= ends[b]) {
                (a.justified ? it->justified : it->unjustified)[b] += a.amount;
                break;
            }
        }
    }
    return out;
}

QString cardMarkText(Decimal stored) {
    // Marks are stored tenfold: 75 prints as "7.5". Zero or less counts as no mark and shows
    // dashes.
    if (stored <= Decimal(0)) return u"-.-"_s;
    QString mark = (stored / Decimal(10)).toString(1);
    // A whole mark of two digits (10) prints without its decimal, as the cell holds three.
    if (mark.size() > 3 && mark.endsWith(u".0"_s)) mark.chop(2);
    return base::padLeft(mark, 3);
}
QString cardFinalText(Decimal stored) {
    // Two decimals here: 75 gives "7.50", and 100 goes from "10.00" to "10", padded to four
    // characters.
    if (stored <= Decimal(0)) return u"--.-"_s;
    QString mark = (stored / Decimal(10)).toString(2);
    // A whole mark of two digits (10) prints without its decimals, as the cell holds four.
    if (mark.size() > 4 && mark.endsWith(u".00"_s)) mark.chop(3);
    return base::padLeft(mark, 4);
}
QString cardAbsenceText(Decimal n) {
    // Not scaled like the marks: 1.5 prints as "1.50" with a leading space to make five
    // characters.
    if (n <= Decimal(0)) return u"--.--"_s;
    return base::padLeft(n.toString(2), 5);
}

void PIE_PAGINA(print::Printer& prn, const FooterPlace& place, int page, int form,
                const QString& schoolName, const QDate& date, const QTime& time) {
    // The line runs just above the school's name, clear of its capitals' accents.
    XLINEA(prn, place.row - 0.05, 1, place.row - 0.05, place.lineEnd + 1.4, kFooterPen);
    centred(prn, place.row, place.centre, base::trim(schoolName), {u"Candara"_s, 10});
    QString text = u"Impreso el "_s + date.toString(u"dd-MM-yyyy"_s) + u" - Hora "_s +
                   time.toString(u"hh:mm:ss"_s) + u" (Frm-"_s +
                   u"%1"_s.arg(form, 4, 10, QLatin1Char('0')) + u")"_s;
    // Page 3 puts "Página Nº 3 - " before the print date; page 0 means no number, as layout A uses
    // it.
    if (page != 0) text = u"Página Nº "_s + QString::number(page) + u" - "_s + text;
    centred(prn, place.row + 0.3, place.centre, text, {u"Candara"_s, 8, false, true});
}

void drawReport(print::Printer& prn, const PrintedReport& r) {
    switch (printLayout(r)) {
        case PrintLayout::A:
            drawLayoutA(prn, r);
            break;
        case PrintLayout::B:
            drawLayoutB(prn, r);
            break;
        case PrintLayout::C:
            drawLayoutC(prn, r);
            break;
    }
}

}  // namespace learning
