// Every printout of the demo school names its students: the reports of one student on every
// page (the head, the booklet's cover and the page footers), the course printouts each student
// of the course. The names are looked up in the student list (alumnos.nombre), not in the
// fields the printouts read them from.
#include "learning/report_print.h"
#include "learning/report_print_queries.h"
#include "register/grid_load.h"
#include "reports/class_sheets.h"
#include "reports/class_sheets_queries.h"
#include "reports/grade_sheet.h"
#include "reports/progress_report.h"
#include "reports/progress_report_queries.h"

#include "app/app.h"
#include "platform/print/print.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <functional>
#include <variant>

namespace {

using namespace Qt::Literals::StringLiterals;

// The texts of each page of a job, joined.
QStringList pageTexts(const print::Job& job) {
    QStringList pages;
    for (const print::Page& page : job.pages) {
        QStringList texts;
        for (const print::Item& item : page.items)
            if (const auto* t = std::get_if<print::TextItem>(&item)) texts << t->text;
        pages << texts.join(u'\n');
    }
    return pages;
}

using reporttest::drawn;

class DemoNames : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        db.loadDemo();
    }

    // "SURNAMES, FIRST NAMES" of the list, as the two parts a printout shows.
    QStringList nameParts(const QString& school, const QString& document) {
        const QString name = db.scalar(
            u"SELECT nombre FROM alumnos WHERE colegio = '%1' AND "
            u"codigo = '%2' ORDER BY sql_rowid LIMIT 1"_s.arg(school, document));
        QStringList parts;
        for (const QString& p : name.split(u',')) parts << p.trimmed();
        return parts;
    }

    // Every page of a student's report shows both parts of the name.
    void expectOnEveryPage(const QString& what, const print::Job& job, const QStringList& parts) {
        const QStringList pages = pageTexts(job);
        ASSERT_FALSE(pages.isEmpty()) << what.toStdString();
        ASSERT_EQ(parts.size(), 2) << what.toStdString();
        for (int p = 0; p < pages.size(); ++p)
            for (const QString& part : parts)
                EXPECT_TRUE(pages[p].contains(part)) << what.toStdString() << ", page " << p + 1
                                                     << ": no \"" << part.toStdString() << "\"\n"
                                                     << pages[p].left(600).toStdString();
    }
};

TEST_F(DemoNames, EveryDemoPrintoutNamesItsStudents) {
    sql::Connection& conn = *db::server();

    // The kindergarten progress report of each student of Sala 5 'A': both stages and the
    // booklet.
    const reg::Record niveles = reporttest::kindergartenLevel(db);
    ASSERT_FALSE(niveles.text(u"nomcolegio"_s).isEmpty());
    const QStringList kindergarten = {u"51100001"_s, u"51100002"_s, u"51100003"_s};
    for (const QString& doc : kindergarten) {
        const reports::ProgressReportData data =
            reports::readProgressReport(conn, u"0150"_s, 2026, niveles, doc).value();
        ASSERT_EQ(data.students.size(), 1) << doc.toStdString();
        const QStringList parts = nameParts(u"0150"_s, doc);
        for (const int stage : {1, 2})
            expectOnEveryPage(
                u"progress report of %1, stage %2"_s.arg(doc).arg(stage),
                drawn([&](print::Printer& prn) { reports::drawStageReport(prn, data, stage); }),
                parts);
        expectOnEveryPage(u"progress report booklet of %1"_s.arg(doc),
                          drawn([&](print::Printer& prn) { reports::drawBooklet(prn, data); }),
                          parts);
    }

    // The pedagogical reports of the demo at levels I and M of school 0150, the stage report
    // and the booklet of each. (School 0087 prints a report card instead, whose page carries
    // marks and absences but no name.)
    for (const auto& [school, level, doc] :
         {std::tuple{u"0150"_s, u'I', u"51100001"_s}, std::tuple{u"0150"_s, u'M', u"51300001"_s}})
        for (const auto kind : {learning::PrintKind::Stage, learning::PrintKind::Booklet}) {
            const auto rep = learning::readPrintedReport(conn, school, 2026, level, kind, doc);
            ASSERT_TRUE(rep && !rep->rows.isEmpty()) << doc.toStdString();
            const print::Job job =
                drawn([&](print::Printer& prn) { learning::drawReport(prn, *rep); });
            const QStringList pages = pageTexts(job);
            ASSERT_FALSE(pages.isEmpty());
            // The head of the report names the student.
            for (const QString& part : nameParts(school, doc))
                EXPECT_TRUE(pages[0].contains(part))
                    << "pedagogical report of " << doc.toStdString() << " (" << int(kind)
                    << "): no \"" << part.toStdString() << "\"\n"
                    << pages[0].left(600).toStdString();
        }

    // The grade sheets of the demo's courses, by subject: every row's student.
    const struct {
        const char* school;
        QChar level;
        const char* course;
        const char* subject;
    } grids[] = {
        {"0150", u'P', " 1A M0001P  ", "L901"}, {"0150", u'M', " 3A M0101M  ", "L901"},
        {"0150", u'M', " 2B T0101M  ", "L902"}, {"0150", u'M', " 4C N0102M  ", "L901"},
        {"0087", u'M', " 1A M0201M  ", "L901"}, {"0150", u'T', " 1A N0301T  ", "L960"},
    };
    for (const auto& c : grids) {
        reg::GridRequest r;
        r.school = QString::fromLatin1(c.school);
        r.level = c.level;
        r.courseKey = QString::fromLatin1(c.course);
        r.subjectKey = QString::fromLatin1(c.subject);
        reg::GridContext grid;
        ASSERT_EQ(reg::loadGrid(conn, r, QDate(2026, 11, 20), grid), reg::GridLoad::Opened)
            << c.course;
        ASSERT_FALSE(grid.rows.isEmpty()) << c.course;
        // The sheet prints its table a character to a cell: its text is read from its lines.
        const reports::GradeSheet sheet = reports::buildGradeSheet(
            grid, {QDate(2026, 11, 20), u"GÓMEZ, LAURA"_s, u"20-11-2026"_s, u"10:20:30"_s});
        EXPECT_FALSE(
            drawn([&](print::Printer& prn) { reports::drawGradeSheet(prn, sheet); }).pages.empty());
        QStringList lines;
        for (const reports::SheetPage& page : sheet.pages)
            for (const reports::SheetLine& l : page.lines) lines << l.text;
        const QString text = lines.join(u'\n');
        for (const reg::RegisterRow& row : grid.rows)
            for (const QString& part : nameParts(r.school, row.text(reg::common::Key).left(8)))
                EXPECT_TRUE(text.contains(part))
                    << "grade sheet " << c.course << ": no \"" << part.toStdString() << '"';
    }

    // The class sheets of 3º A with the teacher's timetable, which runs onto a second page.
    const QList<reports::ClassStudent> students =
        reports::readCourseStudents(conn, u"0150"_s, u" 3A M0101M  "_s).value();
    ASSERT_FALSE(students.isEmpty());
    reports::ClassSheetInput in;
    in.level = u'M';
    in.form = u"T"_s;
    in.courseCode = u" 3A M0101M  "_s;
    in.subjectName = u"MATEMATICA"_s;
    in.schoolName = u"ESC. NORMAL"_s;
    in.rows = reports::classSheetRows(
        students,
        reports::readSubjectGradeRows(conn, u"0150"_s, 2026, u'M', u" 3A M0101M  "_s, u"L901"_s)
            .value(),
        u'A', u'M');
    ASSERT_GT(in.rows.names.size(), 4);
    in.timetable =
        reports::readTimetable(conn, u"0150"_s, 2026, u" 3A M0101M  "_s, u"L901"_s, u"20111222"_s)
            .value();
    for (const auto kind : {reports::SheetKind::Attendance, reports::SheetKind::Grades}) {
        in.kind = kind;
        const QList<reports::ClassSheetPage> pages = reports::buildClassSheet(in);
        EXPECT_GE(pages.size(), 2) << "the demo's timetable is longer than the students' page";
        EXPECT_FALSE(drawn([&](print::Printer& prn) {
                         prn.setOrientation(print::Orientation::Landscape);
                         reports::drawClassSheet(prn, pages);
                     }).pages.empty());
        QStringList lines;
        for (const reports::ClassSheetPage& page : pages)
            for (const reports::PlacedText& t : page.texts) lines << t.text;
        const QString text = lines.join(u'\n');
        for (const reports::ClassStudent& s : students)
            for (const QString& part : nameParts(u"0150"_s, s.code))
                EXPECT_TRUE(text.contains(part))
                    << "class sheet " << int(kind) << ": no \"" << part.toStdString() << '"';
    }
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The demo's level-I learning text holds a real line break, not the four characters \r\n.
TEST_F(DemoNames, TheDemoLearningTextHoldsALineBreak) {
    const QString text = db.scalar(
        u"SELECT adicional FROM materias WHERE colegio = '0150' AND "
        u"decual = 'I' AND codigo = '101'"_s);
    EXPECT_TRUE(text.contains(u"\r\n"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"\\r\\n"_s)) << text.toStdString();
}

}  // namespace
