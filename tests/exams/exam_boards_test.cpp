// The exam boards of a teacher, driven offscreen against the private MariaDB server.
#include "exams/exam_boards.h"

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "read_sweep.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

using gui::Driver;
using gui::MsgKind;
using gui::Screen;
using testsupport::TestDatabase;

// The tests' fixed "today", passed to connect() in SetUp. The offsets in the after-login tests
// start here: 45 days ahead is 27 June 2026.
const QDate kToday(2026, 5, 13);
const QString kQuestion = QStringLiteral(
    "Está incluído en una o varias Actas de Examen de los Turnos siguientes, desea consultar las "
    "mismas?");
// Compared whole with the notice, so a change of wording in the screen must be repeated here.
const QString kNone = QStringLiteral(
    "No existen Mesas conformadas del Docente o Alumnos Inscriptos en las Asignaturas del "
    "mismo...");

class Boards : public testsupport::ScreenFixture {
  protected:
    // The base SetUp runs first because t refers to its database; the rows seeded below are shared
    // by all the tests of this fixture, which add their own boards and registrations.
    void SetUp() override {
        ScreenFixture::SetUp();
        connect(QDateTime(kToday, QTime(10, 0)));
        // Must stay equal to kMe, which is declared further down: boards seeded with kMe count as
        // the teacher's own only while the two match.
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        // Code 202 stands for three subjects, so a name is right only when school, letter and code
        // all match: L202 is LENGUA in 0150 and DIBUJO TÉCNICO in 0240, and JUEGO must never show.
        // The students' codes run against their alphabetical order, which lets a test tell the two
        // sortings apart.
        t.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio) VALUES ('0150', 'ESCUELA NORMAL'), "
            "('0240', 'INSTITUTO TÉCNICO');\n"
            "INSERT INTO materias (colegio, decual, codigo, nombre) VALUES "
            "('0150', 'L', '201', 'MATEMÁTICA'), ('0150', 'I', '202', 'JUEGO'), "
            "('0240', 'L', '202', 'DIBUJO TÉCNICO'), ('0150', 'L', '202', 'LENGUA');\n"
            "INSERT INTO alumnos (colegio, codigo, nombre) VALUES ('0150', '40000001', 'ZAPATA, "
            "ANA'), "
            "('0150', '40000002', 'ARCE, LUIS'), ('0150', '40000003', 'MOLINA, EVA')"));
    }
    // A published board of school year 2026 on the given date.
    void board(const QString& school, int period, const QDate& date, const QString& hour,
               const QString& course, const QString& subject, const QString& condition,
               const QStringList& docs, const QString& published = "1", int year = 2026) {
        // The last arg() call fills %4 to %13 in one pass. docs lists president, first member,
        // second member and substitute in that order; docs.value() gives an empty text past the
        // end, so {kMe} alone leaves the other three places blank. The school year is separate
        // from the year inside period: 52026 reads as 05/2026 whatever c_lectivo holds.
        t.exec(
            QStringLiteral("INSERT INTO horario_examen (colegio, c_lectivo, turnoex, fecha, hora, "
                           "curso, materia, condicion, doc_1, doc_2, doc_3, suplente, informado) "
                           "VALUES ('%1', %2, %3, '%4', '%5', '%6', '%7', '%8', '%9', '%10', "
                           "'%11', '%12', '%13')")
                .arg(school)
                .arg(year)
                .arg(period)
                .arg(date.toString(Qt::ISODate), hour, course, subject, condition, docs.value(0),
                     docs.value(1), docs.value(2), docs.value(3), published));
    }
    void registration(const QString& student, int period, const QString& course,
                      const QString& subject, const QString& condition, int permit, int record = 0,
                      int recordState = 0) {
        // The school is fixed at 0150. The defaults of 0 for record and recordState make a
        // registration that counts; 9999 in the first or 99 in the second takes it out of the
        // count.
        t.exec(QStringLiteral("INSERT INTO examenes (colegio, codigo, turnoex, curso, materia, "
                              "condicion, nropermiso, nroacta, denacta) VALUES ('0150', '%1', %2, "
                              "'%3', '%4', '%5', %6, %7, %8)")
                   .arg(student)
                   .arg(period)
                   .arg(course, subject, condition)
                   .arg(permit)
                   .arg(record)
                   .arg(recordState));
    }

    TestDatabase& t = db;
};

const QString kMe = QStringLiteral("20111222");
const QString kOther = QStringLiteral("30000000");
// A board and a registration write the same course differently: " 3A M0101M  " here and "2010
// 30101M    A M" in kPlanCourse both hold year 3, division A and 0101. The counts come out right
// only if the screen translates one layout into the other.
const QString kCourse = QStringLiteral(" 3A M0101M  ");
const QString kPlanCourse = QStringLiteral("2010 30101M    A M");

TEST(Templates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Every published board of the year on which the teacher sits, with the role, the names, the
// course text and the registrations that count; Enter shows the board's students.
TEST_F(Boards, ToolbarListsTheBoardsOfTheYearWithRolesAndCounts) {
    app::C_LECTIVO = 2026;
    // The boards are inserted out of date order, while the expected list runs by date.
    board("0150", 52026, QDate(2026, 5, 20), "08:00", kCourse, "L201", "REGULA",
          {kMe, kOther, kOther, kMe});  // president and substitute: president
    board("0150", 72026, QDate(2026, 7, 2), "10:30", kCourse, "L202", "PREVIA",
          {kOther, kMe, "", ""});
    // The only board of another school: it must be listed too, with that school's name and its own
    // L202.
    board("0240", 122026, QDate(2026, 12, 1), "14:00", " 1B T0202M  ", "L202", "LIBRE",
          {kOther, "", kMe, ""});
    // L999 has no row in materias: the board must still be listed, with a blank subject.
    board("0150", 52026, QDate(2026, 5, 18), "09:00", kCourse, "L999", "REGULA",
          {kOther, "", "", kMe});
    // The last three boards must stay out, each for one reason: not published, school year 2025,
    // and a board without the teacher.
    board("0150", 52026, QDate(2026, 5, 21), "09:00", kCourse, "L201", "REGULA", {kMe}, "0");
    board("0150", 52025, QDate(2025, 5, 21), "09:00", kCourse, "L201", "REGULA", {kMe}, "1", 2025);
    board("0150", 52026, QDate(2026, 5, 22), "09:00", kCourse, "L201", "REGULA", {kOther});

    // Only the first two registrations count for the 20 May board. Each of the other four differs
    // from them in one respect that excludes it, so a count above 2 means that one of those
    // conditions is no longer applied.
    registration("40000001", 52026, kPlanCourse, "L201", "REGULA", 11);
    registration("40000002", 52026, kPlanCourse, "L201", "REGULA", 12);
    registration("40000003", 52026, kPlanCourse, "L201", "REGULA", 13, 9999);  // annulled record
    registration("40000003", 52026, kPlanCourse, "L201", "REGULA", 14, 0, 99);
    registration("40000003", 52026, kPlanCourse, "L201", "PREVIA", 15);           // other condition
    registration("40000003", 52026, "2010 30101M    B M", "L201", "REGULA", 16);  // other division

    Driver drv;
    QList<QStringList> lines;
    QList<QStringList> students;
    // Both handlers are set before the screen is called, because the dialogs run inside that call.
    // This one runs nested in the other, when Enter is pressed on a board, so students is filled
    // before the board list closes.
    drv.on("BROW_CHIQUITO", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Alumnos inscriptos en el Curso, Materia y Condición");
        auto b = s.browse(101);
        // The hidden column still carries the student's code, which is read below along with the
        // visible ones.
        EXPECT_TRUE(b.columnHidden(0));
        EXPECT_EQ(b.header(1), "Apellido y Nombre");
        EXPECT_EQ(b.header(2), "Nº Permiso");
        EXPECT_EQ(b.header(3), "Condic");
        EXPECT_EQ(b.cutTexts(), QStringList()) << "every header and value seen whole";
        for (int r = 0; r < b.rows(); ++r)
            students << QStringList{b.cell(r, 0), b.cell(r, 1).trimmed(), b.cell(r, 2).trimmed(),
                                    b.cell(r, 3).trimmed()};
        s.press(102);
    });
    drv.on("BROW_GENERICO", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Horarios de Mesas de Exámenes");
        EXPECT_FALSE(gui::gradientOn()) << "the wait box's gradient is switched off";
        EXPECT_FALSE(s.visible(99));
        EXPECT_FALSE(s.visible(103));
        auto b = s.browse(102);
        const QStringList headers = {"Turno",   "Establecimiento", "Fecha",
                                     "Hora",    "Asignatura",      "Curso/Div/Turno",
                                     "Condic.", "Situación",       "Inscriptos"};
        for (int c = 0; c < headers.size(); ++c) EXPECT_EQ(b.header(c), headers[c]);
        // Four more columns follow the nine visible ones and must stay out of the teacher's sight.
        for (int c = 9; c < 13; ++c) EXPECT_TRUE(b.columnHidden(c)) << c;
        EXPECT_EQ(b.cutTexts(), QStringList()) << "every header and value seen whole";
        EXPECT_EQ(b.current(), 0);
        for (int r = 0; r < b.rows(); ++r) {
            QStringList line;
            for (int c = 0; c < 9; ++c) line << b.cell(r, c).trimmed();
            lines << line;
        }
        // Row 1 is the board of 20 May, second by date and the only one with registrations that
        // count.
        b.select(1);
        b.enter();
        s.press(104);
    });
    // true is the toolbar's way in; the after-login tests pass false. The call returns once the
    // handler has closed the list, so the checks below see complete results.
    exams::CONSUHORARIOEXA(true);

    // Traced for the second line: 52026 gives 05/2026, " 3A M0101M  " gives 3º 'A ' M 0101 with
    // the division kept two characters wide, and the teacher, both president and substitute, shows
    // as PRESIDENTE with 2 registrations.
    const QList<QStringList> expected = {
        {"05/2026", "ESCUELA NORMAL", "18-05-2026", "09:00", "", "3º 'A ' M 0101", "REGULA",
         "SUPLENTE", "0"},
        {"05/2026", "ESCUELA NORMAL", "20-05-2026", "08:00", "MATEMÁTICA", "3º 'A ' M 0101",
         "REGULA", "PRESIDENTE", "2"},
        {"07/2026", "ESCUELA NORMAL", "02-07-2026", "10:30", "LENGUA", "3º 'A ' M 0101", "PREVIA",
         "1º VOCAL", "0"},
        {"12/2026", "INSTITUTO TÉCNICO", "01-12-2026", "14:00", "DIBUJO TÉCNICO", "1º 'B ' T 0202",
         "LIBRE", "2º VOCAL", "0"},
    };
    EXPECT_EQ(lines, expected);
    // ARCE comes before ZAPATA although his code and permit number are higher: the students are
    // sorted by name.
    const QList<QStringList> expectedStudents = {
        {"40000002", "ARCE, LUIS", "12", "REGULA"},
        {"40000001", "ZAPATA, ANA", "11", "REGULA"},
    };
    EXPECT_EQ(students, expectedStudents);
    // value(0) gives an empty text when nothing was recorded, so a missing wait box fails the
    // check instead of reading past the end.
    EXPECT_EQ(drv.events().value(0),
              "wait||Aguarde...consultando las Mesas de Exámenes relacionadas!");
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// The board dialog opens after the same number of statements whatever the number of boards:
// the registrations of every board come in one grouped statement.
TEST_F(Boards, OpeningTakesTheSameStatementsForAnyNumberOfBoards) {
    app::C_LECTIVO = 2026;
    // One registration for each of the two kinds of board made below, so every board, odd or even,
    // must count exactly 1.
    registration("40000001", 52026, kPlanCourse, "L201", "REGULA", 11);
    registration("40000002", 52026, kPlanCourse, "L202", "PREVIA", 12);
    const auto statementsToOpen = [&](int boards) {
        // Each call starts with no boards, so the number listed is the number asked for.
        t.exec("DELETE FROM horario_examen");
        for (int n = 0; n < boards; ++n)
            board("0150", 52026, QDate(2026, 5, 1 + n), "08:00", kCourse, n % 2 ? "L202" : "L201",
                  n % 2 ? "PREVIA" : "REGULA", {kMe});
        Driver drv;
        // roundTrips() is a running total: it is read after the boards are inserted, so that
        // seeding them stays out of the difference.
        const quint64 before = db::server()->roundTrips();
        quint64 atOpen = 0;
        QStringList counts;
        drv.on("BROW_GENERICO", [&](Screen& s) {
            // Taken first thing in the handler, before the cells are read or the dialog closed, to
            // measure the opening alone.
            atOpen = db::server()->roundTrips();
            auto b = s.browse(102);
            for (int r = 0; r < b.rows(); ++r) counts << b.cell(r, 8).trimmed();
            s.press(104);
        });
        exams::CONSUHORARIOEXA(true);
        // Also catches a dialog that never opened, which would leave counts empty and atOpen at 0.
        EXPECT_EQ(counts.size(), boards);
        for (int r = 0; r < counts.size(); ++r) EXPECT_EQ(counts[r], "1") << r;
        return atOpen - before;
    };
    const quint64 one = statementsToOpen(1);
    // Without this, a counter that never moved would make all the comparisons below pass.
    EXPECT_GT(one, 0u);
    // One extra statement per board would already differ at 2 boards, and by 19 at 20.
    for (int boards : {2, 7, 20}) EXPECT_EQ(statementsToOpen(boards), one) << boards;
}

// A board whose condition or subject is blank counts no registration, not even blank ones: the
// grouped count agrees with the board's student list.
TEST_F(Boards, ABlankPartOfTheBoardCountsNoRegistration) {
    app::C_LECTIVO = 2026;
    board("0150", 52026, QDate(2026, 5, 20), "08:00", kCourse, "L201", "", {kMe});
    board("0150", 52026, QDate(2026, 5, 21), "08:00", kCourse, "", "REGULA", {kMe});
    board("0150", 52026, QDate(2026, 5, 22), "08:00", kCourse, "L201", "REGULA", {kMe});
    // Each registration repeats its board's values exactly, blanks included. A plain comparison of
    // equals would count 1, 1, 1; the expected result is 0, 0, 1, in the boards' date order.
    registration("40000001", 52026, kPlanCourse, "L201", "", 11);
    registration("40000002", 52026, kPlanCourse, "", "REGULA", 12);
    registration("40000003", 52026, kPlanCourse, "L201", "REGULA", 13);
    Driver drv;
    QStringList counts;
    drv.on("BROW_GENERICO", [&](Screen& s) {
        auto b = s.browse(102);
        for (int r = 0; r < b.rows(); ++r) counts << b.cell(r, 8).trimmed();
        s.press(104);
    });
    exams::CONSUHORARIOEXA(true);
    EXPECT_EQ(counts, (QStringList{"0", "0", "1"}));
}

TEST_F(Boards, ExportWritesTheSpreadsheet) {
    app::C_LECTIVO = 2026;
    board("0150", 52026, QDate(2026, 5, 20), "08:00", kCourse, "L201", "REGULA", {kMe});
    Driver drv;
    drv.on("BROW_GENERICO", [&](Screen& s) {
        // Control 101 exports and 104 closes the list.
        s.press(101);
        s.press(104);
    });
    exams::CONSUHORARIOEXA(true);
    // Stops the test here when no file was opened, since the next line takes the first one.
    ASSERT_EQ(drv.opened().size(), 1);
    const QFileInfo file(drv.opened()[0]);
    EXPECT_EQ(file.suffix(), "xlsx");
    EXPECT_TRUE(file.exists());
    EXPECT_GT(file.size(), 0);
}

// Before any screen has set the school year, the toolbar lists the boards of the year of the
// server's date; a year a screen has set still holds.
TEST_F(Boards, WithoutASchoolYearTheToolbarListsTheBoardsOfTheServersYear) {
    board("0150", 52026, QDate(2026, 5, 20), "08:00", kCourse, "L201", "REGULA", {kMe});
    board("0150", 52025, QDate(2025, 5, 21), "09:00", kCourse, "L201", "REGULA", {kMe}, "1", 2025);
    struct Case {
        std::optional<int> year;
        QString date;
    };
    // With no year set, the server's 2026 picks the May 2026 board; with 2025 set, that year wins
    // over the server's date. One board per year makes a single date enough to tell which was
    // used.
    const Case cases[] = {{std::nullopt, "20-05-2026"}, {2025, "21-05-2025"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year.value_or(0));
        app::C_LECTIVO = c.year;
        // This test uses the fixture's driver for all its cases, so what earlier runs recorded is
        // dropped before each one.
        drv.clear();
        QStringList dates;
        drv.on("BROW_GENERICO", [&](Screen& s) {
            for (int r = 0; r < s.browse(102).rows(); ++r) dates << s.browse(102).cell(r, 2);
            s.press(104);
        });
        exams::CONSUHORARIOEXA(true);
        EXPECT_EQ(dates, QStringList{c.date});
        EXPECT_TRUE(drv.messages().isEmpty());
    }
    // A year without boards still says so, inside the wait box.
    app::C_LECTIVO = 2024;
    // The dialogs of the loop must be forgotten here: the last check expects the wait box and
    // nothing else.
    drv.clear();
    exams::CONSUHORARIOEXA(true);
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text, kNone);
    EXPECT_EQ(drv.dialogs(), QStringList{"WAITERO"}) << "the notice shows inside the wait box";
}

// After login: only boards from today to 45 days ahead, any school year, are offered.
TEST_F(Boards, AfterLoginOffersTheBoardsOfTheNext45Days) {
    struct Case {
        int days;
        bool offered;
    };
    // Both ends are included: 13 May and 27 June are offered, 12 May and 28 June are not.
    const Case cases[] = {{-1, false}, {0, true}, {45, true}, {46, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        t.exec("DELETE FROM horario_examen");
        // School year 2019 with a date in 2026 shows that this way in goes by the date alone.
        board("0150", 52026, kToday.addDays(c.days), "08:00", kCourse, "L201", "REGULA",
              {kOther, kMe}, "1", 2019);
        Driver drv;
        // An answer is prepared only where the question is expected.
        if (c.offered) drv.answerNo();
        exams::CONSUHORARIOEXA(false);
        // Outside the range nothing at all is said, not even the notice that there are no boards.
        // The check also protects the reads of messages()[0] below.
        ASSERT_EQ(drv.messages().size(), c.offered ? 1 : 0);
        if (c.offered) {
            EXPECT_EQ(drv.messages()[0].kind, MsgKind::YesNo);
            EXPECT_EQ(drv.messages()[0].title, "Estimado Docente:");
            EXPECT_EQ(drv.messages()[0].text, kQuestion);
        }
        // Holds in all four cases: answering No opens nothing, and neither does having nothing to
        // offer.
        EXPECT_TRUE(drv.dialogs().isEmpty());
    }
}

TEST_F(Boards, AfterLoginYesOpensTheBoards) {
    board("0150", 52026, kToday.addDays(45), "08:00", kCourse, "L201", "REGULA", {kOther, kMe}, "1",
          2019);
    Driver drv;
    drv.answerYes();
    QString role;
    drv.on("BROW_GENERICO", [&](Screen& s) {
        // The teacher is in the second place, hence first member. If the list never opened, role
        // stays empty and the check below fails.
        role = s.browse(102).cell(0, 7);
        s.close();
    });
    exams::CONSUHORARIOEXA(false);
    EXPECT_EQ(role, "1º VOCAL");
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// The boards' list and a board's students, each read refused in turn: one error box, and no
// "no boards" notice after it.
TEST_F(Boards, EachRefusedReadOfTheBoardsShowsOneError) {
    app::C_LECTIVO = 2026;
    board("0150", 52026, QDate(2026, 5, 20), "08:00", kCourse, "L201", "REGULA", {kMe});
    // Gives the board a student, so that the students' dialog has a row to read.
    registration("40000001", 52026, kPlanCourse, "L201", "REGULA", 11);
    Driver drv;
    drv.on("BROW_CHIQUITO", [](Screen& s) { s.press(102); });
    drv.on("BROW_GENERICO", [](Screen& s) {
        auto b = s.browse(102);
        // A refused read can leave the list without rows, and then there is no board to enter.
        if (b.rows() > 0) b.enter();
        s.press(104);
    });
    // The handlers above serve every run of the sweep. The flag passed to the action is ignored
    // because this one only consults.
    testsupport::ReadSweeper sweep(t, *db::server(), drv, {"horario_examen"},
                                   [](bool) { exams::CONSUHORARIOEXA(true); });
    const testsupport::ReadSweep r = sweep.run();
    // Proves that the sweep really reached several reads; with none refused, a clean result would
    // mean nothing.
    EXPECT_GT(r.points, 3);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
}

}  // namespace
