// Every printout through the page model, on the demo school and on a class of 60 students with
// texts as long as their columns hold: no text's ink crosses a line or another text, and nothing
// lies outside the printable area (page_layout.h).
#include "learning/report_print.h"
#include "learning/report_print_queries.h"
#include "register/grid_load.h"
#include "reports/class_sheets.h"
#include "reports/class_sheets_queries.h"
#include "reports/grade_sheet.h"
#include "reports/progress_report.h"
#include "reports/progress_report_queries.h"
#include "staff_services/salary_print.h"
#include "staff_services/staff.h"

#include "app/app.h"
#include "page_layout.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <functional>

namespace {

using base::Decimal;
using namespace Qt::Literals::StringLiterals;

// Rows in each generated grade sheet, and one of the two class sizes tried for the class sheets.
// The other size, in largeClassPrintouts, is worked out from page rows and does not follow this
// number.
constexpr int kStudents = 60;
// The reports of one student at a time are printed for a few students each.
constexpr int kReportStudents = 4;

// Words of a long text, cut to whole words at `length` characters.
QString longText(int length, int seed = 0) {
    // The list mixes in accented capitals, brackets and commas, whose ink reaches higher or lower
    // than plain lower-case letters, so that tight line spacing shows up as a crossing.
    static const QStringList words = {u"Participa"_s,
                                      u"activamente"_s,
                                      u"en"_s,
                                      u"las"_s,
                                      u"propuestas"_s,
                                      u"del"_s,
                                      u"área,"_s,
                                      u"comunica"_s,
                                      u"sus"_s,
                                      u"ideas"_s,
                                      u"con"_s,
                                      u"claridad"_s,
                                      u"y"_s,
                                      u"respeta"_s,
                                      u"los"_s,
                                      u"acuerdos;"_s,
                                      u"reconoce"_s,
                                      u"errores"_s,
                                      u"propios"_s,
                                      u"vuelve"_s,
                                      u"sobre"_s,
                                      u"ellos"_s,
                                      u"para"_s,
                                      u"mejorar"_s,
                                      u"(Á,"_s,
                                      u"Ñ,"_s,
                                      u"¿qué?)"_s,
                                      u"el"_s,
                                      u"trabajo"_s,
                                      u"cotidiano."_s,
                                      u"Necesita"_s,
                                      u"acompañamiento"_s,
                                      u"sostenido"_s,
                                      u"en"_s,
                                      u"la"_s,
                                      u"resolución"_s,
                                      u"de"_s,
                                      u"situaciones"_s,
                                      u"problemáticas."_s};
    QString out;
    // The seed picks the word to start from and the modulo wraps round the list, so texts side by
    // side differ while each stays the same from run to run. The seed must not be negative, or the
    // index would be too.
    for (int i = seed; out.size() < length; ++i) {
        const QString w = words[i % words.size()];
        // One character is counted for the separating space even before the first word. With
        // length 12, "Participa" fits (0 + 1 + 9 = 10), then "activamente" would make 9 + 1 + 11 =
        // 21, so the text stops at 9 characters. The result never exceeds `length`, and is empty
        // when the first word alone does not fit.
        if (out.size() + 1 + w.size() > length) break;
        if (!out.isEmpty()) out += u' ';
        out += w;
    }
    return out;
}

// An upper-case name as long as a column of `width` characters holds.
QString longName(int i, int width) {
    static const QStringList parts = {u"MARÍA"_s,     u"DE"_s,        u"LOS"_s,        u"ÁNGELES"_s,
                                      u"GUADALUPE"_s, u"WENCESLAO"_s, u"MONTENEGRO"_s, u"ZUBIRÍA"_s,
                                      u"QUIÑONES"_s,  u"BUSTAMANTE"_s};
    // The number in front, two digits with a leading zero, tells the rows apart when a fault
    // quotes a name.
    QString out = u"%1 "_s.arg(i, 2, 10, QLatin1Char('0'));
    // The loop runs past the width on purpose and the cut below may split a word: longName(0, 20)
    // grows to 24 characters and comes back as "00 MARÍA DE LOS ÁNGE". When the cut falls on a
    // space the trim makes the name shorter: longName(0, 12) has 11 characters.
    for (int k = i; out.size() < width; ++k) out += parts[k % parts.size()] + u' ';
    return out.left(width).trimmed();
}

// A printout under the name its faults are reported with. Nothing is drawn until `make` is called,
// which happens after the loop that built the entry has ended, so the functions stored here must
// hold their data by value.
struct Printout {
    QString name;
    std::function<print::Job()> make;
};

// Makes and checks the printouts one after another. The checks are EXPECT, not ASSERT, so a faulty
// printout does not keep the later ones from being examined.
void expectClear(const std::vector<Printout>& printouts) {
    for (const Printout& p : printouts) {
        const print::Job job = p.make();
        // A job without pages has no items that could be at fault and would otherwise pass
        // unnoticed.
        EXPECT_FALSE(job.pages.empty()) << p.name.toStdString();
        const QStringList faults = testsupport::layoutFaults(p.name, job);
        // The message gives the full number of faults but lists at most the first 40, since one
        // misplaced column can repeat its fault on every row.
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n"
                                      << faults.mid(0, 40).join(u'\n').toStdString();
    }
}

using reporttest::drawn;

// ---------------------------------------------------------------- a class of 60

const reports::GradeSheetOptions kSheetOptions{QDate(2026, 11, 20), longName(0, 40),
                                               u"20-11-2026"_s, u"10:20:30"_s};

// Grade sheet of kStudents rows built in memory, with no database. `grouping` shapes the grid and
// the primary rows; `modules` matters only at the secondary level, where it marks every row as a
// module, because a single row without the mark brings back the ordinary sheet.
print::Job gradeSheet(QChar level, const QString& form, reg::Grouping grouping, bool modules) {
    reg::GridContext g = reporttest::grid(level, form, grouping);
    // The heading texts are stretched as well as the rows, so the title block is tried against its
    // neighbours too.
    g.subjectName = longName(0, 30);
    g.studentName = longName(0, 51);
    g.niveles.set(u"nomabrevia"_s, base::Value::text(longName(0, 40)));
    for (int i = 1; i <= kStudents; ++i) {
        const QString name = longName(i, 51);
        // Each level has its own row layout, so the row must come from the builder of that level.
        // Whatever is neither P nor T is treated as secondary.
        if (level == u'P')
            g.rows << reporttest::primaryRow(i, {"MB", "B ", "S ", "MB"}, grouping, name);
        else if (level == u'T')
            g.rows << reporttest::tertiaryRow(i, 2, name);
        else
            g.rows << reporttest::secondaryRow(i, u" 7"_s, u"07.00"_s, u"N"_s,
                                               modules ? u"M1"_s : u"  "_s, name);
    }
    // The function refers to `g` without copying it. That holds because `drawn` returns the
    // finished job, so the drawing is over before `g` goes out of scope.
    return drawn([&](print::Printer& prn) {
        reports::drawGradeSheet(prn, reports::buildGradeSheet(g, kSheetOptions));
    });
}

// Class sheet with names as wide as their column, four blank rows after them and the same number
// of timetable entries on each of five days. The grade rows are left out: only names are filled
// in.
print::Job classSheet(reports::SheetKind kind, QChar level, const QString& form, int students,
                      int entriesPerDay) {
    reports::ClassSheetInput in;
    in.kind = kind;
    in.level = level;
    in.form = form;
    // The level letter goes into the middle of a fixed-width key: nine characters, the letter and
    // two spaces, as in " 3A M0101T  ". The blanks are part of the key.
    in.courseCode = u" 3A M0101"_s + level + u"  "_s;
    in.subjectName = longName(0, 30);
    in.schoolName = longName(1, 40);
    in.address = u"AV. DEL LIBERTADOR GENERAL SAN MARTÍN 1234 - TELEFAX 0351-4223344"_s;
    in.teacher = longName(2, 40);
    in.modalityName = longName(3, 30);
    // longName trims its result and can fall short of 30, so the name is padded back to the full
    // column width.
    for (int i = 1; i <= students; ++i) in.rows.names << base::padRight(longName(i, 30), 30);
    // These blank rows take up space like students do. The sizes chosen in largeClassPrintouts
    // subtract them for that reason.
    for (int k = 0; k < 4; ++k) in.rows.names << QString(30, u' ');
    // Days 2 to 6, each with lessons on the hour from 07:00 to 07:40 onwards. With 12 entries per
    // day the last one is 18:00 to 18:40 and the timetable has 60 rows, long enough to compete
    // with the students for room.
    for (int day = 2; day <= 6; ++day)
        for (int k = 0; k < entriesPerDay; ++k)
            in.timetable << reports::TimetableRow{day, u"%1:00"_s.arg(7 + k, 2, 10, QChar(u'0')),
                                                  u"%1:40"_s.arg(7 + k, 2, 10, QChar(u'0'))};
    return drawn([&](print::Printer& prn) {
        // The caller sets the orientation before the sheet is drawn, as the printouts of the demo
        // class sheets below also do.
        prn.setOrientation(print::Orientation::Landscape);
        reports::drawClassSheet(prn, reports::buildClassSheet(in));
    });
}

// Progress report data for `students` children, with every text close to its assumed width. Seeds
// are shifted from field to field so that neighbouring texts differ and a fault can be traced to
// its field.
reports::ProgressReportData progressData(int students) {
    reports::ProgressReportData d;
    d.year = 2026;
    d.schoolName = longName(0, 45);
    d.schoolAddress = longName(1, 60);
    d.schoolDomicile = longName(2, 40);
    d.yearEnd = QDate(2026, 12, 18);
    d.titles = {longName(3, 45), longName(4, 45), longName(5, 45), longName(6, 45)};
    d.schoolPlace = {longName(7, 30), longName(8, 30), u"ARGENTINA"_s, u"SAN JUSTO"_s};
    for (int i = 1; i <= students; ++i) {
        reports::ReportStudent s;
        s.docType = u"DNI"_s;
        // Odd numbers give F and even ones M, so a run of two or more students prints both values.
        s.sex = i % 2 ? u"F"_s : u"M"_s;
        s.code = u"%1"_s.arg(50000000 + i);
        s.firstNames = longName(i, 20);
        s.surnames = longName(i + 1, 20);
        s.course = u" 5A M0101I  "_s;
        s.address = longName(i + 2, 40);
        s.enrolment = u"12345"_s;
        s.birth = QDate(2021, 3, 4);
        s.birthPlace = {longName(i, 30), longName(i + 1, 30), u"ARGENTINA"_s, {}};
        // Two of the five areas carry one text of up to 4000 characters: the third area in its
        // first long field, the fourth area in its second. The other long field stays at 900, so
        // the two columns of an area end at very different heights, once on each side.
        for (int a = 0; a < 5; ++a)
            s.areas << reports::ReportArea{longName(a, 30), longText(300, a),
                                           longText(a == 2 ? 4000 : 900, a + 1),
                                           longText(a == 3 ? 4000 : 900, a + 2)};
        s.observations1 = longText(700, i);
        s.observations2 = longText(1500, i + 1);
        // The figures run from one to three digits; 100 is the widest an absence cell has to hold
        // here.
        s.absences.justified = {Decimal(12), Decimal(3)};
        s.absences.unjustified = {Decimal(1), Decimal(100)};
        d.students << s;
    }
    return d;
}

// One student's pedagogical report with everything any of the kinds may print: text rows, card
// subjects, marks, absences and pictures. The same data therefore serves the stage report, the
// booklet and the report card, and `student` only changes the names.
learning::PrintedReport pedagogical(const QString& school, QChar level, learning::PrintKind kind,
                                    int student) {
    learning::PrintedReport r;
    r.school = school;
    r.year = 2020;
    r.level = level;
    r.kind = kind;
    r.schoolName = longName(0, 45);
    r.schoolAddress = longName(1, 60);
    r.director = longName(2, 40);
    r.modality = longName(3, 30);
    // The other dates are chosen to fit these: the printing date, 3 July, lies between the first
    // two ends, and the absences below put one date ahead of each end.
    r.bimesterEnds = {QDate(2020, 5, 15), QDate(2020, 7, 10), QDate(2020, 9, 25),
                      QDate(2020, 11, 27)};
    r.student = {u"DNI"_s,
                 u"F"_s,
                 u"45123456"_s,
                 {},
                 longName(student, 20),
                 longName(student + 1, 20),
                 u" 3B T0101"_s + level + u"  "_s};
    // A new QImage holds undefined pixels until it is filled. One small grey picture stands in for
    // all three, since only the place it takes on the page matters here.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::gray);
    r.logo = r.levelPicture = r.signature = img;
    r.rows << learning::PrintRow{
        u"G1"_s,
        longName(4, 30),
        longName(5, 30),
        {longText(900), longText(700, 1), longText(500, 2), longText(300, 3)}};
    // Twelve subjects, keyed L101 to L112 in the text rows and in studentSubjects but 101 to 112,
    // without the letter, in the card subjects and absences. The third subject has a first text of
    // up to 6000 characters, to push a single row over a page end.
    for (int k = 1; k <= 12; ++k) {
        const QString key = u"L%1"_s.arg(100 + k);
        r.rows << learning::PrintRow{key,
                                     longName(k, 30),
                                     {},
                                     {longText(k == 3 ? 6000 : 800, k), longText(600, k + 1),
                                      longText(400, k + 2), longText(200, k + 3)}};
        r.studentSubjects << key;
        learning::CardSubject c{u"%1"_s.arg(100 + k), longName(k, 30), {}, {}};
        // The third mark and the final one swap between 0 and 100: odd subjects get 0 and 100,
        // even ones 100 and 0. Both the narrowest and the widest figure thus appear in each of
        // those columns.
        c.marks = {Decimal(100), Decimal(75), Decimal(k % 2 ? 0 : 100), Decimal(40)};
        c.final = Decimal(k % 2 ? 100 : 0);
        r.cardSubjects << c;
        // The tenth of April, June, August and October, one date within each bimester, with the
        // flag alternating. The amounts go from 13 to 24 with the subject, and the twelve subjects
        // make 48 absences in all.
        for (int d = 0; d < 4; ++d)
            r.absences << learning::CardAbsence{QDate(2020, 4 + 2 * d, 10), c.code, d % 2 == 0,
                                                Decimal(12) + Decimal(k)};
    }
    // The closing row leaves its last two texts empty, so rows with missing texts are laid out as
    // well as full ones.
    r.rows << learning::PrintRow{
        u"G2"_s, longName(6, 30), longName(7, 30), {longText(900, 4), longText(300, 5), {}, {}}};
    // A fixed date and time keep the printout the same on whatever day the test runs.
    r.printedOn = QDate(2020, 7, 3);
    r.printedAt = QTime(10, 20, 30);
    return r;
}

// Salary receipt with the given number of lines and long texts in its heading.
services::ReceiptPrint receipt(int lines) {
    services::ReceiptPrint r;
    r.school = u"0150"_s;
    r.headerLine1 = longName(0, 40);
    r.headerLine2 = longName(1, 60);
    r.cuit = u"30-70000000-1"_s;
    r.signatureCaption = longName(2, 30);
    r.teacherName = longName(3, 30);
    r.cuil = u"27-20111222-3"_s;
    r.seniority = u"03-2001"_s;
    r.situation = longName(4, 20);
    // The suffix is added after the cut to 30 characters, so this text can reach 41.
    r.post = longName(5, 30) + u" (PROF. HS)"_s;
    r.hours = u"12.5"_s;
    r.month = 9;
    r.year = 2026;
    r.liquidated = QDate(2026, 9, 30);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::gray);
    // The receipt takes its pictures as encoded bytes, not as a QImage like the pedagogical
    // report, so the image is written as PNG into memory first. The buffer writes into `bytes`,
    // which must therefore be declared before it and outlive it.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    r.logo = r.signature = bytes;
    for (int i = 0; i < lines; ++i) {
        const Decimal v = Decimal(987654) + Decimal(i);
        r.lines.push_back({QString::number(i), longName(i, 40), i % 3 == 0 ? v : Decimal(),
                           i % 3 == 1 ? v : Decimal(), i % 3 == 2 ? v : Decimal()});
    }
    return r;
}

// Lists the printouts of the generated data, level by level and form by form. Only the list is
// built here; the data of each entry is made when its function runs. A new form or layout is
// covered once it has an entry here.
std::vector<Printout> largeClassPrintouts() {
    using reg::Grouping;
    using reports::SheetKind;
    std::vector<Printout> out;
    for (const auto& [form, grouping] :
         {std::pair{u"T"_s, Grouping::BySubject}, std::pair{u"T"_s, Grouping::ByStudent},
          std::pair{u"O"_s, Grouping::BySubject}, std::pair{u"O"_s, Grouping::ByStudent}})
        out.push_back({u"grade sheet P %1 %2"_s.arg(form).arg(int(grouping)),
                       [form, grouping] { return gradeSheet(u'P', form, grouping, false); }});
    for (const QString form : {"T", "C", "E", "O", "R", "D", "A", "U", "B"})
        out.push_back({u"grade sheet M "_s + form,
                       [form] { return gradeSheet(u'M', form, Grouping::BySubject, false); }});
    // The ordinary secondary entry for form T has no modules, so the module sheet, a layout of its
    // own, needs this separate entry.
    out.push_back({u"grade sheet M modules"_s,
                   [] { return gradeSheet(u'M', u"T"_s, Grouping::BySubject, true); }});
    out.push_back({u"grade sheet T"_s,
                   [] { return gradeSheet(u'T', QString(), Grouping::BySubject, false); }});
    // Each combination is printed for two class sizes. The computed size is 57: with the four
    // blank rows that classSheet adds it makes 61, or two lots of 23 and 15 left over. With
    // kStudents the total is 64, which leaves 18.
    for (const auto& [kind, level, form] :
         {std::tuple{SheetKind::Attendance, u'P', u"T"_s},
          std::tuple{SheetKind::Attendance, u'M', u"T"_s},
          std::tuple{SheetKind::Attendance, u'T', QString()},
          std::tuple{SheetKind::Grades, u'P', u"T"_s}, std::tuple{SheetKind::Grades, u'P', u"O"_s},
          std::tuple{SheetKind::Grades, u'M', u"T"_s}, std::tuple{SheetKind::Grades, u'M', u"C"_s},
          std::tuple{SheetKind::Grades, u'M', u"A"_s}, std::tuple{SheetKind::Grades, u'M', u"R"_s},
          std::tuple{SheetKind::Grades, u'T', QString()}})
        for (const int students : {kStudents, 23 * 2 + 15 - 4})  // 15 rows on the last page
            out.push_back(
                {u"class sheet %1 %2 %3, %4 students"_s.arg(int(kind)).arg(level).arg(form).arg(
                     students),
                 [kind, level, form, students] {
                     // Twelve entries per day make a timetable of 60 rows, against 61 or 64 rows
                     // of names.
                     return classSheet(kind, level, form, students, 12);
                 }});
    // Several students go into one job, so the step from one student's pages to the next is
    // checked too.
    out.push_back({u"progress report stage 1"_s, [] {
                       return drawn([](print::Printer& prn) {
                           reports::drawStageReport(prn, progressData(kReportStudents), 1);
                       });
                   }});
    out.push_back({u"progress report stage 2"_s, [] {
                       return drawn([](print::Printer& prn) {
                           reports::drawStageReport(prn, progressData(kReportStudents), 2);
                       });
                   }});
    out.push_back({u"progress report booklet"_s, [] {
                       return drawn([](print::Printer& prn) {
                           reports::drawBooklet(prn, progressData(kReportStudents));
                       });
                   }});
    // The schools are listed one by one because the report's layout depends on the school as well
    // as on level and kind: school 0087, for one, gets a report card where 0150 gets a stage
    // report.
    const struct {
        const char* name;
        QString school;
        QChar level;
        learning::PrintKind kind;
    } reports[] = {
        {"pedagogical report A primary", u"0150"_s, u'P', learning::PrintKind::Stage},
        {"pedagogical report A secondary", u"0150"_s, u'M', learning::PrintKind::Stage},
        {"pedagogical report A 0053", u"0053"_s, u'M', learning::PrintKind::Stage},
        {"pedagogical report A 0061", u"0061"_s, u'M', learning::PrintKind::Stage},
        {"pedagogical report A 0065", u"0065"_s, u'P', learning::PrintKind::Stage},
        {"pedagogical report A 0085", u"0085"_s, u'M', learning::PrintKind::Stage},
        {"pedagogical report B primary", u"0150"_s, u'P', learning::PrintKind::Booklet},
        {"pedagogical report B secondary", u"0150"_s, u'M', learning::PrintKind::Booklet},
        {"pedagogical report B 0065", u"0065"_s, u'P', learning::PrintKind::Booklet},
        {"pedagogical report C (report card)", u"0087"_s, u'M', learning::PrintKind::Stage},
    };
    // The entry is copied into the function, as the loop variable is gone when the function runs.
    for (const auto& r : reports)
        out.push_back({QString::fromUtf8(r.name), [r] {
                           return drawn([&](print::Printer& prn) {
                               // Three reports drawn with the same printer: what one report leaves
                               // behind must not disturb the next. The seeds 1 to 3 change the
                               // names only.
                               for (int i = 1; i <= 3; ++i)
                                   learning::drawReport(prn,
                                                        pedagogical(r.school, r.level, r.kind, i));
                           });
                       }});
    // From a receipt with a single line to one with twice the twenty lines of the demo's longest.
    for (const int lines : {1, 18, 26, 40})
        out.push_back({u"salary receipt, %1 lines"_s.arg(lines), [lines] {
                           return drawn(
                               [&](print::Printer& prn) { services::IMPR_X(prn, receipt(lines)); });
                       }});
    return out;
}

TEST(PrintoutLayout, LargeClassWithLongTexts) {
    expectClear(largeClassPrintouts());
}

// The checker itself finds what it is there to find.
TEST(PrintoutLayout, CheckerNamesThePrintoutThePageAndTheItems) {
    // One page with three deliberate faults and two items that must pass, so the test fails both
    // when the checker misses something and when it complains too much.
    print::Printer prn(u"x"_s);
    prn.startPage();
    const print::Font f{u"Calibri"_s, 10};
    prn.CmSay(2, 2, u"Remuneraciones"_s, {.font = f});
    // Coordinates are in centimetres, the distance from the top first. A 10-point text is about
    // 0.35 cm high, so a line at 2.2 runs through the one that starts at 2.
    print::XLINEA(prn, 2.2, 1, 2.2, 10, {9});  // a 9-point pen through the text
    prn.CmSay(5, 2, u"Uno"_s, {.font = f});
    // Only 0.1 cm lower and 0.2 cm further right than "Uno", well within that text's height and
    // width.
    prn.CmSay(5.1, 2.2, u"Dos"_s, {.font = f});   // over the first
    prn.CmSay(29.5, 2, u"Abajo"_s, {.font = f});  // below the printable area
    prn.CmSay(8, 2, u"Libre"_s, {.font = f});
    // The text starts at 8 and the rule lies 0.6 cm lower, beyond the text's height: near, but not
    // touching.
    print::XLINEA(prn, 8.6, 1, 8.6, 10, print::kRulePen);  // a rule under a text: clear
    const QStringList faults = testsupport::layoutFaults(u"prueba"_s, prn.end());
    // Exactly three: the pen through the text, the two overlapping texts and the text off the
    // page. A wrong complaint about "Libre" or its rule would make a fourth. The check is fatal
    // because the ones after it look for words in these same messages.
    ASSERT_EQ(faults.size(), 3) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.join(u'\n').contains(u"prueba, page 1: text \"Abajo\""_s));
    EXPECT_TRUE(faults.join(u'\n').contains(u"lies outside the printable area"_s));
    EXPECT_TRUE(faults.join(u'\n').contains(u"\"Remuneraciones\""_s));
    // Either text of the overlapping pair may be named as the one crossed; the test does not fix
    // the order.
    EXPECT_TRUE(faults.join(u'\n').contains(u"crosses text \"Dos\""_s) ||
                faults.join(u'\n').contains(u"crosses text \"Uno\""_s));
    EXPECT_FALSE(faults.join(u'\n').contains(u"Libre"_s));
}

// ---------------------------------------------------------------- the demo school

class DemoPrintouts : public testsupport::ScreenFixture {
  protected:
    // Runs before each test. The test body uses db::server() without checking it, so the
    // connection must be made here, and the demo data loaded before anything is read.
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        db.loadDemo();
    }
};

// Reads all the data first and collects the printouts, then draws and checks them together at the
// end. A failed read stops the test at once, while layout faults are gathered over the whole list.
TEST_F(DemoPrintouts, EveryPrintoutOfTheDemoSchool) {
    sql::Connection& conn = *db::server();
    std::vector<Printout> out;
    // The pedagogical reports of the demo: the stage report and booklet of school 0150, the
    // report card of school 0087.
    for (const auto& [school, document] :
         {std::pair{u"0150"_s, u"51300001"_s}, std::pair{u"0087"_s, u"50300101"_s}})
        for (const auto kind : {learning::PrintKind::Stage, learning::PrintKind::Booklet}) {
            const auto rep = learning::readPrintedReport(conn, school, 2026, u'M', kind, document);
            // A report with no rows would draw next to nothing and pass the layout check, so
            // missing demo data has to fail here.
            ASSERT_TRUE(rep && !rep->rows.isEmpty()) << school.toStdString();
            out.push_back({u"demo pedagogical report %1 %2"_s.arg(school).arg(int(kind)), [rep] {
                               return drawn(
                                   [&](print::Printer& prn) { learning::drawReport(prn, *rep); });
                           }});
        }
    // The grade sheets of the demo's courses at levels P, M (every form) and T.
    const struct {
        const char* school;
        QChar level;
        const char* course;
        const char* subject;
        // The third entry asks for the second's course and subject again, this time with form O
        // forced.
        const char* forcedForm;
    } grids[] = {
        {"0150", u'P', " 1A M0001P  ", "L901", ""},  {"0150", u'M', " 3A M0101M  ", "L901", ""},
        {"0150", u'M', " 3A M0101M  ", "L901", "O"}, {"0150", u'M', " 2B T0101M  ", "L902", ""},
        {"0150", u'M', " 4A M0101M  ", "L901", ""},  {"0150", u'M', " 5A M0101M  ", "L901", ""},
        {"0150", u'M', " 6A M0101M  ", "L901", ""},  {"0150", u'M', " 4C N0102M  ", "L901", ""},
        {"0150", u'M', " 1D N0103M  ", "L901", ""},  {"0087", u'M', " 1A M0201M  ", "L901", ""},
        {"0150", u'T', " 1A N0301T  ", "L960", ""},
    };
    for (const auto& c : grids) {
        reg::GridRequest r;
        // Course keys are passed with their leading and trailing blanks, twelve characters in all.
        r.school = QString::fromLatin1(c.school);
        r.level = c.level;
        r.courseKey = QString::fromLatin1(c.course);
        r.subjectKey = QString::fromLatin1(c.subject);
        r.forcedForm = QString::fromLatin1(c.forcedForm);
        reg::GridContext grid;
        // A fixed date, the same as in kSheetOptions, keeps the result independent of the day of
        // the run. Any outcome other than Opened ends the test, as the grid would not be fit to
        // print.
        ASSERT_EQ(reg::loadGrid(conn, r, QDate(2026, 11, 20), grid), reg::GridLoad::Opened)
            << c.course;
        // The grid is copied into the function because it belongs to this turn of the loop. The
        // name shows the form the grid ended up with, not the one asked for.
        out.push_back(
            {u"demo grade sheet %1 %2 form %3"_s.arg(c.school, c.course, grid.form), [grid] {
                 return drawn([&](print::Printer& prn) {
                     // The options carry a 40-character name, so the demo sheets too are tried
                     // with a long one.
                     reports::drawGradeSheet(prn, reports::buildGradeSheet(grid, kSheetOptions));
                 });
             }});
    }
    // The kindergarten progress report of the demo's first kindergarten student.
    {
        const reg::Record niveles = reporttest::kindergartenLevel(db);
        // Checks that the level's record was really found before the reports take their headings
        // from it.
        ASSERT_FALSE(niveles.text(u"nomcolegio"_s).isEmpty());
        const reports::ProgressReportData data =
            reports::readProgressReport(conn, u"0150"_s, 2026, niveles, u"51100001"_s).value();
        ASSERT_FALSE(data.students.isEmpty());
        for (const int stage : {1, 2})
            out.push_back({u"demo progress report stage %1"_s.arg(stage), [data, stage] {
                               return drawn([&](print::Printer& prn) {
                                   reports::drawStageReport(prn, data, stage);
                               });
                           }});
        out.push_back({u"demo progress report booklet"_s, [data] {
                           return drawn(
                               [&](print::Printer& prn) { reports::drawBooklet(prn, data); });
                       }});
    }
    // The demo's longest salary receipt, through the screen.
    {
        // The screen takes no arguments: whose receipts it shows comes from this application
        // state, which must be set before SUELDOS() is called.
        app::OMAIN().mDOCU = u"20111222"_s;
        app::OMAIN().mPROFE = u"GÓMEZ, LAURA BEATRIZ"_s;
        // Has to exist before the screen prints, so that the job is caught here.
        print::PreviewRecorder recorder;
        // What to do on the screen and the answer to its question are both arranged ahead, because
        // SUELDOS() runs the whole dialogue before it returns.
        drv.once(u"SUELDOS"_s, [&](gui::Screen& s) {
            s.press(102);  // the last receipt: twenty lines
            s.press(104);
        });
        drv.answerYes();
        services::SUELDOS();
        ASSERT_EQ(recorder.jobs().size(), 1u) << trace();
        // The job is copied into the function: the recorder is destroyed at the end of this block,
        // long before the list is checked.
        for (size_t i = 0; i < recorder.jobs().size(); ++i)
            out.push_back({u"demo salary receipt %1"_s.arg(i + 1),
                           [job = recorder.jobs()[i]] { return job; }});
    }
    // The demo's class sheets: every course with students, both kinds, with the timetable.
    const QList<reports::ClassStudent> students =
        reports::readCourseStudents(conn, u"0150"_s, u" 3A M0101M  "_s).value();
    reports::ClassSheetInput in;
    in.level = u'M';
    in.form = u"T"_s;
    in.courseCode = u" 3A M0101M  "_s;
    in.subjectName = u"MATEMATICA"_s;
    in.schoolName = u"ESC. NORMAL"_s;
    // No grade rows are passed, so the sheets are laid out from the student list alone.
    in.rows = reports::classSheetRows(students, {}, u'A', u'M');
    in.timetable =
        reports::readTimetable(conn, u"0150"_s, 2026, u" 3A M0101M  "_s, u"L001"_s, u"20111222"_s)
            .value();
    for (const auto kind : {reports::SheetKind::Attendance, reports::SheetKind::Grades}) {
        // Set before the function below copies `in`, so each of the two printouts keeps its own
        // kind although they share one variable here.
        in.kind = kind;
        out.push_back({u"demo class sheet %1"_s.arg(int(kind)), [in] {
                           return drawn([&](print::Printer& prn) {
                               prn.setOrientation(print::Orientation::Landscape);
                               reports::drawClassSheet(prn, reports::buildClassSheet(in));
                           });
                       }});
    }
    expectClear(out);
    // Comes last so that trouble met by the screen driver during the salary receipt also fails the
    // test, with its trace.
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace
