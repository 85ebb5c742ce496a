// The printed grade sheet: golden page models per layout, the counts, several pages, the PDF,
// and the button's print through the preview with the server's clock.
#include "reports/grade_sheet.h"

#include "app/app.h"
#include "print_sweep.h"
#include "report_test_support.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using reg::RegisterRow;
namespace medio = reg::medio;
namespace primario = reg::primario;
namespace terciari = reg::terciari;
using reporttest::grid;

const reports::GradeSheetOptions kOptions{QDate(2026, 11, 20), QStringLiteral("GOMEZ, LAURA  "),
                                          QStringLiteral("20-11-2026"), QStringLiteral("10:20:30")};

using reporttest::primaryRow;
using reporttest::secondaryRow;
using reporttest::tertiaryRow;

QString dump(const reg::GridContext& g, const reports::GradeSheetOptions& o = kOptions) {
    return reports::dumpGradeSheet(reports::buildGradeSheet(g, o));
}

TEST(GradeSheet, PrimaryLayoutsByFormAndGrouping) {
    for (const QString& form : {QStringLiteral("T"), QStringLiteral("O")}) {
        for (const reg::Grouping grouping : {reg::Grouping::BySubject, reg::Grouping::ByStudent}) {
            reg::GridContext g = grid(u'P', form, grouping);
            g.rows << primaryRow(1, {"MB", "B ", "S ", "MB"}, grouping)
                   << primaryRow(2, {"NS", "--", "--", "--"}, grouping);
            reporttest::expectGolden(QStringLiteral("p_%1_%2.txt")
                                         .arg(form)
                                         .arg(grouping == reg::Grouping::BySubject ? 1 : 2),
                                     dump(g));
        }
    }
}

// Every secondary form: an approved row and a failing one (December).
TEST(GradeSheet, SecondaryLayoutsByForm) {
    for (const QString form : {"T", "C", "E", "O", "R", "D", "A", "U", "B"}) {
        reg::GridContext g = grid(u'M', form);
        g.rows << secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("08.00"))
               << secondaryRow(2, QStringLiteral(" 4"), QStringLiteral("04.50"));
        reporttest::expectGolden(QStringLiteral("m_%1.txt").arg(form), dump(g));
    }
    // Form U's third heading line names the modules of the course year.
    reg::GridContext u2 = grid(u'M', QStringLiteral("U"));
    u2.courseKey = QStringLiteral(" 2A M0101M  ");
    EXPECT_TRUE(dump(u2).contains(QStringLiteral("Modulo (4)        Modulo (5)")));
    u2.courseKey = QStringLiteral(" 5A M0101M  ");
    EXPECT_FALSE(dump(u2).contains(QStringLiteral("Modulo (")));
}

// A period's conduct column holding a special code: the sheet's "CD" prints what the grid's
// "Cd." column shows ("--"), not the code.
TEST(GradeSheet, ConductColumnsPrintWhatTheGridShows) {
    struct Case {
        const char* form;
        QList<int> columns;  // where each "CD" of the row begins, from 1
    };
    const Case cases[] = {
        {"T", {71, 107, 137}},
        {"C", {71, 107}},
        {"E", {71, 107}},
        {"A", {99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        reg::GridContext g = grid(u'M', QString::fromLatin1(c.form));
        RegisterRow r = secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("08.00"));
        r.setText(medio::Conduct1, QStringLiteral("RL"));
        r.setText(medio::Conduct2, QStringLiteral("NA"));
        r.setText(medio::Conduct3, QStringLiteral("NA"));
        g.rows << r;
        QString line;
        for (const QString& l : dump(g).split(u'\n'))
            if (l.contains(reporttest::document(1))) line = l;
        ASSERT_FALSE(line.isEmpty());
        // The dump's lines carry the sheet's line number before the text.
        const int offset = int(line.indexOf(reporttest::document(1))) - 2;
        for (int column : c.columns)
            EXPECT_EQ(line.mid(offset + column - 1, 2), QStringLiteral("--")) << column << "\n"
                                                                              << line.toStdString();
    }
}

TEST(GradeSheet, ModuleSheetOnlyWhenEveryRowIsAModule) {
    reg::GridContext g = grid(u'M', QStringLiteral("T"));
    g.rows << secondaryRow(1, QStringLiteral(" 9"), QStringLiteral("09.00"), "N", "M1")
           << secondaryRow(2, QStringLiteral(" 7"), QStringLiteral("07.00"), "N", "M2");
    reporttest::expectGolden(QStringLiteral("m_module.txt"), dump(g));
    g.rows << secondaryRow(3, QStringLiteral(" 7"), QStringLiteral("07.00"));
    const reports::GradeSheet mixed = reports::buildGradeSheet(g, kOptions);
    EXPECT_EQ(mixed.cellsPerLine, 166);
}

TEST(GradeSheet, EmptySecondaryListClosesOnLine14) {
    const reports::GradeSheet s =
        reports::buildGradeSheet(grid(u'M', QStringLiteral("R")), kOptions);
    ASSERT_EQ(s.pages.size(), 1);
    EXPECT_EQ(s.cellsPerLine, 166);
    const QList<reports::SheetLine>& lines = s.pages[0].lines;
    auto at = [&](int n) {
        for (const auto& l : lines)
            if (l.line == n) return l.text;
        return QString();
    };
    EXPECT_EQ(at(14), QString(166, u'-'));
    EXPECT_EQ(at(15), QString(71, u' ') + QStringLiteral("Alumnos Aprobados  : 00"));
}

TEST(GradeSheet, TertiaryWithAndWithoutAnAttendanceList) {
    reg::GridContext g = grid(u'T', QString());
    g.school = QStringLiteral("0044");
    g.rows << tertiaryRow(1, 2) << tertiaryRow(2, 5) << tertiaryRow(3, 9);
    reporttest::expectGolden(QStringLiteral("t.txt"), dump(g));
    // A school outside the lists prints no attendance text, never fails.
    g.school = QStringLiteral("0150");
    const QString d = dump(g);
    EXPECT_TRUE(d.contains(QStringLiteral("IREGULAII\n"))) << d.toStdString();
}

// 70 students: the rows go on on a second page under the title and headings again; the
// closing block stays together on the last page and no line passes line 74.
TEST(GradeSheet, LongCourseGoesOnOnFurtherPages) {
    reg::GridContext g = grid(u'P', QStringLiteral("T"));
    for (int i = 1; i <= 70; ++i) g.rows << primaryRow(i, {"MB", "B ", "S ", "MB"}, g.grouping);
    const reports::GradeSheet s = reports::buildGradeSheet(g, kOptions);
    reporttest::expectGolden(QStringLiteral("p_two_pages.txt"), reports::dumpGradeSheet(s));
    ASSERT_EQ(s.pages.size(), 2);
    int rows = 0;
    for (const reports::SheetPage& p : s.pages) {
        EXPECT_EQ(p.title.size(), 5);
        for (const reports::SheetLine& l : p.lines) {
            EXPECT_GE(l.line, 1);
            EXPECT_LE(l.line, reports::kLastSheetLine);
            if (l.text.contains(QStringLiteral(", ANA"))) ++rows;
        }
    }
    EXPECT_EQ(rows, 70);
    // When the last rows fill a page, the closing goes to a page of its own.
    g.rows.clear();
    for (int i = 1; i <= 62; ++i) g.rows << primaryRow(i, {"MB", "B ", "S ", "MB"}, g.grouping);
    const reports::GradeSheet full = reports::buildGradeSheet(g, kOptions);
    ASSERT_EQ(full.pages.size(), 2);
    EXPECT_TRUE(full.pages[1].lines.last().text.startsWith(QStringLiteral("Fecha de Impresión: ")));
}

// Classes and counts, with special grades, letter rows and both rounding rules.
TEST(GradeSheet, Counts) {
    struct Case {
        const char* name;
        QString form;
        bool noRounding;
        QDate today;
        QList<RegisterRow> rows;
        reports::SheetCounts expected;
    };
    auto row = [](const QString& avg, const QString& final,
                  const QString& kind = QStringLiteral("N")) {
        RegisterRow r = secondaryRow(1, QStringLiteral(" 5"), avg, kind);
        r.setText(medio::Final, final);
        return r;
    };
    auto blankTerm = [&](int cell) {
        RegisterRow r = row(QStringLiteral("07.00"), QStringLiteral("07.00"));
        r.setText(cell, QStringLiteral("--.--"));
        return r;
    };
    const QDate p3(2026, 11, 20), p2(2026, 8, 1), p4(2026, 12, 20);
    const QList<Case> cases = {
        {"T approved, December, letter",
         "T",
         false,
         p3,
         {row("07.00", "07.00"), row("05.00", "05.00"), row("--.--", "--.--", "L")},
         {2, 1, 0, 0}},
        {"T no rounding: below 4 to March, 4 or more to December",
         "T",
         true,
         p3,
         {row("03.00", "03.50"), row("05.00", "04.00")},
         {0, 1, 1, 0}},
        {"T rounding: every failing row to December",
         "T",
         false,
         p3,
         {row("03.00", "03.50")},
         {0, 1, 0, 0}},
        {"T codes are not classified",
         "T",
         false,
         p3,
         {row("07.00", "EXIMI"), row("07.00", "NOOPT")},
         {0, 0, 0, 0}},
        {"T period 3 ungraded",
         "T",
         false,
         p3,
         {blankTerm(medio::Period3), blankTerm(medio::Period1)},
         {0, 0, 0, 1}},
        {"T period 2 ungraded", "T", false, p2, {blankTerm(medio::Period2)}, {0, 0, 0, 1}},
        {"C period 2",
         "C",
         false,
         p2,
         {blankTerm(medio::Period2), row("07.00", "07.00")},
         {1, 0, 0, 1}},
        {"E December and approved",
         "E",
         false,
         p3,
         {row("04.00", "05.99"), row("06.00", "06.00"), row("--.--", "--.--")},
         {1, 1, 0, 0}},
        {"E ungraded in period 2", "E", false, p2, {row("--.--", "--.--")}, {0, 0, 0, 1}},
        {"A ungraded when period 1 is 0",
         "A",
         false,
         p4,
         {row("00.00", "07.00"), row("07.00", "07.00")},
         {0, 0, 0, 1}},
        {"B: only letter rows count",
         "B",
         false,
         p4,
         {row("07.00", "07.00"), row("07.00", "07.00", "L")},
         {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        reg::GridContext g = grid(u'M', c.form);
        g.modality.noRounding = c.noRounding;
        g.rows = c.rows;
        EXPECT_EQ(reports::countRows(g, reports::currentPeriod(g.niveles, c.today)), c.expected)
            << c.name;
    }
}

TEST(GradeSheet, CurrentPeriodAndTheOneCountBeforeTheLastPeriod) {
    reg::GridContext g = grid(u'M', QStringLiteral("T"));
    EXPECT_EQ(reports::currentPeriod(g.niveles, QDate(2026, 5, 29)), 1);
    EXPECT_EQ(reports::currentPeriod(g.niveles, QDate(2026, 5, 30)), 2);
    EXPECT_EQ(reports::currentPeriod(g.niveles, QDate(2026, 12, 4)), 3);
    EXPECT_EQ(reports::currentPeriod(g.niveles, QDate(2026, 12, 5)), 4);
    g.niveles.set(QStringLiteral("cierre_fin_1"), base::Value::date(QDate()));
    EXPECT_EQ(reports::currentPeriod(g.niveles, QDate(2026, 1, 5)), 2);  // empty: passed

    g = grid(u'M', QStringLiteral("T"));
    g.rows << secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("--.--"));
    reports::GradeSheetOptions o = kOptions;
    o.today = QDate(2026, 8, 1);
    const QString d = dump(g, o);
    EXPECT_TRUE(d.contains(QStringLiteral("Alumnos sin Calif. : 01")));
    EXPECT_FALSE(d.contains(QStringLiteral("Alumnos Aprobados")));
    // By student there are no counts.
    g.grouping = reg::Grouping::ByStudent;
    EXPECT_FALSE(dump(g, o).contains(QStringLiteral("Alumnos")));
}

TEST(GradeSheet, ThroughThePdfRenderer) {
    reg::GridContext g = grid(u'M', QStringLiteral("T"));
    g.rows << secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("08.00"));
    print::Printer prn(QStringLiteral("Calificaciones"));
    reports::drawGradeSheet(prn, reports::buildGradeSheet(g, kOptions));
    const print::Job job = prn.end();
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.pages[0].landscape());
    const QString text = reporttest::pdfText(job);
    EXPECT_TRUE(text.contains(QStringLiteral("Establecimiento: ESC. NORMAL")))
        << text.toStdString();
    QString packed = text;
    packed.remove(u' ');
    EXPECT_TRUE(packed.contains(QStringLiteral("Curso:3º'A'0101M"))) << text.toStdString();
    EXPECT_TRUE(packed.contains(QStringLiteral("ALUMNO01,JUAN"))) << text.toStdString();
    EXPECT_TRUE(packed.contains(QStringLiteral("FechadeImpresión:20-11-2026-Hora:10:20:30")));
}

class GradeSheetButton : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
    }
};

// The button prints with the server's date and time and opens a modal preview.
TEST_F(GradeSheetButton, PrintsWithTheServerClock) {
    app::FECHASIS = QDate(2026, 5, 1);  // the period is taken before the clock is read
    app::OMAIN().mPROFE = QStringLiteral("GOMEZ, LAURA");
    reg::GridContext g = grid(u'M', QStringLiteral("T"));
    g.rows << secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("--.--"));
    print::PreviewRecorder rec;
    reports::IMPRCALI(g);
    ASSERT_EQ(rec.jobs().size(), 1u);
    const print::Job& job = rec.jobs()[0];
    EXPECT_EQ(job.document, QStringLiteral("Calificaciones"));
    EXPECT_TRUE(job.modal);
    QString all = job.pages[0].texts().join(QString());
    all.remove(u' ');
    EXPECT_TRUE(all.contains(QStringLiteral("FechadeImpresión:13-05-2026-Hora:10:20:30")));
    EXPECT_TRUE(all.contains(QStringLiteral("AlumnossinCalif.:01")));  // period 1: one count
    EXPECT_EQ(app::FECHASIS, QDate(2026, 5, 13));
}

// The sheet reads the server's clock and nothing else: the statements do not depend on the rows.
TEST_F(GradeSheetButton, StatementsDoNotGrowWithTheRows) {
    const auto printing = [&](int rows) {
        reg::GridContext g = grid(u'M', QStringLiteral("T"));
        for (int i = 1; i <= rows; ++i)
            g.rows << secondaryRow(i, QStringLiteral(" 8"), QStringLiteral("08.00"));
        print::PreviewRecorder rec;
        const quint64 from = statements();
        reports::IMPRCALI(g);
        EXPECT_EQ(rec.jobs().size(), 1u);
        return statements() - from;
    };
    const quint64 one = printing(1);
    EXPECT_EQ(printing(45), one);
    EXPECT_EQ(one, 1u);
}

// A refused read of the server's clock is reported once and prints nothing: no sheet without
// its time, dated by a clock that was not read.
TEST_F(GradeSheetButton, ARefusedReadOfTheClockPrintsNothing) {
    reg::GridContext g = grid(u'M', QStringLiteral("T"));
    g.rows << secondaryRow(1, QStringLiteral(" 8"), QStringLiteral("--.--"));
    const testsupport::ReadSweep r =
        testsupport::sweepPrintout(db, *db::server(), drv, [&] { reports::IMPRCALI(g); });
    EXPECT_EQ(r.statements, 1);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

// Whatever the number of rows, no line of any page passes the last line that fits: the rows go
// on on a new page, and so does the closing block (down to the print date) when it would not fit.
TEST(GradeSheet, NoLinePassesTheLastLineWhateverTheRows) {
    struct Case {
        QChar level;
        const char* form;
    } cases[] = {{u'P', "T"}, {u'M', "T"}, {u'M', "R"}, {u'T', ""}};
    for (const Case& c : cases) {
        for (int n = 30; n <= 75; ++n) {
            reg::GridContext g = grid(c.level, QString::fromLatin1(c.form));
            for (int i = 1; i <= n; ++i) {
                if (c.level == u'P')
                    g.rows << primaryRow(i, {"MB", "B ", "S ", "MB"}, g.grouping);
                else if (c.level == u'T')
                    g.rows << tertiaryRow(i, 2);
                else
                    g.rows << secondaryRow(i, QStringLiteral(" 7"), QStringLiteral(" 7.00"));
            }
            const reports::GradeSheet s = reports::buildGradeSheet(g, kOptions);
            for (const reports::SheetPage& p : s.pages)
                for (const reports::SheetLine& l : p.lines)
                    EXPECT_LE(l.line, reports::kLastSheetLine)
                        << "level " << c.level.toLatin1() << " form " << c.form << ", " << n
                        << " rows: " << l.text.toStdString();
            const QString last = s.pages.last().lines.last().text;
            EXPECT_TRUE(last.startsWith(QStringLiteral("Fecha de Impresión: ")))
                << "level " << c.level.toLatin1() << " form " << c.form << ", " << n << " rows";
        }
    }
}

// The title block (five texts from 1 to 2.2 cm) and the table's first lines never share a band
// of the page, portrait or landscape.
TEST(GradeSheet, TitleBlockClearOfTheTable) {
    struct Case {
        QChar level;
        const char* form;
    } cases[] = {{u'P', "T"}, {u'M', "T"}, {u'T', ""}};
    for (const Case& c : cases) {
        print::Printer prn(QStringLiteral("t"));
        reports::drawGradeSheet(
            prn, reports::buildGradeSheet(grid(c.level, QString::fromLatin1(c.form)), kOptions));
        const print::Job job = prn.end();
        int titleBottom = 0, tableTop = 1 << 30;
        for (const print::Item& item : job.pages.front().items) {
            const auto* t = std::get_if<print::TextItem>(&item);
            if (!t) continue;
            if (t->font.points == 10)  // the title block's font
                titleBottom = std::max(titleBottom, t->topLeft.y() + prn.textHeight(t->font));
            else
                tableTop = std::min(tableTop, t->topLeft.y());
        }
        EXPECT_LE(titleBottom, tableTop) << "level " << c.level.toLatin1();
    }
}

}  // namespace
