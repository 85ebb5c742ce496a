// A student's plans and subjects read from the private MariaDB server, and the dialog that
// shows them, driven offscreen per level.
#include "students/plan_queries.h"
#include "students/students.h"

#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "screen_fixture.h"

namespace {

using namespace students;
using gui::Screen;

// Checks how a student's plans and subjects are built from the database for a course, and how the
// dialog that edits them behaves at levels M, T and P. A typical test fills a PlanRequest, has
// build() turn it into a StudentPlans, and then compares the result or hands it to
// RECARGAMATERIAS, which edits it in place. The dialog's checks sit in handlers registered on drv
// before that call, because the dialog opens and closes inside it. Plan keys are padded to 15
// characters and courses to 12, though the rows inserted by SetUp are not, so expected keys must
// keep their trailing blanks.
const QString kM1 = "M101 10001M    ";
const QString kM2 = "M102 20001M    ";
const QString kM2b = "M202 20002M    ";
const QString kM3 = "M103 30001M    ";
const QString kM3old = "M903 30001M    ";
const QString kSecondary = " 3A M0001M  ";
const QString kPrimary = " 2A M0001P  ";

class Plans : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        // The rows are chosen so that a wrong filter shows: subject 001 also exists in school
        // 0999, plan M903 and course 3Z have actual 0, and year 2 has two current plans. M103's
        // subjects are inserted as 005 then 004 with posicion 2 and 1, so a result in insertion
        // order fails. Its two a_plan rows differ in referencia, '004' against NULL, which decides
        // which of them a request gets.
        db.exec(QStringLiteral(
            "INSERT INTO materias (colegio, decual, codigo, nombre, adicional, digito) VALUES "
            "('0150', 'L', '001', 'LENGUA', '', '1'), ('0150', 'L', '002', 'MATEMÁTICA', '', '2'), "
            "('0150', 'L', '003', 'TALLER', '', '3'), ('0150', 'L', '004', 'HISTORIA', '', '4'), "
            "('0150', 'L', '005', 'GEOGRAFÍA', '', '5'), ('0150', 'L', '006', 'CIUDADANÍA', '', "
            "'6'), ('0999', 'L', '001', 'DE OTRA ESCUELA', '', '9');\n"
            "INSERT INTO c_plan (colegio, codigo, plan, actual) VALUES "
            "('0150', 'M101 10001M', 'Bachiller 1º', 1), ('0150', 'M102 20001M', 'Bachiller 2º', "
            "1), "
            "('0150', 'M202 20002M', 'Técnico 2º', 1), ('0150', 'M103 30001M', 'Bachiller 3º', 1), "
            "('0150', 'M903 30001M', 'Plan viejo', 0), ('0150', 'P101 10001P', 'Primaria 1º', 1), "
            "('0150', 'P102 20001P', 'Primaria 2º', 1);\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
            "('0150', ' 1A M0001M', 'M101 10001M', 1), ('0150', ' 2A M0002M', 'M202 20002M', 1), "
            "('0150', ' 2B M0001M', 'M102 20001M', 1), ('0150', ' 3A M0001M', 'M103 30001M', 1), "
            "('0150', ' 3Z M0001M', 'M903 30001M', 0), ('0150', ' 1A M0001P', 'P101 10001P', 1), "
            "('0150', ' 2A M0001P', 'P102 20001P', 1);\n"
            "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa) "
            "VALUES ('0150', 'M101 10001M', '001', 1, 'N', '', ''), "
            "('0150', 'M102 20001M', '002', 1, 'N', '', ''), "
            "('0150', 'M202 20002M', '003', 1, 'N', '', ''), "
            "('0150', 'M103 30001M', '005', 2, 'L', '', ''), "
            "('0150', 'M103 30001M', '004', 1, 'N', '', ''), "
            "('0150', 'M903 30001M', '001', 1, 'N', '', ''), "
            "('0150', 'P101 10001P', '001', 1, '', '', ''), "
            "('0150', 'P102 20001P', '002', 1, '', '', ''), "
            "('0150', 'P102 20001P', '003', 2, '', '', '');\n"
            "INSERT INTO a_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa) "
            "VALUES ('0150', 'M103 30001M', '006', 9, 'N', '004', 'R'), "
            "('0150', 'M103 30001M', '001', 8, 'N', NULL, '')"));
    }
    // Keeps the order of p.subjects, so comparisons check order as well as content. With onlyTaken
    // the unticked subjects drop out, and indexes into the result no longer match p.subjects or
    // the dialog's rows.
    static QStringList subjects(const StudentPlans& p, bool onlyTaken = false) {
        QStringList out;
        for (const PlanSubject& s : p.subjects)
            if (!onlyTaken || s.takes) out << s.subjectCode();
        return out;
    }

    // The result comes back through the output parameter p. A false return marks the test failed
    // but does not stop it, so the caller still receives whatever p holds. The connection opened
    // in SetUp must exist, as db::server() is dereferenced.
    StudentPlans build(const PlanRequest& r) {
        StudentPlans p;
        EXPECT_TRUE(RECARGUEITOR_1(*db::server(), ctx, r, p));
        return p;
    }

    // School and year of every request built here; the change-mode test depends on rows of other
    // schools and years being ignored.
    const PlanContext ctx{QStringLiteral("0150"), 2026};
};

TEST_F(Plans, PlansPerYearAndSubjectsOfANewStudent) {
    PlanRequest r;
    r.course = kSecondary;
    const StudentPlans p = build(r);
    EXPECT_EQ(p.years.year(1).keys, QStringList{kM1});
    EXPECT_EQ(p.years.year(2).keys, (QStringList{kM2, kM2b}));
    EXPECT_EQ(p.years.year(2).names, (QStringList{"Bachiller 2º", "Técnico 2º"}));
    // The choice counts from 1: with keys kM2 and kM2b, 1 means kM2.
    EXPECT_EQ(p.years.year(2).chosen, 1);
    EXPECT_EQ(p.years.year(3).keys, QStringList{kM3});
    EXPECT_FALSE(p.years.year(4).offersPlans());
    // One plan per year feeds the list: 001 from M101, 002 from the chosen M102, then 004 and 005
    // from M103 by posicion. 006 follows from a_plan, because its referencia names a subject. A
    // new student takes the subjects of the course's own grade, here the last three.
    EXPECT_EQ(subjects(p), (QStringList{"001", "002", "004", "005", "006"}));
    EXPECT_EQ(subjects(p, true), (QStringList{"004", "005", "006"}));
    // The a_plan row is stored with posicion 9 but gets 3, the next place after M103's two
    // subjects. Its reference joins promexa 'R' and referencia '004'.
    EXPECT_EQ(p.subjects[4].position, 3);
    EXPECT_EQ(p.subjects[4].reference, "R004");

    // Asking for alternatives swaps the a_plan row used: the one with a NULL referencia (001)
    // comes in and the one tied to 004 (006) goes out.
    r.alternatives = true;
    EXPECT_EQ(subjects(build(r)), (QStringList{"001", "002", "004", "005", "001"}));

    // Past courses and plans; a course that is not among the level's courses; no course.
    r.alternatives = false;
    // With 2, rows whose actual is 0 are read. Years 1 and 2 have no such plan, so 001 of M903 is
    // the whole list.
    r.currentCourses = 2;
    r.course = " 3Z M0001M  ";
    const StudentPlans past = build(r);
    EXPECT_EQ(past.years.year(3).keys, QStringList{kM3old});
    EXPECT_EQ(subjects(past), QStringList{"001"});
    r.currentCourses = 1;
    EXPECT_TRUE(build(r).subjects.empty());
    r.course = QString(12, u' ');
    const StudentPlans none = build(r);
    EXPECT_TRUE(none.subjects.empty());
    EXPECT_TRUE(none.years.chosenKeys().isEmpty());
}

TEST_F(Plans, ChangeModeTicksTheGradeRowsOfThisYear) {
    // One row matches the request. The others each differ in a single key, the year, the document
    // or the school, and name another subject, so a dropped condition would tick 004 or 006 as
    // well. The materia value is the subject's decual followed by its codigo, 'L005' for 005.
    db.exec(
        "INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo) VALUES "
        "('0150', '40000001', 'M103 30001M    A M', 'L005', 2026), "
        "('0150', '40000001', 'M103 30001M    A M', 'L004', 2025), "
        "('0150', '40000002', 'M103 30001M    A M', 'L006', 2026), "
        "('0151', '40000001', 'M103 30001M    A M', 'L006', 2026)");
    PlanRequest r;
    r.mode = 2;
    r.document = "40000001";
    r.studentCourse = kSecondary;
    r.course = kSecondary;
    EXPECT_EQ(subjects(build(r), true), QStringList{"005"});
    // With a division change the stored grade rows no longer decide the ticks: the whole grade is
    // ticked, as for a new student.
    r.divisionChange = 2;
    EXPECT_EQ(subjects(build(r), true), (QStringList{"004", "005", "006"}));
}

TEST_F(Plans, AlternativesOfAPlan) {
    auto& conn = *db::server();
    EXPECT_EQ(BUSCALTERN(conn, "0150", kM3), true);
    EXPECT_EQ(BUSCALTERN(conn, "0150", kM3, false), true);
    EXPECT_EQ(BUSCALTERN(conn, "0150", kM2), false);
    EXPECT_EQ(BUSCALTERN(conn, "0151", kM3), false);
    // Leaves M103 with the a_plan row tied to 004, which does not count as an alternative.
    db.exec("DELETE FROM a_plan WHERE referencia IS NULL");
    EXPECT_EQ(BUSCALTERN(conn, "0150", kM3), false);
}

// Level M: the student's subjects can be ticked and their grading switched; the plan of a
// year other than the course's grade can be chosen when the year offers more than one.
TEST_F(Plans, SecondaryDialogTicksAndSwitchesTheGrading) {
    PlanRequest r;
    r.course = kSecondary;
    StudentPlans p = build(r);
    // The dialog switches the gradient on while it is open and must restore it, so the state is
    // checked before, inside and after.
    ASSERT_FALSE(gui::gradientOn());
    drv.on("SELECCIONAMATERIAS", [&](Screen& s) {
        EXPECT_TRUE(gui::gradientOn());
        EXPECT_EQ(s.title(), "Plan de Estudio y Asignaturas seleccionadas");
        EXPECT_FALSE(s.enabled(101));  // one plan only
        EXPECT_TRUE(s.enabled(102));   // two plans, not the course's grade
        EXPECT_FALSE(s.enabled(103));  // the course's grade
        EXPECT_EQ(s.text(102), "Bachiller 2º");
        EXPECT_TRUE(s.visible(111));
        EXPECT_TRUE(s.visible(112));
        EXPECT_TRUE(s.enabled(109));
        auto b = s.browse(108);
        ASSERT_EQ(b.columns(), 4);
        EXPECT_EQ(b.header(0), "Cursa?");
        EXPECT_EQ(b.header(1), "Asignatura");
        EXPECT_EQ(b.header(2), "Gra/Cur");
        EXPECT_EQ(b.header(3), "Califica en?");
        ASSERT_EQ(b.rows(), 5);
        // Rows follow p.subjects: 0 and 1 come from the first two years, and 2 is 004, the first
        // subject of the course's grade.
        EXPECT_EQ(b.cell(2, 1).trimmed(), "HISTORIA");
        EXPECT_EQ(b.cell(2, 2), " 3º");
        EXPECT_EQ(b.picture(0, 0), "OFF");
        EXPECT_EQ(b.picture(2, 0), "ON");
        EXPECT_EQ(b.cell(2, 3), "Números");
        EXPECT_EQ(b.cell(3, 3), "Letras");

        b.doubleClick(2, 3);  // the grading column
        EXPECT_EQ(b.cell(2, 3), "Letras");
        EXPECT_EQ(b.picture(2, 0), "ON");
        b.doubleClick(2, 1);  // any other column
        EXPECT_EQ(b.picture(2, 0), "OFF");
        b.doubleClick(0, 0);
        EXPECT_EQ(b.picture(0, 0), "ON");
        // Enter toggles the selected row. Rows 2, 3 and 4 start ticked; the double-clicks cleared
        // 2 and ticked 0, so clearing 0 and 3 leaves row 4 ticked and button 109 enabled. Clearing
        // row 4 empties the selection and disables it.
        b.select(0);
        b.enter();
        EXPECT_EQ(b.picture(0, 0), "OFF");
        b.select(3);
        b.enter();
        EXPECT_TRUE(s.enabled(109));
        b.select(4);
        b.enter();
        EXPECT_FALSE(s.enabled(109));  // nothing ticked
        s.press(110);
    });
    RECARGAMATERIAS(ctx, r, p);
    EXPECT_FALSE(gui::gradientOn());
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    // What was changed stays, though the dialog was left with "Salir".
    EXPECT_TRUE(subjects(p, true).isEmpty());
    EXPECT_EQ(p.subjects[2].grading, "L");
}

TEST_F(Plans, ChoosingAnotherPlanRebuildsTheSubjects) {
    PlanRequest r;
    r.course = kSecondary;
    StudentPlans p = build(r);
    drv.on("SELECCIONAMATERIAS", [&](Screen& s) {
        auto b = s.browse(108);
        b.doubleClick(2, 1);  // untick one; the rebuild ticks it again
        // Picks kM2b, so TALLER (003) replaces MATEMÁTICA (002) in row 1. The rebuild starts the
        // ticks afresh and returns the cursor to the first row.
        s.choose(102, 2);
        ASSERT_EQ(b.rows(), 5);
        EXPECT_EQ(b.cell(1, 1).trimmed(), "TALLER");
        EXPECT_EQ(b.current(), 0);
        EXPECT_EQ(b.picture(2, 0), "ON");
        s.press(109);
    });
    RECARGAMATERIAS(ctx, r, p);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_EQ(p.years.year(2).chosen, 2);
    // Years that offer no plan add no key, hence three entries.
    EXPECT_EQ(p.years.chosenKeys(), (QStringList{kM1, kM2b, kM3}));
    EXPECT_EQ(subjects(p), (QStringList{"001", "003", "004", "005", "006"}));
}

// Level T: subjects can be ticked; there is no grading column, and a subject whose area code
// begins with "C" belongs to the tertiary stage.
TEST_F(Plans, TertiaryDialogTicksWithoutAGradingColumn) {
    db.exec(
        "INSERT INTO c_plan (colegio, codigo, plan, actual) VALUES "
        "('0150', 'T101 10001T', 'Profesorado 1º', 1);\n"
        "INSERT INTO cursos (colegio, codigo, plan, actual) VALUES "
        "('0150', ' 1A M0001T', 'T101 10001T', 1);\n"
        "INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, promexa, areacon) "
        "VALUES ('0150', 'T101 10001T', '001', 1, 'N', 'A', 'C1'), "
        "('0150', 'T101 10001T', '002', 2, 'N', 'P', 'B1')");
    PlanRequest r;
    r.course = " 1A M0001T  ";
    StudentPlans p = build(r);
    ASSERT_EQ(p.subjects.size(), 2u);
    EXPECT_EQ(p.subjects[0].tertiaryStage, 1);
    EXPECT_EQ(p.subjects[1].tertiaryStage, 0);
    EXPECT_EQ(p.subjects[1].promexa, "P");
    drv.on("SELECCIONAMATERIAS", [&](Screen& s) {
        EXPECT_TRUE(s.visible(111));
        EXPECT_FALSE(s.visible(112));
        EXPECT_FALSE(s.enabled(101));  // the course's grade
        auto b = s.browse(108);
        ASSERT_EQ(b.columns(), 3);
        // Column 2 is the last one here and toggles the tick like the others; at level M the
        // grading switch is in column 3.
        b.doubleClick(0, 2);
        EXPECT_EQ(b.picture(0, 0), "OFF");
        EXPECT_TRUE(s.enabled(109));
        b.doubleClick(1, 1);
        EXPECT_FALSE(s.enabled(109));
        s.close();  // Esc
    });
    RECARGAMATERIAS(ctx, r, p);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    // Leaving with Esc keeps the changes too, since the dialog works directly on p.
    EXPECT_FALSE(anyTaken(p.subjects));
}

// Level P: the dialog only shows the list.
TEST_F(Plans, PrimaryDialogOnlyShowsTheList) {
    PlanRequest r;
    r.course = kPrimary;
    StudentPlans p = build(r);
    ASSERT_EQ(subjects(p, true), (QStringList{"002", "003"}));
    drv.on("SELECCIONAMATERIAS", [&](Screen& s) {
        EXPECT_FALSE(s.visible(111));
        EXPECT_FALSE(s.visible(112));
        auto b = s.browse(108);
        ASSERT_EQ(b.columns(), 3);
        EXPECT_EQ(b.header(2), "Gra/Cur");
        // Neither the double-click nor Enter may change a tick at this level. Row 0 is the
        // first-year subject, 001, which the second-grade course leaves unticked.
        b.doubleClick(1, 1);
        b.select(2);
        b.enter();
        EXPECT_EQ(b.picture(1, 0), "ON");
        EXPECT_EQ(b.picture(2, 0), "ON");
        EXPECT_EQ(b.picture(0, 0), "OFF");
        s.press(109);
    });
    RECARGAMATERIAS(ctx, r, p);
    EXPECT_EQ(subjects(p, true), (QStringList{"002", "003"}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// A student who does not attend: nothing ticked, nothing can be ticked, "Aceptar" stays usable.
TEST_F(Plans, AStudentWhoDoesNotAttendOnlySeesThePlans) {
    PlanRequest r;
    r.course = kSecondary;
    r.attending = false;
    StudentPlans p = build(r);
    EXPECT_TRUE(subjects(p, true).isEmpty());
    drv.on("SELECCIONAMATERIAS", [&](Screen& s) {
        // Unlike for an attending student, an empty selection does not disable the button.
        EXPECT_TRUE(s.enabled(109));
        EXPECT_FALSE(s.enabled(119));
        auto b = s.browse(108);
        b.doubleClick(2, 1);
        EXPECT_EQ(b.picture(2, 0), "OFF");
        s.press(109);
    });
    RECARGAMATERIAS(ctx, r, p);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace
