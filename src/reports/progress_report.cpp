/*
 * Prints the kindergarten progress report in two layouts: a portrait report on one stage and a
 * landscape booklet on both. ININFORME reads the data first, then hands it as constant to one of
 * the two draw functions, which work student by student. Text that may outgrow its place is
 * measured with the column, width, font and step it is then drawn with; the stage report carries a
 * long narrative over to further pages, while the booklet cuts it to a fixed box. Drawing a memo
 * moves the row variable passed to it, and the stage report places its next block from that.
 */
#include "reports/progress_report.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/print/print.h"
#include "reports/progress_report_queries.h"

#include <algorithm>

namespace reports {

using base::Decimal;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fonts of the report.
const print::Font F1{u"Calibri"_s, 10};
const print::Font F2{u"Calibri"_s, 10, true};
const print::Font F3{u"Calibri"_s, 9};
const print::Font F4{u"Calibri"_s, 11};
const print::Font F5{u"Calibri"_s, 11, true};
const print::Font F6{u"Britannic Bold"_s, 15};
const print::Font F7{u"Calibri"_s, 9, false, true};
const print::Font F8{u"Calibri"_s, 8, false, true};
const print::Pen& kPen = print::kRulePen;

constexpr double kStageBottom = 28.5;  // the last row a stage-report line may use (A4 portrait)
// Ends a text that the booklet had to shorten. The stage report passes an empty mark instead,
// because what it cuts off is printed on the next page.
const QString kCutMark = u" (...)"_s;

// A text at its column; with a width (centimetres) it is cut to the width, so that a long
// value stops short of the next text or the page's edge.
void say(print::Printer& prn, double row, double col, const QString& text, const print::Font& f,
         print::Pad pad = print::Pad::Left, double width = 0) {
    prn.CmSay(row, col, text, {.font = f, .width = width, .pad = pad});
}
// Here `col` is the middle of the text, not its left edge, so a width of 19 at column 10.5 covers
// columns 1 to 20.
void centred(print::Printer& prn, double row, double col, const QString& text, const print::Font& f,
             double width = 0) {
    say(prn, row, col, text, f, print::Pad::Center, width);
}

// The longest beginning of `text` (whole words) that, with `mark` after it, ends on or above
// `bottom`; the whole text when it fits.
QString fitText(const print::Printer& like, const QString& text, double row, double col,
                double width, const print::Font& font, double step, double bottom,
                const QString& mark) {
    // A negative result means that the whole text fits. Zero is different: not even one word fits,
    // and the result is then the mark alone, or an empty string if the mark is empty.
    const int words = print::fittingWords(like, text, row, col, width, font, step, bottom, mark);
    if (words < 0) return text;
    return text.split(u' ').mid(0, words).join(u' ') + mark;
}

// The number is padded to two places, so sheet 2 is printed as " 2" and sheet 12 as "12".
QString footer(const ReportStudent& s, int sheet) {
    return studentLabel(s) + u": "_s + studentName(s) + u" - Hoja Nº "_s +
           base::padLeft(QString::number(sheet), 2);
}

// The stage report joins these paragraphs with line breaks and draws them as one text, so a longer
// or an added paragraph needs more room under the signatures.
const QStringList kStageClosing = {
    u"El Jardín de Infantes es un ámbito donde se convive con otros con quienes se construyen aprendizajes múltiples y y diversos; se aprenden contenidos, modos de actuar y de estar. Así, en la Educación Inicial, el enseñar es una acción ineludible y específica, es el espacio para el encuentro con la experiencia, con el saber y la posibilidad de disfrutar y ser feliz."_s,
    u"Asimismo, la participación de la familia es, en esta etapa, un factor fundamental en la formación integral de niños y niñas."_s,
    u"Es nuestro desafío, el de cada uno y el de todos, trabajar y garantizar la calidad de la educación para brindar lo mejor de nosotros, en su ingreso a la escolaridad formal y sistematizada."_s};

// The booklet's cover reads these by index, each with its own starting row in drawBooklet. A
// paragraph added or removed here needs the same change in the rows and the loop there.
const QStringList kFamilyMessage = {
    u"La Educación Inicial constituye la primera unidad pedagógica del Sistema Educativo Provincial. Promueve el aprendizaje y desarrollo de los niños y niñas como personas sujetos de derecho y partícipes activos de un proceso de formación integral, miembros de una familia y de una comunidad."_s,
    u"Para ello, el Jardín de Infantes ofrece oportunidades de expresión y comunicación a través de los lenguajes oral, escrito, plástico, musical y corporal, y variadas posibilidades de exploración del ambiente natural y social cercano,de desarrollo de la capacidad creativa y el placer por el conocimiento."_s,
    u"El objetivo de este Informe es comunicar a la familia los logros y avances en los aprendizajes que el/la niño/a ha podido desarrollar en el Jardín, a partir de experiencias lúdicas, lecturas compartidas e intercambios con sus compañeros y los maestros."_s,
    u"Para acompañar y compartir esta etapa tan importante en la vida de los niños, es necesario el trabajo conjunto entre la escuela y la familia, la participación, el fortalecimiento de los vínculos."_s,
    u"Es nuestro desafío, el de cada uno y el de todos, trabajar por la educación que reciben los niños en su ingreso a la escolaridad formal, en el marco de la Ley de Educación de la Provincia de Córdoba Nº 9870."_s};

}  // namespace

// Adds up the amounts, not the number of rows, in two slots for each kind: index 0 for the first
// stage and 1 for the second. Both draw functions read the slots by these indexes.
StageAbsences countStageAbsences(const QList<ReportAbsence>& rows, const QDate& stage1End) {
    StageAbsences out;
    for (const ReportAbsence& a : rows) {
        // The closing day itself still belongs to the first stage. A row without a valid date, or
        // any row when the closing date is missing, counts in the second stage, so no amount is
        // dropped from the yearly total.
        const size_t stage = a.date.isValid() && stage1End.isValid() && a.date <= stage1End ? 0 : 1;
        (a.justified ? out.justified : out.unjustified)[stage] += a.amount;
    }
    return out;
}

// Zero is shown as dashes, so that the cell reads as filled in and not as forgotten; other values
// are padded on the left to three places.
QString absenceCountText(Decimal n) {
    if (n == Decimal(0)) return u"---"_s;
    return base::padLeft(base::strTrim(n), 3);
}

// Only an exact "F" gives the feminine label; any other value, an empty one included, gives the
// masculine.
QString studentLabel(const ReportStudent& s) {
    return s.sex == u"F" ? u"Alumna"_s : u"Alumno"_s;
}
QString studentName(const ReportStudent& s) {
    return base::trim(s.firstNames) + u' ' + base::trim(s.surnames);
}
// Groups the code by fixed positions counted from 1, two, three and three characters: 12345678
// becomes 12.345.678. A shorter code is not realigned, so its groups would shift to the left.
QString studentDocument(const ReportStudent& s) {
    return s.docType + u" - "_s + base::substr(s.code, 1, 2) + u'.' + base::substr(s.code, 3, 3) +
           u'.' + base::substr(s.code, 6, 3);
}
// The course is a string of fixed positions: characters 1-2 are the room's age, 3-4 the division
// and 5 the shift. Anything but "M" in the fifth, or a course too short to have one, is printed as
// the afternoon.
QString studentShift(const ReportStudent& s) {
    return base::substr(s.course, 5, 1) == u"M" ? u"MAÑANA"_s : u"TARDE"_s;
}

// Stage 1 selects the first-stage narrative, observations and absences; any other value selects
// those of the second stage. Each student starts on a new page with the sheet count back at 1.
void drawStageReport(print::Printer& prn, const ProgressReportData& data, int stage) {
    prn.setOrientation(print::Orientation::Portrait);
    const bool first = stage == 1;
    for (const ReportStudent& s : data.students) {
        prn.startPage();
        // The head starts below the printable area's top edge, its three lines clear of each
        // other.
        centred(prn, 0.45, 10.5, base::trim(data.schoolName), F6, 19);
        centred(prn, 1.0, 10.5, base::trim(data.schoolAddress), F5, 19);
        centred(prn, 1.5, 10.5, u"Informe de Progreso Escolar"_s, F6);
        say(prn, 2.3, 1.1, s.sex == u"F" ? u"Alumna:"_s : u"Alumno:"_s, F4);
        // The width runs from the value's column to 0.2 cm before the document label at column 13,
        // that is 10.2 cm, so a long name cannot run into it.
        say(prn, 2.3, 2.6, studentName(s), F5, print::Pad::Left, 13 - 2.6 - 0.2);
        say(prn, 2.3, 13, u"Tipo y Nº Documento:"_s, F4);
        say(prn, 2.3, 16.7, studentDocument(s), F5);
        // The course " 4A M" is printed as "4 Años 'A'- MAÑANA": each part is trimmed by itself,
        // so the blanks that fill the fixed positions do not show.
        say(prn, 2.7, 1.1, u"Sala: "_s, F4);
        say(prn, 2.7, 2.6,
            base::trim(base::substr(s.course, 1, 2)) + u" Años '"_s +
                base::trim(base::substr(s.course, 3, 2)) + u"'- "_s + studentShift(s),
            F5);
        say(prn, 2.7, 13, u"Ciclo Lectivo:"_s, F4);
        say(prn, 2.7, 20,
            (first ? u"Primera"_s : u"Segunda"_s) + u" Etapa/"_s + QString::number(data.year), F5,
            print::Pad::Right);
        // A student without areas gets the heading alone, with no observations, absences or
        // signatures. The page has to be closed here because the `continue` skips the endPage at
        // the end of the loop.
        if (s.areas.isEmpty()) {
            prn.endPage();
            continue;
        }
        int sheet = 1;
        double row = 3.5;
        // Moves to a further sheet of the same student. The row is set to 1.2, which the checks
        // below also use as the sign of a page with nothing on it yet, so the two values must
        // change together.
        auto nextPage = [&] {
            prn.startPage();
            ++sheet;
            say(prn, 0.5, 20, footer(s, sheet), F8, print::Pad::Right);
            row = 1.2;
        };
        for (const ReportArea& a : s.areas) {
            QString narrative = first ? a.stage1 : a.stage2;
            // An area starts on the next page only when its heading, its learning text or the
            // first line of its narrative would not fit; the rest of a narrative that runs off
            // the page goes on on the next one.
            const double learningEnd = print::memoEnd(prn, a.learning, row + 0.8, 1.2, 7, F8, 0.35);
            // Without the test on the row, a learning text too long for any page would leave an
            // empty sheet behind and fit no better on the next. At row 20, a text that would end
            // at 29.1 moves the area's heading along with it.
            if (row > 1.2 && std::max(learningEnd, row + 0.8) > kStageBottom) nextPage();
            XBOX(prn, row, 1, row + 0.7, 20, kPen);
            centred(prn, row + 0.15, 10.5, a.field, F5);
            row += 0.8;
            // The learning text and the narrative run side by side from the same row, so each
            // column needs its own variable to record how far down it got.
            double left = row, right = row;
            print::IMP_MEMOW(a.learning, prn, left, 1.2, 7, F8, 0.35);
            bool continued = false;
            // Each turn prints the part that still fits, removes it from the narrative and opens a
            // page. The loop ends when the remainder fits above the bottom row, and that remainder
            // is drawn after it.
            while (print::memoEnd(prn, narrative, row, 8.8, 11, F3, 0.35) > kStageBottom) {
                const QString part =
                    fitText(prn, narrative, row, 8.8, 11, F3, 0.35, kStageBottom, QString());
                // If not even one word fits, the narrative would never get shorter and the loop
                // would not end. The text is then drawn from the current row as it is.
                if (part.isEmpty()) break;
                right = row;
                print::IMP_MEMOW(part, prn, right, 8.8, 11, F3, 0.35);
                // Cutting by the part's length works because fitText splits and joins on single
                // spaces, which makes the part an exact beginning of the narrative. Trimming
                // removes the blank at the cut, so the next page starts with a word.
                narrative = narrative.mid(part.size()).trimmed();
                nextPage();
                continued = true;
            }
            right = row;
            print::IMP_MEMOW(narrative, prn, right, 8.8, 11, F3, 0.35);
            // The next area starts 0.7 cm below the longer column: ends at 14 and 11 give 14.7.
            // After a page change the end of the learning text is a row of an earlier page, so
            // only the narrative counts.
            row = (continued ? right : std::max(left, right)) + 0.7;
            // This also applies after the last area, so the closing block may already find itself
            // on a fresh page.
            if (row > 23) nextPage();
        }
        // Observations, absences, signatures and the closing text stay together.
        const QString obs = first ? s.observations1 : s.observations2;
        // The 0.9 is the sum of the two steps, 0.5 and 0.4, that the row takes before the
        // observations are drawn. If either step changes, this measure must follow.
        const double obsEnd = print::memoEnd(prn, obs, row + 0.9, 1, 19, F8, 0.45);
        // The 10.5 cm cover all that follows the observations: the closing text starts 7.7 cm
        // below their end, which leaves it 2.8 cm. Observations ending at 18.0 just stay on the
        // page, as 18.0 + 10.5 is 28.5.
        if (obsEnd + 10.5 > kStageBottom && row > 1.2) nextPage();
        XLINEA(prn, row, 1, row, 20, kPen);
        row += 0.5;
        centred(prn, row - 0.3, 10.5,
                u"OBSERVACIONES "_s + (first ? u"PRIMER"_s : u"SEGUNDO"_s) + u" ETAPA"_s, F2);
        XLINEA(prn, row + 0.2, 1, row + 0.2, 20, kPen);
        row += 0.4;
        print::IMP_MEMOW(obs, prn, row, 1, 19, F8, 0.45);
        // The table, the signatures and the closing text are all placed relative to this row, so
        // they move down together as the observations grow.
        const double r = row + 1.2;
        // Each entry is top, left, bottom, right. The first one names the array type because the
        // compiler cannot deduce it from bare braces; the others take it from there.
        for (const auto& b : {std::array<double, 4>{r, 5, r + 2, 16.5},
                              {r, 5, r + 2, 8.5},
                              {r, 8.5, r + 1, 16.5},
                              {r + 1, 8.5, r + 2, 12.5},
                              {r + 1, 12.5, r + 2, 16.5},
                              {r + 2, 5, r + 3, 8.5},
                              {r + 2, 8.5, r + 3, 12.5},
                              {r + 2, 12.5, r + 3, 16.5}})
            XBOX(prn, b[0], b[1], b[2], b[3], kPen);
        centred(prn, r + 0.3, 12.5, u"I N A S I S T E N C I A S"_s, F1);
        centred(prn, r + 1.3, 10.5, u"JUSTIFICADAS"_s, F1);
        centred(prn, r + 1.3, 14.5, u"INJUSTIFICADAS"_s, F1);
        say(prn, r + 2.3, 5.5, first ? u"Primer Etapa"_s : u"Segunda Etapa"_s, F1);
        const size_t k = first ? 0 : 1;
        centred(prn, r + 2.3, 10.5, absenceCountText(s.absences.justified[k]), F2);
        centred(prn, r + 2.3, 14.5, absenceCountText(s.absences.unjustified[k]), F2);
        const QString dots = u"............................................"_s;
        centred(prn, r + 5, 6, dots, F1);
        centred(prn, r + 5, 16, dots, F1);
        centred(prn, r + 5.5, 6, u"Firma de la Maestra"_s, F1);
        centred(prn, r + 5.5, 16, u"Firma del Padre, Madre o Tutor"_s, F1);
        // A variable and not an expression, because drawing the memo moves the row it is given.
        double closing = r + 6.5;
        print::IMP_MEMOW(kStageClosing.join(u"\r\n"_s), prn, closing, 1, 19, F8, 0.45);
        prn.endPage();
    }
}

// Each student gets a cover, one page for every two areas and a last page with observations,
// absences, signatures and the transfer table. Positions are fixed, so no text pushes another
// down.
void drawBooklet(print::Printer& prn, const ProgressReportData& data) {
    prn.setOrientation(print::Orientation::Landscape);
    const QString year = QString::number(data.year);
    for (const ReportStudent& s : data.students) {
        // Cover.
        prn.startPage();
        centred(prn, 2.5, 7, base::trim(data.titles[0]), F2, 12);
        centred(prn, 2.9, 7, base::trim(data.titles[1]).toUpper(), F1, 12);
        centred(prn, 3.3, 7, base::trim(data.titles[2]).toUpper(), F1, 12);
        say(prn, 4.2, 1.5, u"Mensaje a la Familia"_s, F1);
        // One starting row for each paragraph of the family message. These paragraphs are not
        // measured, so a longer wording must still end before the next start: the first has 3 cm,
        // from 5.2 to 8.2.
        const double starts[] = {5.2, 8.2, 11.2, 14.2, 16.7};
        for (int i = 0; i < 5; ++i) {
            // The memo moves its row, so it works on a copy of the constant starting row.
            double r = starts[i];
            print::IMP_MEMOW(kFamilyMessage[i], prn, r, 2.0, 11.5, F3, 0.6);
        }
        say(prn, 20.1, 2.0, u"(Frm-0020)"_s, F8);  // above the printable area's bottom edge
        // The right half: its texts stay between 15.8 and 28.4.
        centred(prn, 2.5, 22, base::trim(data.titles[0]), F2, 12.4);
        centred(prn, 2.9, 22, base::trim(data.titles[1]).toUpper(), F1, 12.4);
        centred(prn, 3.3, 22, base::trim(data.titles[2]).toUpper(), F1, 12.4);
        centred(prn, 3.7, 22, base::trim(data.titles[3]), F4, 12.4);
        centred(prn, 4.8, 22, u"EDUCACIÓN INICIAL - JARDÍN DE INFANTES"_s, F5);
        centred(prn, 5.5, 22, base::trim(data.schoolName), F6, 12.4);
        // Prints a label and its value, cut at `end`, by default the right margin. The room passes
        // 23.8, which gives it 5.8 cm from column 18 and keeps it clear of the shift label at 24.
        auto field = [&](double row, double labelCol, const QString& label, double valueCol,
                         const QString& value, double end = 28.4) {
            say(prn, row, labelCol, label, F4);
            say(prn, row, valueCol, value, F5, print::Pad::Left, end - valueCol);
        };
        field(6.9, 17.4, u"Domicilio"_s, 20.0, base::trim(data.schoolDomicile));
        field(7.7, 17.4, u"Localidad"_s, 20.0, base::trim(data.schoolPlace.city));
        field(8.5, 17.4, u"Departamento"_s, 20.0, base::trim(data.schoolPlace.department));
        centred(prn, 9.7, 22, u"INFORME DE PROGRESO ESCOLAR"_s, F5);
        centred(prn, 10.2, 22, u"AÑO: "_s + year, F5);
        // The age is compared with its leading blank, as it stands in the course's first two
        // characters. For other rooms the line is left out and the rest of the cover keeps its
        // place.
        const QString room = base::substr(s.course, 1, 2);
        if (room == u" 3" || room == u" 4" || room == u" 5")
            centred(prn, 11.0, 22, u"SALA DE "_s + room.trimmed() + u" AÑOS"_s, F4);
        field(12.2, 16.6, studentLabel(s), 19.0, studentName(s));
        field(12.9, 16.6, u"Tipo y Número de Documento"_s, 21.5, studentDocument(s));
        field(13.6, 16.6, u"Lugar y Fecha de Nacimiento"_s, 21.5,
              base::trim(s.birthPlace.city) + u" - "_s + base::dateToText(s.birth));
        field(14.3, 16.6, u"Nacionalidad"_s, 19.0, base::trim(s.birthPlace.country));
        field(15.0, 16.6, u"Provincia"_s, 19.0, base::trim(s.birthPlace.province));
        field(15.7, 16.6, u"Domicilio"_s, 19.0, base::trim(s.address));
        field(17.7, 16.6, u"Sala"_s, 18.0,
              base::substr(s.course, 1, 2) + u" '"_s + base::substr(s.course, 3, 2) + u"'"_s, 23.8);
        field(17.7, 24.0, u"Turno"_s, 25.2, studentShift(s));
        field(19.2, 16.6, u"Matrícula Nro."_s, 19.0, base::trim(s.enrolment));
        prn.endPage();

        // Two areas a page; texts cut with a mark where their box ends.
        int sheet = 1;
        // The cover is sheet 1 and carries no number. Counting before printing makes the first
        // page of areas number 2; with five areas these pages are 2 to 4 and the last page is 5.
        auto sheetFooter = [&] {
            ++sheet;
            centred(prn, 20, 14.75, footer(s, sheet), F8);
        };
        // With an odd number of areas the right half of the final area page stays blank, as the
        // inner loop stops at the end of the list. Without areas the last page follows the cover
        // directly.
        for (int i = 0; i < s.areas.size(); i += 2) {
            prn.startPage();
            for (int half = 0; half < 2 && i + half < s.areas.size(); ++half) {
                const ReportArea& a = s.areas[i + half];
                // Both halves are 12.6 cm wide, 1.5 to 14.1 and 15.8 to 28.4, which is the memo
                // width used in `box`.
                const double centre = half == 0 ? 7.5 : 22, from = half == 0 ? 1.5 : 15.8,
                             to = half == 0 ? 14.1 : 28.4;
                auto line = [&](double r) { XLINEA(prn, r, from, r, to, kPen); };
                // The row is taken by value, so moving it while drawing affects nothing outside.
                // Each bottom given below lies above the next ruled line, as 6.1 does before the
                // line at 6.5, so a cut text does not touch it.
                auto box = [&](const QString& text, double r, double bottom, const print::Font& f,
                               double step) {
                    print::IMP_MEMOW(fitText(prn, text, r, from, 12.6, f, step, bottom, kCutMark),
                                     prn, r, from, 12.6, f, step);
                };
                centred(prn, 0.7, centre, a.field, F2);
                line(1.2);
                centred(prn, 1.3, centre, u"APRENDIZAJES"_s, F2);
                line(1.8);
                box(a.learning, 2.0, 6.1, F3, 0.4);
                line(6.5);
                centred(prn, 6.6, centre, u"Primera Etapa"_s, F2);
                line(7.1);
                box(a.stage1, 7.3, 13.6, F7, 0.43);
                line(14.0);
                centred(prn, 14.1, centre, u"Segunda Etapa"_s, F2);
                line(14.6);
                box(a.stage2, 14.8, 19.4, F7, 0.43);
            }
            sheetFooter();
            prn.endPage();
        }

        // Last page.
        prn.startPage();
        centred(prn, 0.7, 7.5, u"OBSERVACIONES PRIMER ETAPA"_s, F2);
        XLINEA(prn, 1.2, 1.5, 1.2, 14, kPen);
        double r1 = 1.5;
        // The text is fitted from the starting row before the memo begins to move it, since
        // arguments are evaluated before the call. The limit of 10.2 keeps it above the second
        // heading at 10.7.
        print::IMP_MEMOW(fitText(prn, s.observations1, r1, 1.5, 12.6, F7, 0.45, 10.2, kCutMark),
                         prn, r1, 1.5, 12.6, F7, 0.45);
        centred(prn, 10.7, 7.5, u"OBSERVACIONES SEGUNDA ETAPA"_s, F2);
        XLINEA(prn, 11.2, 1.5, 11.2, 14, kPen);
        double r2 = 11.5;
        print::IMP_MEMOW(fitText(prn, s.observations2, r2, 1.5, 12.6, F7, 0.45, 19.6, kCutMark),
                         prn, r2, 1.5, 12.6, F7, 0.45);
        // Entries are top, left, bottom, right, as in the stage report. Wide boxes give the
        // outline and narrower ones over them the columns; the rows from 3.5 down are the two
        // stages and the total.
        for (const auto& b : {std::array<double, 4>{1.5, 16, 3.5, 27.5},
                              {1.5, 16, 3.5, 19.5},
                              {1.5, 19.5, 2.5, 27.5},
                              {2.5, 19.5, 3.5, 23.5},
                              {2.5, 23.5, 3.5, 27.5},
                              {3.5, 16, 4.5, 19.5},
                              {3.5, 19.5, 4.5, 23.5},
                              {3.5, 23.5, 4.5, 27.5},
                              {4.5, 16, 5.5, 27.5},
                              {4.5, 19.5, 5.5, 23.5},
                              {4.5, 23.5, 5.5, 27.5},
                              {5.5, 16, 6.5, 27.5},
                              {5.5, 19.5, 6.5, 23.5},
                              {5.5, 23.5, 6.5, 27.5}})
            XBOX(prn, b[0], b[1], b[2], b[3], kPen);
        centred(prn, 1.8, 23.5, u"I N A S I S T E N C I A S"_s, F1);
        centred(prn, 2.8, 21.5, u"JUSTIFICADAS"_s, F1);
        centred(prn, 2.8, 25.5, u"INJUSTIFICADAS"_s, F1);
        const StageAbsences& ab = s.absences;
        // The totals are computed from the same two slots as the stage rows, so they always agree
        // with them. Stages of 0 and 3 are shown as dashes, 3 and a total of 3.
        const struct {
            double row;
            QString label;
            Decimal justified, unjustified;
        } counts[] = {{3.8, u"Primer Etapa"_s, ab.justified[0], ab.unjustified[0]},
                      {4.8, u"Segunda Etapa"_s, ab.justified[1], ab.unjustified[1]},
                      {5.8, u"Total"_s, ab.justified[0] + ab.justified[1],
                       ab.unjustified[0] + ab.unjustified[1]}};
        for (const auto& c : counts) {
            say(prn, c.row, 16.5, c.label, F1);
            centred(prn, c.row, 21.5, absenceCountText(c.justified), F2);
            centred(prn, c.row, 25.5, absenceCountText(c.unjustified), F2);
        }
        say(prn, 7.5, 16,
            u"LUGAR Y FECHA: "_s + base::trim(data.schoolPlace.city) + u" - "_s +
                base::dateToText(data.yearEnd),
            F1);
        centred(prn, 9.7, 18.4, u"............................"_s, F1);
        centred(prn, 9.7, 26, u"............................."_s, F1);
        centred(prn, 10, 18.4, u"DOCENTE"_s, F1);
        centred(prn, 10, 22.1, u"SELLO"_s, F1);
        centred(prn, 10, 26, u"DIRECTOR/A"_s, F1);
        centred(prn, 11.9, 19.5, u"......................................"_s, F1);
        centred(prn, 12.2, 19.5, u"FIRMA DEL PADRE/MADRE o TUTOR"_s, F1);
        centred(prn, 13.5, 22, u"CAMBIO DE JARDÍN DE INFANTES"_s, F2);
        centred(prn, 14.0, 22, u"La primer casilla debe ser llenada por el Jardín de Infantes"_s,
                F1);
        centred(prn, 14.4, 22, u"que inicia el Informe."_s, F1);
        // The inner box serves as two cross lines, at 16.2 and 17.9, and so divides the outer one
        // into a heading row and two rows to be filled in by hand.
        XBOX(prn, 15, 15.5, 19.6, 28.4, kPen);
        XBOX(prn, 16.2, 15.5, 17.9, 28.4, kPen);
        // Four lines make five columns. The third, 20.5 to 23.5, is split at 22 below a short rule
        // at 15.7, so that one heading spans the entry and leaving dates.
        for (const double c : {18.2, 20.5, 23.5, 26.3}) XLINEA(prn, 15, c, 19.6, c, kPen);
        XLINEA(prn, 15.7, 20.5, 15.7, 23.5, kPen);
        XLINEA(prn, 15.7, 22, 19.6, 22, kPen);
        // Each column value is about the middle of its cell, because the headings are centred:
        // 24.9 lies halfway between the lines at 23.5 and 26.3. Moving a line means moving its
        // headings too.
        const struct {
            double row, col;
            QString text;
        } heads[] = {{15.3, 16.9, u"Jardín de"_s},    {15.7, 16.9, u"Infantes"_s},
                     {15.3, 19.4, u"Nº de"_s},        {15.7, 19.4, u"Inscripción"_s},
                     {15.2, 22, u"Fecha de"_s},       {15.8, 21.3, u"Ingreso"_s},
                     {15.8, 22.7, u"Egreso"_s},       {15.5, 24.9, u"Causa"_s},
                     {15.3, 27.4, u"Firma del/la"_s}, {15.7, 27.4, u"Director/a"_s}};
        for (const auto& h : heads) centred(prn, h.row, h.col, h.text, F3);
        sheetFooter();
        prn.endPage();
    }
}

// Handles both kinds of report: the booklet ignores `stage`, and for the other a value that is not
// 2 counts as the first stage.
void ININFORME(reg::GridContext& grid, int report, int stage) {
    sql::Connection* conn = db::server();
    // Without a connection it ends before the working school is changed; once past this point the
    // change remains, even if the read then fails.
    if (!conn) return;
    // The report switches the school being worked on to the grid's.
    app::CODI_COLEGIO = grid.school;
    const int year = grid.grading.year;
    // A refused read prints nothing: the error routine has spoken.
    const std::optional<ProgressReportData> data =
        readProgressReport(*conn, grid.school, year, grid.niveles, grid.studentDocument);
    if (!data) return;
    const bool booklet = report == int(ProgressReportKind::Booklet);
    // The printer is created only after a successful read, so a failed one opens no preview. Each
    // draw function sets the same orientation again for itself.
    print::Printer prn(u"Vista previa impresión del Informe de Progreso Escolar..."_s,
                       print::Paper::A4,
                       booklet ? print::Orientation::Landscape : print::Orientation::Portrait);
    if (booklet)
        drawBooklet(prn, *data);
    else
        drawStageReport(prn, *data, stage == 2 ? 2 : 1);
    // The preview gets the finished document, so `end` has to come after the last page is drawn.
    print::RPREVIEW(prn.end());
}

}  // namespace reports
