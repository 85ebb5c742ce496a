// The blank class sheets: the student list read from the server, the page counts, golden page
// models of the attendance and grade layouts, the PDF, and the grid's button with its
// non-modal preview.
#include "reports/class_sheets.h"
#include "reports/class_sheets_queries.h"

#include "app/app.h"
#include "print_sweep.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;

const QString kCourse = QStringLiteral(" 3A M0101M  ");
// The closing "A M" is characters 3-5 of kCourse, " 3A M0101M  ". Grade rows are stored under this
// key and students under kCourse, so the two constants have to change together for the reads to
// pair them.
const QString kPlanCourse = QStringLiteral("PM01 30101M    A M");  // plan + course characters 3-5

class ClassSheetsDb : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
    }
    // The defaults describe a student who is listed: blank cursado, borra 0 and the sheet's own
    // course. A test changes one of them to get a student who is left out, such as "  B" for one
    // who left.
    void student(const QString& code, const QString& name, const QString& sex,
                 const QString& cursado = QStringLiteral("   "), int borra = 0,
                 const QString& course = kCourse) {
        db.exec(
            QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, "
                           "borra) VALUES ('0150', '%1', '%2', '%3', '%4', '%5', %6)")
                .arg(code, name, sex, course, cursado)
                .arg(borra));
    }
    void gradeRow(const QString& code, const QString& areaOrModule = QStringLiteral("    "),
                  int year = 2026, const QString& subject = QStringLiteral("0101")) {
        // The first arg call fills %1 to %3 at once, and each later call fills the lowest marker
        // still open: the year goes to %4 and the area or module to %5. Swapping the calls would
        // swap the columns.
        db.exec(QStringLiteral("INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, "
                               "areaomodu) VALUES ('0150', '%1', '%2', '%3', %4, '%5')")
                    .arg(code, kPlanCourse, subject)
                    .arg(year)
                    .arg(areaOrModule));
    }
    // The grid of subject 0101 of the course, by subject, with the teacher logged in.
    reg::GridContext sheetGrid() {
        // This document has to match the codigo of the timetable row in the preview test, or the
        // lesson would not be the teacher's. In the subject record below, decual "0" followed by
        // codigo "101" spells the subject key "0101".
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        app::OMAIN().mPROFE = QStringLiteral("GOMEZ, LAURA");
        reg::GridContext g = reporttest::grid(u'M', QStringLiteral("T"));
        g.subjectKey = QStringLiteral("0101");
        reg::Record subject;
        subject.set(QStringLiteral("decual"), base::Value::text(QStringLiteral("0")));
        subject.set(QStringLiteral("codigo"), base::Value::text(QStringLiteral("101")));
        subject.set(QStringLiteral("nombre"), base::Value::text(QStringLiteral("MATEMATICA")));
        g.materias << subject;
        return g;
    }
    // Runs the two reads on the live connection and joins them as the sheet does. The order is
    // passed to classSheetRows alone, so sorting happens there and not in the reads. Both reads
    // must succeed for value() to give their rows.
    ClassSheetRows rows(QChar orden) {
        sql::Connection& c = *db::server();
        return classSheetRows(readCourseStudents(c, "0150", kCourse).value(),
                              readSubjectGradeRows(c, "0150", 2026, u'M', kCourse, "0101").value(),
                              orden, u'M');
    }
};

// Girls first, boys first or by name; students who left, were removed, have no row of the
// subject or a row of another year are not listed; two rows list a student twice.
TEST_F(ClassSheetsDb, StudentSelectionAndOrder) {
    student("30000001", "PEREZ, JUAN", "M");
    student("30000002", "ACOSTA, ANA", "F");
    student("30000003", "GOMEZ, LUIS", "M");
    student("30000004", "RUIZ, EVA", "F");
    student("30000005", "LEFT, ONE", "F", QStringLiteral("  B"));
    student("30000006", "REMOVED, ONE", "M", QStringLiteral("   "), 1);
    student("30000007", "NOROW, ONE", "M");
    student("30000008", "OTHER, COURSE", "M", QStringLiteral("   "), 0,
            QStringLiteral(" 4A M0101M  "));
    // Students 5, 6 and 8 get a valid grade row too, so each is left out for one reason alone:
    // having left, being removed, or belonging to another course. Student 7 gets two rows further
    // down, each wrong in a single point, the year or the subject.
    for (const char* c :
         {"30000001", "30000002", "30000003", "30000004", "30000005", "30000006", "30000008"})
        gradeRow(c);
    gradeRow("30000003");                                        // listed twice
    gradeRow("30000007", "    ", 2025);                          // another year
    gradeRow("30000007", "    ", 2026, QStringLiteral("0202"));  // another subject
    auto names = [](const ClassSheetRows& r) {
        QStringList out;
        for (const QString& n : r.names) out << base::trim(n);
        return out;
    };
    // Four blank rows follow the students in each of the three orders, so the five names make nine
    // rows.
    const QStringList blanks{"", "", "", ""};
    EXPECT_EQ(names(rows(u'F')), QStringList({"ACOSTA, ANA", "RUIZ, EVA", "GOMEZ, LUIS",
                                              "GOMEZ, LUIS", "PEREZ, JUAN"}) +
                                     blanks);
    EXPECT_EQ(names(rows(u'M')), QStringList({"GOMEZ, LUIS", "GOMEZ, LUIS", "PEREZ, JUAN",
                                              "ACOSTA, ANA", "RUIZ, EVA"}) +
                                     blanks);
    const ClassSheetRows byName = rows(u'A');
    EXPECT_EQ(names(byName), QStringList({"ACOSTA, ANA", "GOMEZ, LUIS", "GOMEZ, LUIS",
                                          "PEREZ, JUAN", "RUIZ, EVA"}) +
                                 blanks);
    EXPECT_EQ(byName.names.first().size(), 30);
    EXPECT_FALSE(byName.areaOrModule);
    // One row with a filled area or module is enough to set the flag for the whole sheet. It comes
    // after the name checks because this second row would also list RUIZ twice.
    gradeRow("30000004", "M1  ");
    EXPECT_TRUE(rows(u'A').areaOrModule);
}

// The grid's button: the timetable question, then a non-modal landscape preview.
TEST_F(ClassSheetsDb, ButtonOpensANonModalPreview) {
    student("30000001", "PEREZ, JUAN", "M");
    gradeRow("30000001");
    db.exec(
        QStringLiteral("INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia, "
                       "hora, hora_h) VALUES ('0150', 2026, '20111222', ' 3A M0101M  ', "
                       "'0101', 2, '07:30', '08:10')"));
    reg::GridContext g = sheetGrid();
    print::PreviewRecorder rec;
    // The answer is set before the call because PLANILLA asks its question while it runs. The
    // recorder likewise has to exist by then to receive the job.
    drv.answerYes();
    PLANILLA(g, 1);
    ASSERT_EQ(rec.jobs().size(), 1u) << trace();
    const print::Job& job = rec.jobs()[0];
    EXPECT_FALSE(job.modal);
    EXPECT_EQ(job.document, QStringLiteral("Vista previa impresión del Informe de la Planilla..."));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].landscape());
    const QString texts = job.pages[0].texts().join(u'\n');
    EXPECT_TRUE(texts.contains(QStringLiteral("¦ 1¦PEREZ, JUAN"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("07:30-08:10 MATEMATICA"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Asignatura: MATEMATICA")));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Each read of the sheet refused in turn: the one error box and no preview, never a sheet
// short of students or of the timetable.
TEST_F(ClassSheetsDb, ARefusedReadPrintsNothing) {
    student("30000001", "PEREZ, JUAN", "M");
    gradeRow("30000001");
    reg::GridContext g = sheetGrid();
    // The sweep calls PLANILLA again for each read it refuses. The count of 3 pins how many reads
    // a sheet makes, so a read added to it fails the test until the number is raised.
    const testsupport::ReadSweep r =
        testsupport::sweepPrintout(db, *db::server(), drv, [&] { PLANILLA(g, 1); });
    EXPECT_EQ(r.statements, 3);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

// Builds a sheet without the database. Each student has one grade row with the same code, so each
// is listed once. Odd numbers are girls and even ones boys, and the order is girls first: three
// students come out as 01, 03, 02. The two-digit numbers keep the order by name equal to the order
// by number up to 99.
ClassSheetInput input(SheetKind kind, QChar level, const QString& form, int students) {
    ClassSheetInput in;
    in.kind = kind;
    in.level = level;
    in.form = form;
    in.courseCode = QStringLiteral(" 3A M0101") + level + QStringLiteral("  ");
    in.subjectName = QStringLiteral("MATEMATICA Y CIENCIAS NATURALES");
    in.schoolName = QStringLiteral("ESC. NORMAL");
    in.address = QStringLiteral("SAN MARTIN 120 - TELEFAX 03564-421000");
    in.teacher = QStringLiteral("GOMEZ, LAURA   ");
    in.modalityName = QStringLiteral("PROFESORADO DE NIVEL INICIAL");
    QList<ClassStudent> list;
    QList<SubjectGradeRow> grades;
    for (int i = 1; i <= students; ++i) {
        const QString code = QString::number(30000000 + i);
        list << ClassStudent{code, QStringLiteral("ALUMNO %1").arg(i, 2, 10, QLatin1Char('0')),
                             i % 2 ? "F" : "M"};
        grades << SubjectGradeRow{code, QStringLiteral("    ")};
    }
    in.rows = classSheetRows(list, grades, u'F', level);
    return in;
}

// Day 2 has two lessons, and days 1 and 7 are the weekend, whose lessons must not reach the sheet.
const QList<TimetableRow> kTimetable = {{1, "08:00", "09:00"}, {2, "07:30", "08:10"},
                                        {2, "08:10", "08:50"}, {4, "10:00", "10:40"},
                                        {6, "07:30", "08:10"}, {7, "09:00", "10:00"}};

// A page every 23 rows; the timetable starts a page of its own when the last page is full.
TEST(ClassSheets, PageCounts) {
    struct Case {
        int students;
        bool timetable;
        int pages;
    };
    // The four blank rows count towards the 23 of a page. 19 students make 23 rows and fill page
    // 1, so a timetable needs a second page; 20 make 24, and the timetable fits below the single
    // row on page 2. 66 make 70 rows, one more than three full pages, and 90 make 94, two more
    // than four.
    for (const Case c :
         {Case{19, false, 1}, Case{19, true, 2}, Case{20, false, 2}, Case{20, true, 2},
          Case{66, false, 4}, Case{66, true, 4}, Case{90, false, 5}, Case{90, true, 5}}) {
        ClassSheetInput in = input(SheetKind::Attendance, u'M', "T", c.students);
        if (c.timetable) in.timetable = kTimetable;
        const QList<ClassSheetPage> pages = buildClassSheet(in);
        EXPECT_EQ(pages.size(), c.pages) << c.students << " " << c.timetable;
        for (const ClassSheetPage& p : pages)
            for (const PlacedText& t : p.texts) EXPECT_LT(t.row, 20.0) << c.students;
    }
    // Page 2 repeats the header and begins with row 24.
    const QList<ClassSheetPage> pages =
        buildClassSheet(input(SheetKind::Attendance, u'M', "T", 20));
    EXPECT_TRUE(pages[1].texts.first().header);
    bool row24 = false;
    for (const PlacedText& t : pages[1].texts) row24 |= t.text.startsWith(QStringLiteral("¦24¦"));
    EXPECT_TRUE(row24);
}

// Each case compares a text dump of the page model with a stored file, so an intended change of
// layout needs that file updated as well. Two students and a timetable keep each sheet on one
// page.
TEST(ClassSheets, GoldenLayouts) {
    struct Case {
        const char* file;
        SheetKind kind;
        QChar level;
        QString form;
        bool notareal = false;
    };
    for (const Case& c : {Case{"planilla_attendance_m.txt", SheetKind::Attendance, u'M', "T"},
                          Case{"planilla_attendance_t.txt", SheetKind::Attendance, u'T', ""},
                          Case{"planilla_grades_p_o.txt", SheetKind::Grades, u'P', "O"},
                          Case{"planilla_grades_m_t.txt", SheetKind::Grades, u'M', "T"},
                          Case{"planilla_grades_m_e.txt", SheetKind::Grades, u'M', "E", true}}) {
        ClassSheetInput in = input(c.kind, c.level, c.form, 2);
        in.notareal = c.notareal;
        in.timetable = kTimetable;
        reporttest::expectGolden(QString::fromLatin1(c.file), dumpClassSheet(buildClassSheet(in)));
    }
}

TEST(ClassSheets, LayoutChoiceAndAddress) {
    EXPECT_EQ(blankLayout(SheetKind::Grades, u'M', "T", 3, true, false)->heading[2],
              blankLayout(SheetKind::Grades, u'M', "A", 3, true, false)->heading[2]);
    // Form B has no layout at level M, so the result is empty and must be tested before use.
    // buildClassSheet accepts that and still returns pages, as the checks on b show.
    EXPECT_FALSE(blankLayout(SheetKind::Grades, u'M', "B", 3, false, false));
    EXPECT_TRUE(blankLayout(SheetKind::Grades, u'M', "U", 2, false, false)
                    ->heading[2]
                    .contains(QStringLiteral("Modulo (4)")));
    // Form B: the pages carry the header only (and the rows).
    ClassSheetInput b = input(SheetKind::Grades, u'M', "B", 1);
    EXPECT_FALSE(dumpClassSheet(buildClassSheet(b)).contains(QStringLiteral("APELLIDO")));
    // An address without "- TELEFAX" prints whole on the first line.
    b.address = QStringLiteral("BV. SAN MARTIN 120, CORDOBA");
    const QList<ClassSheetPage> pages = buildClassSheet(b);
    // The address is the second text placed on the page; a text added before it would move this
    // index.
    EXPECT_EQ(pages[0].texts[1].text, QStringLiteral("BV. SAN MARTIN 120, CORDOBA"));
    EXPECT_DOUBLE_EQ(pages[0].texts[1].row, 1.1);
    // Saturday and Sunday lessons are left out.
    const auto days = timetableLists(kTimetable, QStringLiteral("MATEMATICA"));
    // Day numbers are shifted by two: the two lessons of day 2 fill days[0] and the one of day 4
    // fills days[2]. The subject name is padded with blanks to a fixed width.
    EXPECT_EQ(days[0].size(), 2);
    EXPECT_EQ(days[0][0], QStringLiteral("07:30-08:10 MATEMATICA        "));
    EXPECT_EQ(days[2].size(), 1);
}

TEST(ClassSheets, ThroughThePdfRenderer) {
    print::Printer prn(QStringLiteral("Planilla"), print::Paper::A4, print::Orientation::Landscape,
                       false);
    // Takes the page model through real PDF output and reads the text back, which also covers the
    // accented heading. Level T prints the modality name after "Carrera:". ALUMNO 03 is printed
    // second, since girls come first.
    drawClassSheet(prn, buildClassSheet(input(SheetKind::Grades, u'T', "", 3)));
    const QString text = reporttest::pdfText(prn.end());
    EXPECT_TRUE(text.contains(QStringLiteral("Carrera: PROFESORADO DE NIVEL INICIAL")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Exámenes Finales"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ALUMNO 03"))) << text.toStdString();
}

}  // namespace
