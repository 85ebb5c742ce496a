// The selector dialog driven offscreen: captions, controls per mode and level, the IEF reset,
// the name search, the closing dates and the hand-offs, against the private MariaDB server.
#include "register/selector.h"

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "register_fixture.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using gui::Driver;
using gui::Screen;
using namespace reg;
using registertest::RegisterDb;

// Course keys are padded with blanks to twelve characters, and the tenth character is the level: P
// in kP1, M in kM3 and kM4. The padding belongs to the key, since the rows handed over are
// compared with these constants exactly.
const QString kP1 = QStringLiteral(" 1A M0001P  ");
const QString kM3 = QStringLiteral(" 3A M0101M  ");
const QString kM4 = QStringLiteral(" 4B T0101M  ");

TEST(Templates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Most counts in these tests rest on this one teacher's four posts: language in kP1 at level P,
// and at level M mathematics and physical education in kM3 and mathematics in kM4. That gives one
// line by subject at P and three at M, and three lines by student at either level. A row added
// here shifts those numbers, so a test that needs more data inserts its own.
class Selection : public RegisterDb {
  protected:
    void SetUp() override {
        RegisterDb::SetUp();
        // The fifth argument is the notice and the last holds the four closing dates in order,
        // NULL for one not set. Two levels have notice text, so mode 1 opens two MENSAJE boxes.
        level("0150", "P", "Normal (Primaria)", "A", "Reunión de padres el viernes.",
              "'2026-06-05', NULL, '2026-12-11', NULL");
        level("0150", "M", "Normal (Secundaria)");
        level("0087", "M", "Alberdi (Secundaria)", "A", "Cierre de notas el 10.");
        // The teacher has no level P post at 0087, yet this row must give a line in the closing
        // dates window.
        level("0087", "P", "Alberdi (Primaria)", "A", "", "'2026-06-01', NULL, NULL, NULL");
        subject("0150", "L", "901", "MATEMÁTICA");
        subject("0150", "L", "902", "LENGUA");
        subject("0150", "L", "950", "EDUCACIÓN FÍSICA");
        subject("0087", "L", "901", "MATEMÁTICA");
        assignment("0150", kP1, "902");
        assignment("0150", kM3, "901");
        // A position's key joins the subject key, three digits and the course key: "L901001" + kM4
        // comes back in the hand-off as subject L901 and course kM4.
        position("0087", "L901001" + kM4);
        position("0150", "L950001" + kM3);
        student("0150", "40000001", "PAZ, ANA", kP1);
        student("0150", "40000002", "CORREA, LUIS", kP1);
        student("0150", "40000003", "ABAD, EVA", kP1);
        student("0150", "40000004", "RUIZ, EVA", kM3);
        student("0087", "40000005", "ZAPATA, MIA", kM4);
        student("0087", "40000006", "CASTRO, JUAN", kM4);
    }
};

// Holds the last grades hand-off. The row is copied because the callback receives the rows by
// reference, and index starts at -1 so that a missing call can't pass for entry 0.
struct GradesCall {
    int index = -1;
    Grouping grouping = Grouping::BySubject;
    QString forcedForm;
    SelectionRow row;
    int calls = 0;
};

// The control checks run inside the SELECCION handler, while REGISTRO has not yet returned. They
// walk one open dialog through P by student, M by subject and M by student, so each block starts
// from the state the one before it left. The notices and the order of the dialogs are compared
// once button 103 has ended the selector.
TEST_F(Selection, GradesFollowTheLevelSearchAndHandOverTheCurrentRow) {
    GradesCall got;
    Handoffs h;
    h.grades = [&](const SelectionRows& rows, int index, Grouping grouping,
                   const TeacherAssignmentList& posts, const QString& form) {
        ++got.calls;
        got.index = index;
        got.grouping = grouping;
        got.forcedForm = form;
        // The index points into rows, not at a line of the list. The posts checked next number
        // four although three are at level M: the hand-off gets the posts of both levels, not just
        // the current one's.
        got.row = rows.at(size_t(index));
        EXPECT_EQ(posts.size(), 4u);
    };
    Driver drv;
    QStringList notices;
    drv.on("MENSAJE", [&](Screen& s) {
        notices << s.text(104) + " / " + s.text(101);
        s.press(102);
    });
    drv.on("SELECCION", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Cargos de: GÓMEZ, LAURA BEATRIZ");
        EXPECT_EQ(s.text(100), "NIVEL PRIMARIO");
        EXPECT_TRUE(s.enabled(100));
        EXPECT_EQ(s.text(4001), "Asignatura");
        EXPECT_EQ(s.text(4002), "Alumno");
        EXPECT_TRUE(s.enabled(4001));
        auto list = s.browse(101);
        EXPECT_EQ(list.header(0), "Apellido y Nombre del Alumno");
        EXPECT_EQ(list.header(1), "Sala/Grado");
        EXPECT_EQ(list.header(2), "Establecimiento");
        EXPECT_EQ(list.header(3), "Nº Documento");
        EXPECT_EQ(list.frozenColumns(), 2);
        // A failed ASSERT leaves this handler but not the test, so the steps below, the press on
        // 103 included, would be skipped. It keeps the cell reads from running on a list that is
        // too short.
        ASSERT_EQ(list.rows(), 3);
        EXPECT_EQ(list.cell(0, 0).trimmed(), "ABAD, EVA");
        EXPECT_EQ(list.cell(0, 1), " 1ºA  M 0001");
        EXPECT_EQ(list.cell(0, 2), "Normal (Primaria)");
        EXPECT_EQ(list.cell(0, 3), "40000003");
        EXPECT_EQ(list.background(1, 0), gui::rgb(203, 223, 254));
        EXPECT_EQ(list.current(), 0);
        EXPECT_TRUE(s.visible(4003));
        EXPECT_TRUE(s.visible(4004));
        EXPECT_TRUE(s.visible(104));
        EXPECT_TRUE(s.enabled(104));
        EXPECT_FALSE(s.visible(5001));
        EXPECT_FALSE(s.visible(5002));
        EXPECT_FALSE(s.visible(5003));
        EXPECT_FALSE(s.visible(4005));
        EXPECT_FALSE(s.visible(4008));
        EXPECT_FALSE(s.enabled(5004));  // no learning contents in this build
        EXPECT_FALSE(s.enabled(4007));

        // Level M: by subject, IPE/IEF shown.
        s.choose(100, 2);
        // Positions in control 100 count from 1, so 2 is level M. The change of level also
        // switches the grouping to by subject without a press on 4001, and hides column 3, which
        // holds the document number in the list by student.
        EXPECT_EQ(list.header(0), "Asignatura");
        EXPECT_TRUE(list.columnHidden(3));
        ASSERT_EQ(list.rows(), 3);
        EXPECT_EQ(list.cell(0, 2), "Alberdi (Secundaria)");
        EXPECT_EQ(list.cell(1, 0).trimmed(), "MATEMÁTICA");
        EXPECT_TRUE(s.visible(5001));
        EXPECT_TRUE(s.visible(5003));
        EXPECT_FALSE(s.visible(4004));
        EXPECT_EQ(s.text(5003), "Registra IPE");
        EXPECT_EQ(s.textColor(5003), gui::rgb(255, 0, 0));
        s.press(5002);
        EXPECT_EQ(s.text(5003), "Registra IEF");

        // Back to P and to M again: the forced form is gone.
        s.choose(100, 1);
        EXPECT_EQ(list.header(0), "Apellido y Nombre del Alumno");
        EXPECT_FALSE(s.visible(5001));
        s.choose(100, 2);
        EXPECT_EQ(s.text(5003), "Registra IPE");
        list.select(0);
        list.enter();
        EXPECT_EQ(got.calls, 1);
        // An empty form here shows that the change of level cleared the forced value itself and
        // not only its caption. After the next press on 5002 the hand-off carries "O".
        EXPECT_EQ(got.forcedForm, "");
        EXPECT_EQ(got.row.school, "0087");
        EXPECT_EQ(got.row.subjectKey, "L901");
        EXPECT_EQ(got.row.courseKey, kM4);
        s.press(5002);
        list.doubleClick(2);
        EXPECT_EQ(got.calls, 2);
        EXPECT_EQ(got.forcedForm, "O");
        EXPECT_EQ(got.grouping, Grouping::BySubject);

        // By student at level M: entries 0150 first, the list sorted by school short name.
        s.select(4002);
        EXPECT_EQ(list.header(0), "Apellido y Nombre del Alumno");
        EXPECT_FALSE(list.columnHidden(3));
        EXPECT_TRUE(s.visible(4004));
        ASSERT_EQ(list.rows(), 3);
        EXPECT_EQ(list.cell(0, 0).trimmed(), "CASTRO, JUAN");
        EXPECT_EQ(list.cell(2, 0).trimmed(), "RUIZ, EVA");
        s.type(4004, "ruiz");
        EXPECT_EQ(list.current(), 2);
        EXPECT_EQ(drv.beeps(), 0);
        s.type(4004, "x");  // "ruizx": nothing
        EXPECT_EQ(drv.beeps(), 1);
        EXPECT_EQ(list.current(), 2);
        // Five backspaces, one for each character of "ruizx". The texts left on the way, "ruiz"
        // down to "r", still match RUIZ, so the beep count stays at 1.
        s.typeKeys("\b\b\b\b\b");  // emptied: no search, no beep
        EXPECT_EQ(drv.beeps(), 1);
        EXPECT_EQ(list.current(), 2);
        list.enter();
        EXPECT_EQ(got.calls, 3);
        EXPECT_EQ(got.grouping, Grouping::ByStudent);
        EXPECT_EQ(got.row.document, "40000004");
        EXPECT_EQ(got.index, 0);
        s.press(103);
    });
    REGISTRO(1, h);
    // Normal's notice comes first although Alberdi precedes it both by name and by code, so the
    // notices follow neither order.
    EXPECT_EQ(notices, QStringList({"Del Establecimiento: Normal (Primaria) / Reunión de padres el "
                                    "viernes.",
                                    "Del Establecimiento: Alberdi (Secundaria) / Cierre de notas "
                                    "el 10."}));
    EXPECT_EQ(drv.dialogs(), QStringList({"MENSAJE", "MENSAJE", "SELECCION"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// The selector's list is up in a fixed number of statements, however many posts, courses and
// students the teacher has, sent in two round trips: the posts, then the notices with the
// first level's lines. A level's lines by student are read again in one.
TEST_F(Selection, StatementsDoNotGrowWithPostsOrStudents) {
    drv.on("MENSAJE", [](Screen& s) { s.press(102); });
    // Opens the selector once and returns the statements sent until its list was up. The handler
    // is registered anew in each call because it refers to that call's local counters.
    const auto opening = [&] {
        quint64 from = 0, shown = 0, tripsFrom = 0;
        drv.on("SELECCION", [&](Screen& s) {
            shown = statements() - from;
            EXPECT_EQ(roundTrips() - tripsFrom, 2u);
            const quint64 open = roundTrips();
            s.choose(100, 2);  // level M, by subject
            s.select(4002);    // by student
            EXPECT_EQ(roundTrips() - open, 2u) << "one for each list";
            s.press(103);
        });
        // The starting points are read just before REGISTRO, which keeps the inserts made between
        // the two openings out of the count.
        from = statements();
        tripsFrom = roundTrips();
        REGISTRO(1, {});
        return shown;
    };
    const quint64 few = opening();
    // Grades 2 to 7 add six posts and 6 x 40 = 240 students, so a read per post or per student
    // would push the second count above the first. Student codes are 4, the grade and six digits,
    // such as 42000001, clear of the fixture's codes that begin with 40.
    for (int grade = 2; grade <= 7; ++grade) {
        const QString course = QStringLiteral(" %1A M0001P  ").arg(grade);
        assignment("0150", course, "901");
        for (int i = 1; i <= 40; ++i)
            student("0150", QStringLiteral("4%1%2").arg(grade).arg(i, 6, 10, QChar(u'0')),
                    QStringLiteral("ALUMNO %1").arg(i), course);
    }
    EXPECT_EQ(opening(), few);
    // These are the seven statements that ARefusedReadEndsTheSelectorWithItsErrorOnly refuses by
    // number. If the reads change, both tests need the new numbering.
    EXPECT_EQ(few, 7u);
}

TEST_F(Selection, ClosingDatesOfTheCurrentLevel) {
    Driver drv;
    drv.on("MENSAJE", [](Screen& s) { s.press(102); });
    drv.on("SELECCION", [](Screen& s) {
        s.press(104);
        s.press(103);
    });
    QList<QStringList> shown;
    // The window opens from within the press on 104, so this handler runs nested in the selector's
    // and has to close it with 101 before 103 can be pressed.
    drv.on("VISUFECHAS", [&](Screen& s) {
        EXPECT_EQ(s.title(), "NIVEL PRIMARIO");
        auto list = s.browse(100);
        EXPECT_EQ(list.header(0), "Colegio/Escuela");
        EXPECT_EQ(list.header(1), "Fin 1º Tr/Et/Bi");
        EXPECT_EQ(list.header(4), "Fin 4º Tr/Bi");
        for (int r = 0; r < list.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << list.cell(r, c);
            shown << cells;
        }
        s.press(101);
    });
    REGISTRO(1, {});
    // Stored dates print as day-month-year and NULL as an empty cell: '2026-12-11' in third place
    // lands in column 3. The schools are ordered by name, not as inserted.
    EXPECT_EQ(shown,
              QList<QStringList>({{"Alberdi (Primaria)", "01-06-2026", "", "", ""},
                                  {"Normal (Primaria)", "05-06-2026", "", "11-12-2026", ""}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST_F(Selection, AttendanceKindFollowsTheCurrentLevel) {
    int kind = 0;
    SelectionRow row;
    Handoffs h;
    h.attendance = [&](RegisterKind k, const SelectionRows& rows, int index,
                       const TeacherAssignmentList&) {
        kind = int(k);
        row = rows.at(size_t(index));
    };
    Driver drv;
    drv.on("SELECCION", [&](Screen& s) {
        EXPECT_EQ(s.text(100), "NIVEL PRIMARIO");
        EXPECT_FALSE(s.enabled(4001));
        EXPECT_FALSE(s.visible(104));
        EXPECT_FALSE(s.visible(5001));
        EXPECT_TRUE(s.visible(4005));
        EXPECT_EQ(s.text(4006), "Sanciones");
        auto list = s.browse(101);
        s.select(4006);
        list.enter();
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(row.document, "40000003");
        s.choose(100, 2);  // level M: by student, the kind is absences and hidden
        EXPECT_FALSE(s.visible(4005));
        EXPECT_FALSE(s.visible(4006));
        EXPECT_EQ(list.header(0), "Apellido y Nombre del Alumno");
        // Level M counts the physical education post (0150) and the post at 0087: every
        // student of both courses.
        EXPECT_EQ(list.rows(), 3);
        list.enter();
        // Sanctions were chosen at level P and gave kind 2. Level M hides that choice and must not
        // carry it over, so the hand-off gets 1.
        EXPECT_EQ(kind, 1);
        s.choose(100, 1);
        EXPECT_TRUE(s.visible(4005));
        s.close();
    });
    REGISTRO(2, h);
    EXPECT_EQ(drv.dialogs(), QStringList({"SELECCION"}));  // no school notices in mode 2
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST_F(Selection, PlanningListsPostsWithTheirFilesAndOtherSlotsGetTheCurrentRow) {
    // The course is stored without the key's trailing blanks. The selector must still match it to
    // kP1, or the file column would stay empty.
    t.exec(
        "INSERT INTO planificaciones (colegio, codigo, c_lectivo, curso, materia, nom_archivo) "
        "VALUES ('0150', '20111222', 2026, ' 1A M0001P', 'L902', 'lengua.pdf')");
    int learning = -1, notifications = 0;
    QString learningCourse;
    Handoffs h;
    h.planning = [&](SelectionList& list, SelectionRows& rows, Mode mode, int r) {
        EXPECT_EQ(mode, Mode::Planning);
        // Both copies are written: the list line is what the browse shows, and the row is the
        // entry behind it. Since r counts list lines, the entry is reached through the line's
        // index. The references are not const, so the selector can show the new name when the
        // hand-off returns.
        list[size_t(r)].column4 = "nuevo.pdf";
        rows[size_t(list[size_t(r)].index)].fileName = "nuevo.pdf";
    };
    // Unlike the grades hand-off, this one gets the list and a line of it. Filling the slot is
    // what enables 5004, which is disabled in the grades test where the slot is empty;
    // notifications and 4007 work the same way.
    h.learningContents = [&](const SelectionList& list, int r) {
        learning = r;
        learningCourse = list[size_t(r)].courseKey + list[size_t(r)].subjectKey;
    };
    h.notifications = [&] { ++notifications; };
    Driver drv;
    drv.on("SELECCION", [&](Screen& s) {
        auto list = s.browse(101);
        EXPECT_EQ(list.header(0), "Asignatura");
        EXPECT_EQ(list.header(1), "Sala/Grado/Curso");
        EXPECT_EQ(list.header(3), "Archivo de Planificación");
        EXPECT_FALSE(list.columnHidden(3));
        EXPECT_FALSE(s.visible(104));
        EXPECT_FALSE(s.visible(4004));
        EXPECT_FALSE(s.visible(4005));
        ASSERT_EQ(list.rows(), 1);
        EXPECT_EQ(list.cell(0, 3).trimmed(), "lengua.pdf");
        list.enter();
        EXPECT_EQ(list.cell(0, 3), "nuevo.pdf");
        EXPECT_TRUE(s.enabled(5004));
        s.press(5004);
        EXPECT_EQ(learning, 0);
        EXPECT_EQ(learningCourse, kP1 + "L902");
        s.press(4007);
        EXPECT_EQ(notifications, 1);
        s.choose(100, 2);  // level M: still by subject, the file column stays
        EXPECT_EQ(list.rows(), 3);
        EXPECT_FALSE(list.columnHidden(3));
        s.press(103);
    });
    REGISTRO(3, h);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// A read the server refuses, in either round trip, is reported by the connection's error
// routine and ends the selector: no message as if there were no posts or lines.
TEST_F(Selection, ARefusedReadEndsTheSelectorWithItsErrorOnly) {
    // 1-3 the posts (assignments, planning rows, active posts); 4 the notices' levels, then by
    // student 5 and 6 the teacher's courses and 7 their students.
    for (int refused : {1, 3, 4, 7}) {
        SCOPED_TRACE(refused);
        Driver drv;
        drv.on("MENSAJE", [](Screen& s) { s.press(102); });
        // The number counts from the next statement sent, so it is set right before REGISTRO.
        // Statements 1 and 3 belong to the first round trip, 4 and 7 to the second.
        db::server()->failStatement(refused);
        REGISTRO(1, {});
        QStringList titles;
        for (const auto& m : drv.messages()) titles << m.title;
        EXPECT_EQ(titles, QStringList({"Error: 1205"}));
        // With statement 7 refused, the notices of statement 4 have been read already, yet no
        // MENSAJE may open: the second round trip counts as a whole.
        EXPECT_TRUE(drv.dialogs().isEmpty()) << drv.dialogs().join(", ").toStdString();
    }
}

// A level whose read is refused when it is chosen shows its error alone and no lines to act
// on; chosen again, it is read again.
TEST_F(Selection, ARefusedReadOfALevelShowsNoLines) {
    Driver drv;
    drv.on("MENSAJE", [](Screen& s) { s.press(102); });
    Handoffs h;
    int calls = 0;
    h.grades = [&](const SelectionRows&, int, Grouping, const TeacherAssignmentList&,
                   const QString&) { ++calls; };
    drv.on("SELECCION", [&](Screen& s) {
        auto list = s.browse(101);
        const qsizetype before = drv.messages().size();
        // The selector is already open, so statement 1 is the read of level M's lines.
        db::server()->failStatement(1);
        s.choose(100, 2);
        ASSERT_EQ(drv.messages().size(), before + 1);
        EXPECT_EQ(drv.messages().last().title, "Error: 1205");
        EXPECT_EQ(list.rows(), 0);
        list.enter();
        EXPECT_EQ(calls, 0);
        s.choose(100, 1);
        // Passing through P makes M a new choice. The refusal applied to one statement only, so
        // three lines now show that the empty result was not kept as the level's list.
        s.choose(100, 2);
        EXPECT_EQ(list.rows(), 3);
        EXPECT_EQ(drv.messages().size(), before + 1);
        s.press(103);
    });
    REGISTRO(1, h);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

TEST_F(Selection, NothingToShowEndsWithTheModesMessage) {
    struct Case {
        QString teacher;
        int mode;
        QString text;
    };
    assignment("0150", " 1A M0001T  ", "901", "33333333");  // no niveles row of level T
    assignment("0150", kM3, "901", "44444444");             // mathematics: not in mode 2
    // Three ways to end without a selector: no posts, a post the mode does not accept, and a post
    // whose level has no row. The first gives the same text in modes 1 and 3.
    const Case cases[] = {
        {"55555555", 1,
         "Los Datos ingresados, no tienen cargos definidos o cargos activos - "
         "Verifique..."},
        {"55555555", 3,
         "Los Datos ingresados, no tienen cargos definidos o cargos activos - "
         "Verifique..."},
        {"44444444", 2,
         "Los Datos ingresados, no le permiten la registración de Inasistencias y "
         "Sanciones - Verifique..."},
        {"33333333", 1,
         "No existen casos de los Cursos y Asignaturas definidas al Docente!\r\n"
         "Debe concurrir al Establecimiento para regularizar esta "
         "situación...\r\n\r\nNota:\r\nNo es responsabilidad de Zorvex la "
         "actualización de los Cargos!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teacher.toStdString());
        // The selector takes the teacher from this global, so it has to be set before each call of
        // REGISTRO.
        app::OMAIN().mDOCU = c.teacher;
        Driver drv;
        REGISTRO(c.mode, {});
        ASSERT_EQ(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages()[0].title, "Atención");
        EXPECT_EQ(drv.messages()[0].text, c.text);
        EXPECT_TRUE(drv.dialogs().isEmpty());
    }
}

}  // namespace

namespace {

// Derives from RegisterDb and not from Selection, so the demo data is not mixed with the posts and
// students inserted there.
class Demo : public registertest::RegisterDb {};

TEST_F(Demo, GradesOpenTheSelectorForTheDemoTeacher) {
    t.loadDemo();
    app::FECHASIS = QDate::currentDate();
    Driver drv;
    QStringList notices, levels;
    drv.on("MENSAJE", [&](Screen& s) {
        notices << s.text(104);
        s.press(102);
    });
    drv.on("SELECCION", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Cargos de: GÓMEZ, LAURA BEATRIZ");
        auto list = s.browse(101);
        EXPECT_EQ(list.rows(), 6);  // 1º A and 5º B, without the student who left
        // The first pass chooses the level already on screen, which must give the same 6 lines as
        // the opening. The captions collected show the order in which control 100 lists the
        // levels.
        for (int i = 1; i <= 4; ++i) {
            s.choose(100, i);
            levels << s.text(100) + ":" + QString::number(list.rows());
        }
        s.press(103);
    });
    reg::REGISTRO(1, {});
    EXPECT_EQ(levels, QStringList({"NIVEL PRIMARIO:6", "NIVEL TERCIARIO:1", "NIVEL MEDIO:13",
                                   "NIVEL INICIAL:3"}));
    EXPECT_EQ(notices, QStringList({"Del Establecimiento: Normal del Valle (Jardín)",
                                    "Del Establecimiento: Colegio Alberdi"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

}  // namespace
