// The course and student lists against the private MariaDB server, driven offscreen: the
// preceptor's access, the order and colours of the student list, its buttons and the reload
// after a save.
#include "students/student_queries.h"
#include "students/students.h"

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "screen_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using gui::Screen;
using testsupport::TestDatabase;

const QString kTeacher = QStringLiteral("20111222");
const QString kPrimary = QStringLiteral(" 1A M0001P  ");
const QString kEmptyPrimary = QStringLiteral(" 2A M0001P  ");
const QString kSecondary = QStringLiteral(" 1A M0001M  ");
const QString kOtherSchoolSecondary = QStringLiteral(" 2A M0001M  ");

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

class StudentLists : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        app::OMAIN().mDOCU = kTeacher;
        students::studentListHooks() = {};
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, ciudad, mes_i_coop, mes_f_coop) "
            "VALUES ('0150', 'ESCUELA NORMAL', 2026, '5500', 3, 12), "
            "('0087', 'COLEGIO DEL SUR', 2026, '5501', 4, 11);\n"
            "INSERT INTO niveles (colegio, codigo, nombre, orden, inicio, final) VALUES "
            "('0150', 'P', 'NIVEL PRIMARIO', 'F', '2026-03-02', '2026-12-18'), "
            "('0150', 'M', 'NIVEL MEDIO', 'A', '2026-03-02', '2026-12-18'), "
            "('0087', 'M', 'NIVEL MEDIO', 'A', '2026-03-02', '2026-12-18');\n"
            // The teacher's courses: a primary one, an empty primary one, a secondary one (not
            // offered), and a secondary one of school 0087 (offered).
            "INSERT INTO c_prece (codigo, colegio, curso) VALUES "
            "('20111222', '0150', ' 1A M0001P'), ('20111222', '0150', ' 1A M0001M'), "
            "('20111222', '0087', ' 2A M0001M'), ('20111222', '0150', ' 2A M0001P');\n"
            // Another teacher's course of school 0087: never the logged-in teacher's.
            "INSERT INTO c_prece (codigo, colegio, curso) VALUES "
            "('23456789', '0087', ' 3A M0001M'), ('23456789', '0150', ' 3A M0001P')"));
    }
    void TearDown() override {
        students::studentListHooks() = {};
        ScreenFixture::TearDown();
    }

    // Adds a student and gives its row id.
    qint64 student(const QString& doc, const QString& name, const QString& sex,
                   const QString& cursado, const QString& course = kPrimary,
                   const QString& school = QStringLiteral("0150")) {
        db.exec(
            QStringLiteral("INSERT INTO alumnos (colegio, codigo, nombre, sexo, cursado, clave, "
                           "borra, fechanaci, fecing, legajo, num_mat) VALUES ('%1', '%2', "
                           "'%3', '%4', '%5', '%6', 0, '2019-04-01', '2026-03-02', 0, '')")
                .arg(school, doc, name, sex, cursado, course));
        return db
            .scalar(QStringLiteral("SELECT sql_rowid FROM alumnos WHERE colegio = '%1' AND "
                                   "codigo = '%2'")
                        .arg(school, doc))
            .toLongLong();
    }

    // The names of the student browse, and what else a handler wants to look at.
    static QStringList names(Screen& s) {
        QStringList out;
        auto b = s.browse(104);
        for (int r = 0; r < b.rows(); ++r) out << b.cell(r, 1).trimmed();
        return out;
    }
};

// The teacher's courses of level I and P, and every course of school 0087; another teacher's
// row of school 0087 is not the teacher's.
TEST_F(StudentLists, CoursesOfThePreceptor) {
    const auto rows = students::preceptorCourses(*db::server(), kTeacher).value();
    QStringList got;
    for (const auto& r : rows) got << r.school + "|" + r.course;
    EXPECT_EQ(got, (QStringList{"0150|" + kPrimary, "0087|" + kOtherSchoolSecondary,
                                "0150|" + kEmptyPrimary}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].schoolName.trimmed(), "COLEGIO DEL SUR");
    EXPECT_EQ(rows[1].label, " 2º A  M-0001");
    EXPECT_EQ(rows[1].town.trimmed(), "5501");
    EXPECT_EQ(rows[1].year, 2026);
    EXPECT_EQ(rows[1].firstFeeMonth, 4);
    EXPECT_EQ(rows[1].lastFeeMonth, 11);

    // A school without parameters gives an empty name.
    db.exec(
        "INSERT INTO c_prece (codigo, colegio, curso) VALUES ('20111222', '0999', ' 1A M0001I')");
    const auto more = students::preceptorCourses(*db::server(), kTeacher).value();
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[3].schoolName, "");
    EXPECT_EQ(more[3].year, 0);
}

TEST_F(StudentLists, APreceptorWithSecondaryCoursesOnlyKeepsOut) {
    db.exec(
        "DELETE FROM c_prece WHERE codigo = '20111222' AND (colegio = '0087' OR curso LIKE '%P')");
    students::ALUMNOS();
    EXPECT_TRUE(drv.dialogs().isEmpty());
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text,
              "Usted no tiene habilitado el proceso de Alta y Modificación de Alumnos...");
}

// The list holds this year's students of the course in the level's order; each row is blue
// while the student attends and red once it left.
TEST_F(StudentLists, StudentListOrderColoursAndCells) {
    student("40000001", "PEREZ, JUAN", "M", "00 ");
    student("40000002", "ALVAREZ, LUIS", "M", "002");
    student("40000003", "ZAPATA, ANA", "F", "01 ");
    student("40000004", "BENITEZ, SOL", "F", "00 ");
    student("40000005", "GARCIA, NO CURSA", "F", "14 ");     // not this year
    student("40000006", "LOPEZ, PREINSCRIPTA", "F", "2  ");  // pre-enrolled
    student("40000007", "OTRA, DIVISION", "F", "00 ", QStringLiteral(" 1B M0001P"));
    // Events of the student who left: the latest one after the level's start that took regular
    // status away gives the date.
    db.exec(
        "INSERT INTO novealu (colegio, codigo, fecha, tipo, libre) VALUES "
        "('0150', '40000002', '2026-04-10', 'A', 1), ('0150', '40000002', '2026-06-20', 'A', 1), "
        "('0150', '40000002', '2026-02-01', 'A', 1), ('0150', '40000002', '2026-08-01', 'I', 0), "
        "('0087', '40000002', '2026-09-09', 'A', 1)");

    const struct {
        const char* orden;
        QStringList names;
    } orders[] = {
        {"F", {"BENITEZ, SOL", "ZAPATA, ANA", "ALVAREZ, LUIS", "PEREZ, JUAN"}},
        {"M", {"ALVAREZ, LUIS", "PEREZ, JUAN", "BENITEZ, SOL", "ZAPATA, ANA"}},
        {"A", {"ALVAREZ, LUIS", "BENITEZ, SOL", "PEREZ, JUAN", "ZAPATA, ANA"}},
        {"X", {"ALVAREZ, LUIS", "BENITEZ, SOL", "PEREZ, JUAN", "ZAPATA, ANA"}},
    };
    for (const auto& o : orders) {
        db.exec(QStringLiteral("UPDATE niveles SET orden = '%1' WHERE colegio = '0150' AND "
                               "codigo = 'P'")
                    .arg(o.orden));
        drv.clear();
        QStringList shown;
        drv.on("AM_ALUMNOS", [&](Screen& s) {
            shown = names(s);
            s.press(105);
        });
        students::ALUMNOS();
        EXPECT_EQ(shown, o.names) << "orden " << o.orden;
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }

    drv.on("AM_ALUMNOS", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Alta y Matriculación de Alumnos");
        auto courses = s.browse(101);
        EXPECT_EQ(courses.header(0), "Establecimiento");
        EXPECT_EQ(courses.header(1), "Sala/Grado");
        for (int c = 2; c < 8; ++c) EXPECT_TRUE(courses.columnHidden(c));
        EXPECT_EQ(courses.cell(0, 1), " 1º A  M-0001");

        auto b = s.browse(104);
        ASSERT_EQ(b.rows(), 4);
        const QStringList headers = {"Nº",          "Apellido y Nombre del Alumno",
                                     "NºDocumento", "NºMatric.",
                                     "NºLegajo",    "Fec.Nac",
                                     "Edad",        "Fec.Ing.",
                                     "Curso",       "Estado Actual",
                                     "Año Anterior"};
        for (int c = 0; c < headers.size(); ++c) EXPECT_EQ(b.header(c), headers[c]);
        for (int c = 11; c < 14; ++c) EXPECT_TRUE(b.columnHidden(c));
        EXPECT_EQ(b.frozenColumns(), 2);
        // Row 0 (ALVAREZ, left) and row 2 (PEREZ, attending) with row 3 selected.
        b.select(3);
        EXPECT_EQ(b.cell(0, 0), " 1");
        EXPECT_EQ(b.cell(0, 2), "40.000.002");
        EXPECT_EQ(b.cell(0, 3), "----------");
        EXPECT_EQ(b.cell(0, 4), "-----");
        EXPECT_EQ(b.cell(0, 5), "01-04-2019");
        EXPECT_EQ(b.cell(0, 6), "  7 ");
        EXPECT_EQ(b.cell(0, 8), " 1º 'A ' M 0001");
        EXPECT_EQ(b.cell(0, 9), QStringLiteral("INSCRIP.-LIB.xABAN.-20-06-2026").leftJustified(28));
        EXPECT_EQ(b.cell(0, 10), QStringLiteral("PROMOVIDO").leftJustified(15));
        EXPECT_EQ(b.cell(0, 11), "2");
        EXPECT_EQ(b.color(0, 1), kRed);
        EXPECT_EQ(b.background(0, 1), QColor(255, 255, 255));
        EXPECT_EQ(b.color(2, 1), kBlue);
        EXPECT_EQ(b.cell(2, 9), QStringLiteral("INSCRIP.-CURSANDO").leftJustified(28));
        EXPECT_EQ(b.color(3, 1), QColor(0, 0, 128));  // the selected row
        EXPECT_EQ(b.background(3, 1), QColor(0, 162, 232));
        s.press(105);
    });
    students::ALUMNOS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(StudentLists, StateTextOfOneStudentReadsTheLatestEvent) {
    db.exec(
        "INSERT INTO novealu (colegio, codigo, fecha, tipo, libre) VALUES "
        "('0150', '40000002', '2026-06-20', 'A', 1), ('0150', '40000002', '2026-04-10', 'F', 1), "
        "('0150', '40000002', '2026-09-01', 'I', 0)");
    auto& conn = *db::server();
    const auto level = students::levelRow(conn, "0150", u'P').value();
    ASSERT_TRUE(level.found);
    EXPECT_EQ(level.orden, u'F');
    const auto state = [&](const char* document, const char* cursado) {
        return students::RETORBORA(conn, document, cursado, level, students::StateMode::CurrentYear,
                                   2026);
    };
    EXPECT_EQ(state("40000002", "002").value(),
              QStringLiteral("INSCRIP.-LIB.xABAN.-20-06-2026").leftJustified(28));
    EXPECT_EQ(state("40000009", "002").value(),
              QStringLiteral("INSCRIP.-LIB.xABAN.").leftJustified(28));
    EXPECT_EQ(state("40000002", "1  ").value(), QStringLiteral("NO CURSA 2026").leftJustified(28));
    // A refused read of the events is no "none": no text without its date.
    conn.failStatement(1);
    EXPECT_FALSE(state("40000002", "002"));
    ASSERT_EQ(drv.messages().size(), 1) << trace();
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
}

// The change button follows the list; the record form and enrolment buttons wait for their
// screens.
TEST_F(StudentLists, ButtonsFollowTheListAndTheScreensThatExist) {
    student("40000001", "PEREZ, JUAN", "M", "00 ");
    {
        drv.on("AM_ALUMNOS", [&](Screen& s) {
            EXPECT_TRUE(s.visible(103));
            EXPECT_FALSE(s.enabled(102));
            EXPECT_FALSE(s.enabled(103));
            EXPECT_FALSE(s.enabled(106));
            auto courses = s.browse(101);
            courses.select(2);  // the empty course
            EXPECT_FALSE(s.visible(103));
            EXPECT_EQ(s.browse(104).rows(), 0);
            courses.select(0);
            EXPECT_TRUE(s.visible(103));
            EXPECT_EQ(s.browse(104).rows(), 1);
            s.press(105);
        });
        students::ALUMNOS();
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }

    int enrolments = 0;
    students::studentListHooks().recordForm = [](students::StudentLists&, int, bool, qint64) {
        return qint64(0);
    };
    students::studentListHooks().enrolment = [&](const auto& lists) {
        ++enrolments;
        students::RECARGALU(*lists, true);
    };
    drv.on("AM_ALUMNOS", [&](Screen& s) {
        EXPECT_TRUE(s.enabled(102));
        EXPECT_TRUE(s.enabled(103));
        EXPECT_TRUE(s.enabled(106));
        s.press(106);
        s.press(105);
    });
    students::ALUMNOS();
    EXPECT_EQ(enrolments, 1);
}

// A click on a course header sorts the courses by that column, and the student list follows
// the course the browse then stands on.
TEST_F(StudentLists, HeaderClickSortsTheCourses) {
    student("40000001", "PEREZ, JUAN", "M", "00 ");
    drv.on("AM_ALUMNOS", [&](Screen& s) {
        auto courses = s.browse(101);
        courses.clickHeader(0);
        QStringList schools;
        for (int r = 0; r < courses.rows(); ++r) schools << courses.cell(r, 0).trimmed();
        EXPECT_EQ(schools, (QStringList{"COLEGIO DEL SUR", "ESCUELA NORMAL", "ESCUELA NORMAL"}));
        courses.select(0);
        EXPECT_EQ(s.browse(104).rows(), 0);
        courses.clickHeader(1);
        QStringList labels;
        for (int r = 0; r < courses.rows(); ++r) labels << courses.cell(r, 1);
        EXPECT_EQ(labels, (QStringList{" 1º A  M-0001", " 2º A  M-0001", " 2º A  M-0001"}));
        EXPECT_EQ(s.browse(104).rows(), 1);
        s.press(105);
    });
    students::ALUMNOS();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// After a save the list stands on the saved student, found by the id of its own insert, even
// when a row inserted after it has a higher id; a saved student the list does not hold leaves
// no row selected.
TEST_F(StudentLists, AfterASaveTheListStandsOnTheSavedStudent) {
    const qint64 perez = student("40000001", "PEREZ, JUAN", "M", "00 ");
    student("40000003", "ZAPATA, ANA", "F", "00 ");
    struct Call {
        int mode;
        bool attending;
        qint64 rowId;
    };
    QList<Call> calls;
    students::studentListHooks().recordForm = [&](students::StudentLists&, int mode, bool attending,
                                                  qint64 rowId) {
        calls << Call{mode, attending, rowId};
        if (mode == 1) {
            const qint64 saved = student("40000002", "MENDEZ, EVO", "M", "00 ");
            student("40000009", "YAÑEZ, OTRO", "M", "00 ");  // saved meanwhile by someone else
            return saved;
        }
        return rowId;
    };
    drv.on("AM_ALUMNOS", [&](Screen& s) {
        auto b = s.browse(104);
        s.press(102);
        ASSERT_EQ(names(s),
                  (QStringList{"ZAPATA, ANA", "MENDEZ, EVO", "PEREZ, JUAN", "YAÑEZ, OTRO"}));
        EXPECT_EQ(b.current(), 1);
        b.select(2);
        s.press(103);
        EXPECT_EQ(b.current(), 2);
        s.press(105);
    });
    students::ALUMNOS();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_TRUE(calls[0].attending);
    EXPECT_EQ(calls[0].rowId, 0);
    EXPECT_EQ(calls[1].mode, 2);
    EXPECT_TRUE(calls[1].attending);
    EXPECT_EQ(calls[1].rowId, perez);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();

    // A saved student who does not attend this year is not in the list: no row is selected.
    drv.clear();
    drv.on("AM_ALUMNOS", [&](Screen& s) {
        s.press(102);
        s.press(105);
    });
    bool checked = false;
    students::studentListHooks().recordForm = [&](students::StudentLists& l, int, bool, qint64) {
        const qint64 id = student("40000008", "NO CURSA, ESTE", "M", "14 ");
        students::showSavedStudent(l, id);
        EXPECT_EQ(l.studentBrowse->current(), -1);
        EXPECT_EQ(l.currentStudent(), nullptr);
        EXPECT_EQ(l.students.size(), 4u);
        checked = true;
        return qint64(0);
    };
    students::ALUMNOS();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The demo data loads whole and gives the demo teacher her courses and students.
TEST(DemoData, TheDemoTeacherKeepsCoursesWithStudents) {
    TestDatabase demoDb;
    demoDb.loadDemo();
    auto conn = db::CONNECTTO(testsupport::connectionSettings(demoDb));
    ASSERT_TRUE(conn);
    const auto courses = students::preceptorCourses(*conn, kTeacher).value();
    QStringList keys;
    for (const auto& c : courses) keys << c.school + c.course;
    EXPECT_EQ(keys, (QStringList{"0150 3A M0201P  ", "0150 1A M0201P  ", "0087 2B M0301M  "}));
    const auto level = students::levelRow(*conn, "0150", u'P').value();
    const auto list = students::courseStudents(*conn, level, courses[0].course).value();
    EXPECT_EQ(list.size(), 6u);
    students::PlanRequest r;
    r.course = courses[2].course;
    students::StudentPlans plans;
    ASSERT_TRUE(students::RECARGUEITOR_1(*conn, {"0087", 2026}, r, plans));
    EXPECT_EQ(plans.years.year(2).keys.size(), 2);
    EXPECT_FALSE(plans.subjects.empty());
}

}  // namespace
