/*
 * Composes and prints a blank attendance or grades sheet for one course and subject, with the
 * teacher's timetable on request. PLANILLA collects the data from the grid and three reads,
 * classSheetRows puts the names in order, and buildClassSheet places each text at a row and column
 * of a page. Only then does drawClassSheet touch the printer; dumpClassSheet writes the same pages
 * as plain text. The grid is made of characters, not lines, so heading, cells and separator of a
 * layout must agree in width character by character.
 */
#include "reports/class_sheets.h"

#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/print/print.h"
#include "reports/class_sheets_queries.h"

#include <algorithm>

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

// The heading lines of each layout, the cells of a row after the name and, where the layout
// has its own, the separator between rows.
// Attendance, level T (15 day cells of 7)
const BlankLayout kAttendanceT{
    u""_s,
    {u"¦Nº¦                              ¦                                          D  í  a  s      d  e  l      M  e  s                                         ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------------------------------------------------------------------------------------------------¦"_s,
     u"¦Or¦                              ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦"_s,
     u"+--+------------------------------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------¦"_s},
    u"¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦       ¦"_s,
    u""_s};

// Attendance, levels P and M (24 day cells of 4)
const BlankLayout kAttendancePM{
    u""_s,
    {u"¦Nº¦                              ¦                                          D  í  a  s      d  e  l      M  e  s                                         ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------------------------------------------------------------------------------------------------¦"_s,
     u"¦Or¦                              ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦"_s,
     u"+--+------------------------------+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----+----¦"_s},
    u"¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦"_s,
    u""_s};

// Grades, level P, form O
const BlankLayout kGradesPO{
    u""_s,
    {u"¦Nº¦                              ¦           1er.Etapa         ¦            2da.Etapa        ¦     ¦     ¦Coloq¦Calif¦                                        ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------+-----------------------------¦     ¦Coloq¦Febre¦     ¦            Observaciones               ¦"_s,
     u"¦Or¦                              ¦       Valoracion        ¦Cd.¦       Valoracion        ¦Cd.¦     ¦     ¦Marzo¦Defin¦                                        ¦"_s,
     u"+--+------------------------------+-------------------------+---+-------------------------+---+-----+-----+-----+-----+----------------------------------------¦"_s},
    u"¦                         ¦   ¦                         ¦   ¦     ¦     ¦     ¦     ¦                                        ¦"_s,
    u""_s};

// Grades, level P, other forms
const BlankLayout kGradesP{
    u""_s,
    {u"¦Nº¦                              ¦    1er.TRIMESTRE     ¦    2do.TRIMESTRE     ¦    3er.TRIMESTRE     ¦APRECIA¦                                         ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +----------------------+----------------------+----------------------¦  CIÓN ¦              Observaciones              ¦"_s,
     u"¦Or¦                              ¦ Calificaciones: ¦Prom¦ Calificaciones  ¦Prom¦ Calificaciones  ¦Prom¦ FINAL ¦                                         ¦"_s,
     u"+--+------------------------------+-----------------+----+-----------------+----+-----------------+----+-------+-----------------------------------------¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦    ¦  ¦  ¦  ¦  ¦  ¦  ¦    ¦  ¦  ¦  ¦  ¦  ¦  ¦    ¦       ¦                                         ¦"_s,
    u""_s};

// Grades, level M, form T
const BlankLayout kGradesMT{
    u""_s,
    {u"¦Nº¦                              ¦        1er.TRIMESTRE        ¦        2do.TRIMESTRE        ¦        3er.TRIMESTRE        ¦Prom.¦     ¦Febre¦Calif¦          ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------+-----------------------------+-----------------------------¦     ¦Coloq¦Marzo¦     ¦ Observac ¦"_s,
     u"¦Or¦                              ¦ Calificaciones: ¦ Prom. ¦Cd.¦ Calificaciones: ¦ Prom. ¦Cd.¦ Calificaciones: ¦ Prom. ¦Cd.¦Trim.¦     ¦     ¦Defin¦          ¦"_s,
     u"+--+------------------------------+-----------------+-------+---+-----------------+-------+---+-----------------+-------+---+-----+-----+-----+-----+----------¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦     ¦                            ¦"_s,
    u"+--+------------------------------+--+--+--+--+--+--+-------+---+--+--+--+--+--+--+-------+---+--+--+--+--+--+--+-------+---+-----+-----+-----+-----+----------¦"_s};

// Grades, level M, form C
const BlankLayout kGradesMC{
    u""_s,
    {u"¦Nº¦                              ¦      1er.CUATRIMESTRE       ¦      2do.CUATRIMESTRE       ¦Prom.¦     ¦Febre¦Calif¦                                        ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------+-----------------------------¦     ¦Coloq¦Marzo¦     ¦            Observaciones               ¦"_s,
     u"¦Or¦                              ¦ Calificaciones: ¦ Prom. ¦Cd.¦ Calificaciones: ¦ Prom. ¦Cd.¦Cuat.¦     ¦     ¦Defin¦                                        ¦"_s,
     u"+--+------------------------------+-----------------+-------+---+-----------------+-------+---+-----+-----+-----+-----+----------------------------------------¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦     ¦     ¦     ¦     ¦                                        ¦"_s,
    u""_s};

// Grades, level M, form A
const BlankLayout kGradesMA{
    u""_s,
    {u"¦Nº¦                              ¦                                                           ¦Prom.¦     ¦Febre¦Calif¦                                        ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------------------------------------¦     ¦Coloq¦Marzo¦     ¦            Observaciones               ¦"_s,
     u"¦Or¦                              ¦                 Calificaciones anuales              ¦ Cd. ¦Anual¦     ¦     ¦Defin¦                                        ¦"_s,
     u"+--+------------------------------+-----------------------------------------------------------+-----+-----+-----+-----+----------------------------------------¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦     ¦     ¦     ¦     ¦     ¦                                        ¦"_s,
    u""_s};

// Grades, level M, form E
const BlankLayout kGradesME{
    u""_s,
    {u"¦Nº¦                              ¦           1er.Etapa         ¦            2da.Etapa        ¦Calif¦     ¦Coloq¦Calif¦                                        ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------+-----------------------------¦     ¦Coloq¦Febre¦     ¦            Observaciones               ¦"_s,
     u"¦Or¦                              ¦ Calificaciones: ¦ Prom. ¦Cd.¦ Calificaciones: ¦ Prom. ¦Cd.¦Final¦     ¦Marzo¦Defin¦                                        ¦"_s,
     u"+--+------------------------------+---------------%1+-------+---+---------------%1+-------+---+-----+-----+-----+-----+----------------------------------------¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦  ¦  ¦  ¦  ¦  ¦  ¦       ¦   ¦     ¦     ¦     ¦     ¦                                        ¦"_s,
    u""_s};

// Grades, level M, form O
// The same sheet as level P under form O.
const BlankLayout& kGradesMO = kGradesPO;

// Grades, level M, form R
const BlankLayout kGradesMR{
    u""_s,
    {u"¦Nº¦                              ¦                                     Calificaciones anuales                             ¦Prom.¦     ¦Febre¦Prom.¦     ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +----------------------------------------------------------------------------------------¦     ¦Coloq¦Marzo¦     ¦     ¦"_s,
     u"¦Or¦                              ¦ N1 R1 R2 N2 R1 R2 N3 R1 R2 N4 R1 R2 N5 R1 R2 N6 R1 R2 N7 R1 R2 N8 R1 R2 JIS1 R1 JIS2 R1¦ Cd. ¦Anual¦     ¦Final¦     ¦"_s,
     u"+--+------------------------------+---+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+----+--+----+--+-----+-----+-----+-----+-----¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦   ¦  ¦     ¦  ¦     ¦     ¦     ¦     ¦     ¦"_s,
    u"+--+------------------------------+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+----+--+----+--+-----+-----+-----+-----+-----¦"_s};

// Grades, level M, form D
const BlankLayout kGradesMD{
    u"+---------------------------------------------1º Etapa----------------------2º Etapa----------------------------------+"_s,
    {u"¦Nº¦                              ¦C. Disciplinar¦    E.A.P.    ¦C. Disciplinar¦    E.A.P.    ¦Calif¦     ¦Febre¦Calif¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +--------------+--------------+-----------------------------¦     ¦Coloq¦Marzo¦     ¦"_s,
     u"¦Or¦                              ¦ 1  2  3  4 IA¦ 1  2  3  4 IA¦ 5  6  7  8 IA¦ 5  6  7  8 IA¦Anual¦     ¦     ¦Final¦"_s,
     u"+--+------------------------------+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+-----+-----+-----+-----¦"_s},
    u"¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦  ¦     ¦     ¦     ¦     ¦"_s,
    u"+--+------------------------------+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+--+-----+-----+-----¦"_s};

// Grades, level M, subject with area or module rows
const BlankLayout kGradesMArea{
    u""_s,
    {u"¦Nº¦                              ¦                                                           ¦Prom.¦     ¦Febre¦Calif¦                                        ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-----------------------------------------------------------¦     ¦Coloq¦Marzo¦     ¦            Observaciones               ¦"_s,
     u"¦Or¦                              ¦                 Calificaciones anuales              ¦ Cd. ¦Anual¦     ¦     ¦Defin¦                                        ¦"_s,
     u"+--+------------------------------+-----------------------------------------------------+-----+-----+-----+-----+-----+----------------------------------------¦"_s},
    u"¦        ¦        ¦        ¦        ¦        ¦        ¦     ¦     ¦           ¦     ¦                                        ¦"_s,
    u"+--+------------------------------+--------+--------+--------+--------+--------+--------+-----+-----+-----+-----+-----+----------------------------------------¦"_s};

// Grades, level T
const BlankLayout kGradesT{
    u""_s,
    {u"¦Nº¦                              ¦        Instancias  Evaluativas        ¦Recuperatorios:¦    Exámenes Finales    ¦         ¦                                ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +---------------------------------------+----------------------------------------¦Condición¦     Asistencia del Alumno      ¦"_s,
     u"¦Or¦                              ¦ 1º ¦ 2º ¦ 3º ¦ 4º ¦ 5º ¦ 6º ¦ 7º ¦ 8º ¦ Rec.1 ¦ Rec.2 ¦ IEG  ¦ Examen ¦F.Aprob.¦         ¦                                ¦"_s,
     u"+--+------------------------------+----+----+----+----+----+----+----+----+-------+-------+------+--------+--------+---------+--------------------------------¦"_s},
    u"¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦    ¦       ¦       ¦      ¦        ¦        ¦         ¦                                ¦"_s,
    u""_s};

// Grades, level M, form U (the 4.9 cm line by course year)
const QStringList kGradesMUYear{
    u"¦Or¦                              ¦     Modulo (1)    ¦     Modulo (2)    ¦     Modulo (3)    ¦     Modulo (8)    ¦ Defin  F.Aprobac. ¦"_s,
    u"¦Or¦                              ¦     Modulo (4)    ¦     Modulo (5)    ¦                   ¦     Modulo (8)    ¦ Defin  F.Aprobac. ¦"_s,
    u"¦Or¦                              ¦     Modulo (6)    ¦     Modulo (7)    ¦     Modulo (8)    ¦     Modulo (9)    ¦ Defin  F.Aprobac. ¦"_s};
// The third heading line is empty here because it depends on the course year; blankLayout fills it
// in on a copy, and this shared constant stays as it is. The slot must remain, as headings are
// placed by their position.
const BlankLayout kGradesMU{
    u""_s,
    {u"¦Nº¦                              ¦                           Calificaciones Anuales                              ¦                   ¦"_s,
     u"¦  ¦     APELLIDO Y NOMBRES       +-------------------+-------------------+-------------------+-------------------+ Calif             ¦"_s,
     QString(),
     u"+--+------------------------------+-------------------+-------------------+-------------------+-------------------+-------------------¦"_s},
    u"¦                   ¦                   ¦                   ¦                   ¦                   ¦"_s,
    u""_s};

// A new page begins at students 1, 24, 47 and so on. A full page runs from 5.5 to 18.7 in steps of
// 0.6, and its closing rule falls at 19.0.
constexpr int kRowsPerPage = 23;
// The four heading lines stand at 4.3, 4.6, 4.9 and 5.2, so the first student row follows one step
// of 0.3 below them.
constexpr double kFirstRow = 5.5;
// Besides drawing the grid, this is the character derivedSeparator looks for, so the layouts have
// to use exactly this bar.
constexpr QChar kBar = u'¦';
// The first header line: low enough that the accents of its capitals stay on the page.
constexpr double kHeaderTop = 0.6;
// The row of the last text of a full page: the rule under its last student row.
constexpr double kLastRow = kFirstRow + (kRowsPerPage - 1) * 0.6 + 0.3;

// The timetable strings hold five day columns of 30 characters between bars. timetableLists cuts
// and pads its entries to the same 30, and a missing entry is filled with 30 spaces, so a change
// of width has to be made in all these places.
const QString kTimetableTop =
    u"+----------------------------------------------------------------------------------------------------------------------------------------------------------+"_s;
const QString kTimetableDays =
    u"¦ LUNES                        ¦ MARTES                       ¦ MIÉRCOLES                    ¦ JUEVES                       ¦ VIERNES                      ¦"_s;
const QString kTimetableRule =
    u"+------------------------------+------------------------------+------------------------------+------------------------------+------------------------------¦"_s;
// Has no crossings, as no further entry stands below it; between entries kTimetableRule is used
// instead.
const QString kTimetableEnd =
    u"+----------------------------------------------------------------------------------------------------------------------------------------------------------¦"_s;

// "+", dashes and "+", as long as `text`.
QString ruleAsLong(const QString& text) {
    // A text of four characters gives "+--+". Below two characters there is no room for both
    // corners, so the text comes back as it is, which also covers an empty one.
    if (text.size() < 2) return text;
    return u'+' + QString(text.size() - 2, u'-') + u'+';
}

// The row with every bar turned into "+" but the last, and everything else into "-".
QString derivedSeparator(const QString& row) {
    // For example "¦ 1¦ab¦" has bars at 0, 3 and 6 and gives "+--+--¦". In a row without a bar the
    // last position is -1 and the result is all dashes.
    QString out(row.size(), u'-');
    const int last = int(row.lastIndexOf(kBar));
    for (int i = 0; i < row.size(); ++i)
        if (row[i] == kBar) out[i] = i == last ? kBar : u'+';
    return out;
}

}  // namespace

// Gives the name lines of the sheet in printing order, one for each grade row whose student is in
// the course list. The order comes from a one-letter prefix put before each name, which is sorted
// along with it and then cut off.
ClassSheetRows classSheetRows(const QList<ClassStudent>& students,
                              const QList<SubjectGradeRow>& gradeRows, QChar orden, QChar level) {
    ClassSheetRows out;
    QStringList keys;
    for (const SubjectGradeRow& g : gradeRows) {
        const auto s = std::find_if(students.begin(), students.end(),
                                    [&g](const ClassStudent& c) { return c.code == g.code; });
        // A grade row without a matching student is left out, and it does not count for
        // areaOrModule either. Students who have no grade row do not appear.
        if (s == students.end()) continue;
        QChar letter = u' ';
        // With F the first letter of the sex leads, so F sorts before M and an empty sex, as a
        // space, before both. With M the letter is F for girls and A for everyone else, which puts
        // the girls last. Any other value gives one common list by name.
        if (orden == u'F')
            letter = base::left(s->sex, 1).isEmpty() ? u' ' : s->sex.at(0);
        else if (orden == u'M')
            letter = s->sex.startsWith(u'F') ? u'F' : u'A';
        // Names are cut or padded to 30, the width of the name column in the layouts. The
        // comparison goes by character code, so a name that begins with an accented capital sorts
        // after one that begins with Z.
        keys << letter + base::padRight(base::left(s->name, 30), 30);
        // Blank means exactly four spaces here. One row with anything else is enough to switch the
        // whole level M sheet to the area layout.
        if (level == u'M' && g.areaOrModule != u"    ") out.areaOrModule = true;
    }
    std::stable_sort(keys.begin(), keys.end());
    for (const QString& k : keys) out.names << k.mid(1);
    // Four empty numbered lines follow the students, so even a course without grade rows gets a
    // page. They count towards the page: 19 students fill one exactly, while 20 make 24 lines and
    // start a second.
    for (int i = 0; i < 4; ++i) out.names << QString(30, u' ');
    return out;
}

std::optional<BlankLayout> blankLayout(SheetKind kind, QChar level, const QString& form,
                                       int courseYear, bool areaOrModule, bool notareal) {
    // The tests run from the general to the particular. Attendance looks at the level only, levels
    // P and T are settled next, and whatever reaches the later tests is treated as level M,
    // whatever its letter.
    if (kind == SheetKind::Attendance) return level == u'T' ? kAttendanceT : kAttendancePM;
    if (level == u'P') return form == u"O" ? kGradesPO : kGradesP;
    if (level == u'T') return kGradesT;
    // Tested before the forms, so a subject with areas or modules gets this layout under any form.
    if (areaOrModule) return kGradesMArea;
    if (form == u"T") return kGradesMT;
    if (form == u"C") return kGradesMC;
    if (form == u"A") return kGradesMA;
    if (form == u"U") {
        BlankLayout l = kGradesMU;
        // Years 1 to 3 pick entries 0 to 2. Any other year, including 0 from a code that does not
        // start with a number, gets a line of spaces as long as the heading line above it, so no
        // entry outside the list is read.
        l.heading[2] = courseYear >= 1 && courseYear <= 3 ? kGradesMUYear.at(courseYear - 1)
                                                          : QString(l.heading[1].size(), u' ');
        return l;
    }
    if (form == u"E") {
        BlankLayout l = kGradesME;
        // The marker %1 stands twice in this line, and arg replaces both at once, so the two terms
        // get the same text. Marker and replacement are two characters each; a longer one would
        // push the crossings out of line with the bars.
        l.heading[3] = l.heading[3].arg(notareal ? u"CA"_s : u"--"_s);
        return l;
    }
    if (form == u"O") return kGradesMO;
    if (form == u"R") return kGradesMR;
    if (form == u"D") return kGradesMD;
    // An unknown form is not an error: buildClassSheet then prints the numbered names without
    // headings or cells.
    return std::nullopt;
}

std::array<QStringList, 5> timetableLists(const QList<TimetableRow>& rows,
                                          const QString& subjectName) {
    std::array<QStringList, 5> days;
    for (const TimetableRow& r : rows) {
        if (r.day < 2 || r.day > 6) continue;  // Monday to Friday only
        // Days 2 to 6 become lists 0 to 4. With times of five characters an entry takes 5 + 1 + 5
        // + 1 + 18 = 30, just the width of a day column; the outer cut keeps longer times from
        // widening it. Within a day the order is that of the rows given.
        days[size_t(r.day - 2)] << base::padRight(
            base::left(r.from + u'-' + r.to + u' ' + base::left(subjectName, 18), 30), 30);
    }
    return days;
}

QList<ClassSheetPage> buildClassSheet(const ClassSheetInput& in) {
    QList<ClassSheetPage> pages;
    // The first two characters of the course code serve as the year, so a code starting with "02"
    // gives 2. Only form U makes use of it.
    const std::optional<BlankLayout> layout = blankLayout(
        in.kind, in.level, in.form, int(base::val(base::left(in.courseCode, 2)).toInt()),
        in.rows.areaOrModule, in.notareal);

    // The page header.
    QStringList header;
    const int telefax = int(in.address.indexOf(u"- TELEFAX"));
    header << u"Establecimiento: "_s + in.schoolName;
    if (telefax >= 0) {
        // The second line starts at the word TELEFAX, past the dash and space, and ends at
        // character 77 of the address. With the marker at index 30 it takes 45 characters from
        // position 33, as substr counts from 1.
        header << in.address.left(telefax)
               << base::substr(in.address, telefax + 3, 77 - telefax - 2);
    } else {  // no "- TELEFAX": the address prints whole on the first line
        // The empty entry keeps the address at two slots, so the teacher, course and subject lines
        // stay at the same height with or without a telefax part.
        header << base::trim(in.address) << QString();
    }
    header << u"Docente: "_s + base::trim(in.teacher);
    // The code is read by position: characters 1 to 2, 3 to 4, 5, and 6 to 9. A code "02ABC1234"
    // prints as "02º 'AB' C 1234".
    header << (in.level == u'P' ? u"Grado: "_s : u"Curso: "_s) + base::substr(in.courseCode, 1, 2) +
                  u"º '"_s + base::substr(in.courseCode, 3, 2) + u"' "_s +
                  base::substr(in.courseCode, 5, 1) + u' ' + base::substr(in.courseCode, 6, 4);
    header << u"Asignatura: "_s + base::trim(in.subjectName);
    if (in.level == u'T') header << u"Carrera: "_s + base::trim(in.modalityName);

    // Writes to the last page in the list, so newPage must have been called before the first use.
    auto add = [&pages](double row, const QString& text, bool isHeader = false) {
        pages.last().texts.append({row, 1.0, text, isHeader});
    };
    // Student pages get the header and the layout's headings; pages opened for the timetable are
    // passed false and start bare.
    auto newPage = [&](bool withHeader) {
        pages.append(ClassSheetPage{});
        if (!withHeader) return;
        // The slot number sets the height, and an empty slot is skipped without moving the others.
        // The seventh line, used at level T only, falls at 3.6, still above the rule at 4.0.
        for (int i = 0; i < header.size(); ++i)
            if (!header[i].isEmpty()) add(kHeaderTop + 0.5 * i, header[i], true);
        if (!layout) return;
        // A layout without a rule of its own gets one as long as its second heading line. value(1)
        // yields an empty text if that line is missing, where indexing would go out of range.
        add(4.0, layout->rule.isEmpty() ? ruleAsLong(layout->heading.value(1)) : layout->rule);
        for (int i = 0; i < layout->heading.size(); ++i) add(4.3 + 0.3 * i, layout->heading[i]);
    };

    double pos = kFirstRow;
    // False before the first page and again after a full one, which tells the timetable part that
    // there is no page with space left to continue on.
    bool pageOpen = false;
    for (int n = 1; n <= in.rows.names.size(); ++n) {
        if ((n - 1) % kRowsPerPage == 0) {
            newPage(true);
            pageOpen = true;
            pos = kFirstRow;
        }
        // The number is padded to two places, so that 1 and 23 leave the name column at the same
        // position.
        const QString row = kBar + base::padLeft(QString::number(n), 2) + kBar +
                            in.rows.names[n - 1] + (layout ? layout->cells : QString());
        add(pos, row);
        // The last row of a full page is closed by a plain rule instead of a separator. pos is not
        // moved on, because the next student, if there is one, opens a page and sets it back.
        if (n % kRowsPerPage == 0) {
            add(pos + 0.3, ruleAsLong(row));
            pageOpen = false;
        } else {
            // The derived separator is made from the printed row, so it also fits a sheet without
            // a layout, where the row ends with the name.
            add(pos + 0.3,
                layout && !layout->separator.isEmpty() ? layout->separator : derivedSeparator(row));
            pos += 0.6;
        }
    }

    if (!in.timetable.isEmpty()) {
        // With 15 students on the last page pos is 14.5 and the timetable goes below them; with 16
        // it is 15.1 and a new page is opened. A full page also needs a new one, whatever pos
        // says.
        if (!pageOpen || pos > 15.0) {
            newPage(false);
            pos = kFirstRow;
        }
        const std::array<QStringList, 5> days = timetableLists(in.timetable, in.subjectName);
        int lines = 0;
        // The table is as long as its busiest day; the other days are filled up with blanks.
        for (const QStringList& d : days) lines = std::max(lines, int(d.size()));
        double r = pos + 0.3;
        add(r, u" HORARIO:"_s);
        // Moves r on by three steps as it writes, so the first entry goes one step below the last
        // line of the head. It is used again after each page break.
        auto tableHead = [&] {
            add(r += 0.3, kTimetableTop);
            add(r += 0.3, kTimetableDays);
            add(r += 0.3, kTimetableRule);
        };
        tableHead();
        for (int k = 0; k < lines; ++k) {
            // An entry and its rule that would pass the sheet's last row go on on a new page,
            // under the days again.
            if (r + 0.6 > kLastRow + 1e-9) {
                newPage(false);
                // One step above the first row, because tableHead adds 0.3 before it writes: the
                // head then stands at 5.5, 5.8 and 6.1. The small tolerance in the test above
                // keeps rounding in the repeated steps from forcing a break when an entry ends
                // exactly on the last row.
                r = kFirstRow - 0.3;
                tableHead();
            }
            QString line(kBar);
            // The default given to value covers days with fewer entries than k, so the bars stay
            // in place.
            for (const QStringList& d : days) line += d.value(k, QString(30, u' ')) + kBar;
            add(r += 0.3, line);
            add(r += 0.3, k + 1 < lines ? kTimetableRule : kTimetableEnd);
        }
    }
    return pages;
}

QString dumpClassSheet(const QList<ClassSheetPage>& pages) {
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        // Pages are counted from 1. A header line at 0.6 comes out as " 0.60 H|" and its text;
        // grid lines have a space in place of the H. The text is inserted last, so a percent
        // marker inside it is not taken for a placeholder.
        out += u"=== page %1\n"_s.arg(p + 1);
        for (const PlacedText& t : pages[p].texts)
            out +=
                u"%1 %2|%3\n"_s.arg(t.row, 5, 'f', 2).arg(t.header ? u"H"_s : u" "_s).arg(t.text);
    }
    return out;
}

void drawClassSheet(print::Printer& prn, const QList<ClassSheetPage>& pages) {
    const print::Font headerFont{u"Tahoma"_s, 10, true};
    // Courier New gives each character the same width, and the bars of different lines meet only
    // because of that. The header lines have no columns to keep and can use a proportional font.
    const print::Font gridFont{u"Courier New"_s, 8};
    for (const ClassSheetPage& page : pages) {
        prn.startPage();
        for (const PlacedText& t : page.texts)
            prn.CmSay(t.row, t.column, t.text, {.font = t.header ? headerFont : gridFont});
        prn.endPage();
    }
}

void PLANILLA(reg::GridContext& grid, int kind) {
    sql::Connection* conn = db::server();
    if (!conn) return;
    // By student the sheet is that of the subject of the current row.
    const QString subjectKey = grid.grouping == reg::Grouping::BySubject
                                   ? grid.subjectKey
                                   : (grid.current >= 0 && grid.current < grid.rows.size()
                                          ? grid.rows[grid.current].subjectKey()
                                          : QString());
    const reg::Record subject = grid.subject(subjectKey);
    const QString school = grid.school;
    const int year = grid.grading.year;

    ClassSheetInput in;
    // Only 2 asks for grades; every other number gives the attendance sheet.
    in.kind = kind == 2 ? SheetKind::Grades : SheetKind::Attendance;
    in.level = grid.level;
    in.form = grid.form;
    in.courseCode = grid.courseKey;
    in.subjectName = subject.text(u"nombre"_s);
    in.schoolName = grid.niveles.text(u"nomabrevia"_s);
    in.address = grid.niveles.text(u"direcole"_s);
    in.notareal = grid.niveles.logical(u"notareal"_s);
    in.teacher = app::OMAIN().mPROFE;
    in.modalityName = grid.modali.text(u"nombre"_s);
    // Takes the first character of the field, with a space for an empty one, since at(0) needs at
    // least one character. classSheetRows sorts by name alone when it gets the space.
    const QChar orden = base::left(grid.niveles.text(u"orden"_s), 1).isEmpty()
                            ? u' '
                            : grid.niveles.text(u"orden"_s).at(0);
    // A refused read prints nothing: the error routine has spoken, and a sheet short of
    // students or of the timetable would pass for a whole one.
    const auto students = readCourseStudents(*conn, school, grid.courseKey);
    if (!students) return;
    const auto gradeRows =
        readSubjectGradeRows(*conn, school, year, grid.level, grid.courseKey, subjectKey);
    if (!gradeRows) return;
    const auto timetable =
        readTimetable(*conn, school, year, grid.courseKey, subjectKey, app::OMAIN().mDOCU);
    if (!timetable) return;
    in.rows = classSheetRows(*students, *gradeRows, orden, grid.level);
    // The question is put only when there are timetable rows to print. If the answer is no,
    // in.timetable stays empty and buildClassSheet leaves the whole section out.
    if (!timetable->isEmpty() &&
        gui::msgYesNo(u"Imprime el Horario de Desempeño del Docente, Curso y Asignatura?"_s,
                      gui::kAttentionTitle))
        in.timetable = *timetable;

    // Created only after the reads and the question, so none of the early returns leaves a print
    // job begun.
    print::Printer prn(u"Vista previa impresión del Informe de la Planilla..."_s, print::Paper::A4,
                       print::Orientation::Landscape, false);
    drawClassSheet(prn, buildClassSheet(in));
    print::RPREVIEW(prn.end());
}

}  // namespace reports
