// Opening a grade grid against the private MariaDB server: which records become rows, in which
// order, with which form, and how many statements it takes.
#include "base/text.h"

#include <QDir>
#include "grid_fixture.h"
#include "platform/sql/connection.h"
#include "register/grid.h"
#include "register/grid_layout.h"

namespace {

using reg::GridLoad;
using registertest::GridDb;
using registertest::kCourseI;
using registertest::kCourseM;
using registertest::kCourseP;
using registertest::kCourseT;

// Trims the padding of the names but keeps the letter that a grid by subject puts before them to
// sort by, as in ABENÍTEZ, EVA.
QStringList shownNames(const reg::GridContext& grid) {
    QStringList out;
    for (const auto& r : grid.rows) out << base::trim(r.name());
    return out;
}

// Seven records for one subject, of which four become rows: the removed student, the one who left
// and document 49999999, which has no student row, drop out.
TEST_F(GridDb, BySubjectOrdersGirlsFirstAndLeavesRemovedStudentsOut) {
    // F puts the girls first: they get the sorting letter A and the boys M. Further down M turns
    // this round.
    t.exec(QStringLiteral("UPDATE niveles SET orden = 'F' WHERE codigo = 'M'"));
    subject("0150", "L", "901", "MATEMÁTICA");
    student("0150", "40000001", "ZAPATA, ANA", kCourseM.key, "F");
    student("0150", "40000002", "ABALOS, LUIS", kCourseM.key, "M");
    student("0150", "40000003", "BENÍTEZ, EVA", kCourseM.key, "F");
    student("0150", "40000004", "ACOSTA, RITA", kCourseM.key, "F", "0  ", 1);  // removed
    student("0150", "40000005", "AGUIRRE, JUAN", kCourseM.key, "M", "0 1");    // left
    student("0150", "40000006", "BENÍTEZ, EVA", kCourseM.key, "F");            // same name
    // 40000006 is inserted ahead of 40000003 on purpose. Both are called BENÍTEZ, EVA, and the
    // order of their records has to decide between them.
    for (const char* d :
         {"40000006", "40000001", "40000002", "40000003", "40000004", "40000005", "49999999"})
        grade(kCourseM, d, "L901");
    // A second record for a student who already has an accepted one; it must not add a row.
    grade(kCourseM, "40000001", "L901", "P.LIB.");  // not an accepted condition

    reg::GridContext grid;
    ASSERT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::Opened);
    // Without the letters the order is BENÍTEZ, BENÍTEZ, ZAPATA, ABALOS: alphabetical inside each
    // group, with the boy last although his name sorts first.
    EXPECT_EQ(shownNames(grid),
              QStringList({"ABENÍTEZ, EVA", "ABENÍTEZ, EVA", "AZAPATA, ANA", "MABALOS, LUIS"}));
    // Equal names keep the records' order.
    EXPECT_EQ(grid.rows[0].key(), QStringLiteral("40000006"));
    EXPECT_EQ(grid.rows[1].key(), QStringLiteral("40000003"));
    EXPECT_EQ(grid.rows[2].cursado(), QStringLiteral("0  "));
    EXPECT_EQ(base::trim(grid.subjectName), QStringLiteral("MATEMÁTICA"));
    EXPECT_EQ(base::trim(grid.rows[0].text(reg::medio::SubjectName)), QStringLiteral("MATEMÁTICA"));
    EXPECT_EQ(grid.form, QStringLiteral("T"));

    // Boys first under "M".
    t.exec(QStringLiteral("UPDATE niveles SET orden = 'M' WHERE codigo = 'M'"));
    ASSERT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::Opened);
    // The boy now carries the A, so ABALOS reads AABALOS and leads the list.
    EXPECT_EQ(base::trim(grid.rows.first().name()), QStringLiteral("AABALOS, LUIS"));
}

TEST_F(GridDb, AcceptedConditionsIncludeNullAndBlank) {
    subject("0150", "L", "960", "DIDÁCTICA");
    // The index gives each condition its student, document and posicion, so the names in the
    // result tell which ones were accepted.
    const QStringList conditions = {"REG.", "", "CURSA", "COLOQ.", "NO REG", "P.LIB."};
    for (int i = 0; i < conditions.size(); ++i) {
        const QString d = QStringLiteral("4100000%1").arg(i);
        student("0150", d, QStringLiteral("ALUMNO %1").arg(i), kCourseT.key);
        grade(kCourseT, d, "L960", conditions[i], i);
    }
    // Added apart from the list, because a null text is what grade() turns into SQL NULL, while
    // the empty one above is stored as an empty text.
    student("0150", "41000009", "ALUMNO NULO", kCourseT.key);
    grade(kCourseT, "41000009", "L960", QString(), 9);
    reg::GridContext grid;
    ASSERT_EQ(load(bySubject(kCourseT, "L960"), grid), GridLoad::Opened);
    // Numbers 4 and 5, NO REG and P.LIB., are missing: a condition outside the accepted ones hides
    // the record.
    EXPECT_EQ(shownNames(grid),
              QStringList({"AALUMNO 0", "AALUMNO 1", "AALUMNO 2", "AALUMNO 3", "AALUMNO NULO"}));
}

TEST_F(GridDb, ForcedFormOOnATermCourse) {
    subject("0150", "L", "901", "MATEMÁTICA");
    student("0150", "40000001", "ZAPATA, ANA", kCourseM.key);
    // Fills the column that form O shows first after the name, so its text can be followed from
    // the table to the cell.
    grade(kCourseM, "40000001", "L901", "REG.", 1, "rasgos_1", "'Contenidos de la etapa'");
    // The course keeps its form T; just the request asks for O, and the grid has to report the
    // form asked for.
    auto request = bySubject(kCourseM, "L901");
    request.forcedForm = QStringLiteral("O");
    reg::GridContext grid;
    ASSERT_EQ(load(request, grid), GridLoad::Opened);
    EXPECT_EQ(grid.form, QStringLiteral("O"));
    // Built from the loaded grid and not from the course, so the forced form reaches the layout.
    const auto layout = reg::gradeGridLayout(reg::layoutChoiceOf(grid));
    EXPECT_EQ(layout.columns.at(1).header, QStringLiteral("Contenidos priorizados (1E)"));
    EXPECT_EQ(reg::columnText(layout.columns.at(1), grid.rows[0], grid),
              QStringLiteral("Contenidos de la etapa"));
    // The height of the entry grid; the consultation gives the same level and form rows of 18.
    EXPECT_EQ(layout.rowHeight, 55);
}

TEST_F(GridDb, ByStudentSubjectsAtEachLevel) {
    // Levels I and P show only the teacher's subjects in the course; level M every subject of
    // the student, with grade entry allowed only on the teacher's.
    int code = 900;
    // The code grows by ten per level, giving 911 and 912, then 921 and 922, then 931 and 932. P
    // and M share the prefix L, so equal numbers would clash.
    for (const auto* c : {&kCourseI, &kCourseP, &kCourseM}) {
        const QString decual = c->level == u'I' ? "I" : "L";
        code += 10;
        const QString math = QString::number(code + 1), language = QString::number(code + 2);
        subject("0150", decual, math, QStringLiteral("MATEMÁTICA %1").arg(c->level));
        subject("0150", decual, language, QStringLiteral("LENGUA %1").arg(c->level));
        const QString doc = QStringLiteral("4200000%1").arg(c->level);
        student("0150", doc, "RÍOS, ANA", c->key);
        // Language is given posicion 1 and mathematics 2, against the order in which the subjects
        // were created, so the result shows which of the two orders the rows follow.
        grade(*c, doc, decual + language, "", 1);
        grade(*c, doc, decual + math, "", 2);
        grade(*c, doc, decual + "999", "", 3);  // a subject the school does not have

        reg::GridContext grid;
        SCOPED_TRACE(QString(c->level).toStdString());
        // The teacher has mathematics alone, which separates the rows that are shown from those
        // that may be graded.
        ASSERT_EQ(load(byStudent(*c, doc, {decual + math}), grid), GridLoad::Opened);
        EXPECT_EQ(base::trim(grid.studentName), QStringLiteral("RÍOS, ANA"));
        if (c->level == u'M') {
            // By posicion; the subject the school does not have shows a blank name.
            ASSERT_EQ(shownNames(grid), QStringList({"LENGUA M", "MATEMÁTICA M", ""}));
            EXPECT_EQ(grid.rows[2].subjectKey(), "L999");
            // Language is visible but not the teacher's, so no grade can be entered in it.
            EXPECT_FALSE(grid.mayGrade(grid.rows[0]));
            EXPECT_TRUE(grid.mayGrade(grid.rows[1]));
        } else {
            // Language and the unknown subject 999 are both gone, since neither is among the
            // teacher's subjects.
            ASSERT_EQ(shownNames(grid),
                      QStringList({QStringLiteral("MATEMÁTICA %1").arg(c->level)}));
            EXPECT_TRUE(grid.mayGrade(grid.rows[0]));
        }
    }
}

// A student enrolled twice: by student, the grid opens on the course of the entry chosen and
// reads that enrolment's row, whichever row came first; when every record's subject is missing
// from materias the grades are shown all the same.
TEST_F(GridDb, ByStudentOpensTheEnrolmentChosen) {
    // Same division, shift and modality, one grade lower, so the two enrolments differ in course
    // key and plan.
    const registertest::GridCourse older{u'M', QStringLiteral(" 2A M0101M  "),
                                         QStringLiteral("PM01 20101M    ")};
    course(older, "T");
    // Inserted first, with the state of a student who left. A load that took the first row for the
    // document would show the name with (2025).
    student("0150", "42000001", "RÍOS, ANA (2025)", older.key, "F", "0 1");
    student("0150", "42000001", "RÍOS, ANA", kCourseM.key);
    grade(older, "42000001", "L901", "REG.", 1, QString(), QString(), 2025);
    grade(kCourseM, "42000001", "L902");
    grade(kCourseM, "42000001", "L903");
    reg::GridContext grid;
    // No teacher subjects are passed; at level M the rows are shown all the same.
    ASSERT_EQ(load(byStudent(kCourseM, "42000001", {}), grid), GridLoad::Opened);
    EXPECT_EQ(grid.courseKey, kCourseM.key);
    EXPECT_EQ(base::trim(grid.studentName), QStringLiteral("RÍOS, ANA"));
    ASSERT_EQ(grid.rows.size(), 2) << "no subject of the school: both shown";
    EXPECT_EQ(grid.rows[0].subjectKey(), "L902");
    // planKey is the plan part of the record's curso, without division and shift.
    EXPECT_EQ(grid.rows[0].planKey(), kCourseM.plan);
}

// The teacher's subjects of a grid come from the posts at the grid's school: the same course
// key at another school gives no right to grade.
TEST_F(GridDb, TheTeachersSubjectsComeFromTheGridsSchool) {
    subject("0150", "L", "901", "MATEMÁTICA");
    subject("0150", "L", "902", "LENGUA");
    student("0150", "42000002", "PAZ, EMA", kCourseM.key);
    grade(kCourseM, "42000002", "L901", "REG.", 1);
    grade(kCourseM, "42000002", "L902", "REG.", 2);
    reg::SelectionRow entry;
    entry.school = "0150";
    entry.level = u'M';
    entry.document = "42000002";
    entry.courseKey = kCourseM.key;
    // Two posts with the same course key and different subjects, one at the grid's school and one
    // at 0087.
    reg::TeacherAssignment here, there;
    here.school = "0150";
    here.courseSubject = kCourseM.key + "L901";
    there.school = "0087";
    there.courseSubject = kCourseM.key + "L902";
    // Goes through gridRequest() and not the fixture's byStudent(), because choosing the posts by
    // school happens there. The 0 picks the single entry, and the empty text forces no form.
    const reg::GridRequest r =
        reg::gridRequest({entry}, 0, reg::Grouping::ByStudent, {here, there}, QString());
    reg::GridContext grid;
    ASSERT_EQ(load(r, grid), GridLoad::Opened);
    ASSERT_EQ(grid.rows.size(), 2);
    // Both rows are shown, as at level M, so the difference lies in the right to grade alone.
    EXPECT_TRUE(grid.mayGrade(grid.rows[0]));
    EXPECT_FALSE(grid.mayGrade(grid.rows[1])) << "a post at another school";
}

TEST_F(GridDb, NotarealAndFormBTenths) {
    // The flag has to be set before the load, as it decides the header checked below at index 6.
    t.exec(QStringLiteral("UPDATE niveles SET notareal = 1 WHERE codigo = 'M'"));
    subject("0150", "L", "901", "MATEMÁTICA");
    student("0150", "40000001", "ZAPATA, ANA", kCourseM.key);
    // The marks are stored as whole tenths: 65 stands for 6.5 and 100 for 10.0.
    grade(kCourseM, "40000001", "L901", "REG.", 1, "e1_1, e1_2", "65, 100");
    reg::GridContext grid;
    ASSERT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::Opened);
    auto layout = reg::gradeGridLayout(reg::layoutChoiceOf(grid));
    EXPECT_EQ(layout.columns.at(6).header, QStringLiteral("IN"));

    setCourseForm(kCourseM, "B");
    ASSERT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::Opened);
    // The form changed with the second load, so the layout must be built again; the earlier one
    // still has the columns of form T.
    layout = reg::gradeGridLayout(reg::layoutChoiceOf(grid));
    // e1_1 falls in column 2 and e1_2 in column 4. The value of 100 checks that two digits before
    // the point survive.
    EXPECT_EQ(reg::columnText(layout.columns.at(2), grid.rows[0], grid), QStringLiteral("6.5"));
    EXPECT_EQ(reg::columnText(layout.columns.at(4), grid.rows[0], grid), QStringLiteral("10.0"))
        << grid.rows[0].text(4).toStdString();
}

// Tells apart two results: NoRows when the school is set up but no record qualifies, and
// NoParameters when the school has no row in parametros.
TEST_F(GridDb, NothingToShow) {
    reg::GridContext grid;
    subject("0150", "L", "901", "MATEMÁTICA");
    EXPECT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::NoRows);
    grade(kCourseM, "40000001", "L901");  // its student is not on the roll
    EXPECT_EQ(load(bySubject(kCourseM, "L901"), grid), GridLoad::NoRows);
    auto other = bySubject(kCourseM, "L901");
    other.school = QStringLiteral("0999");
    EXPECT_EQ(load(other, grid), GridLoad::NoParameters);
}

// The statements to open a grid do not grow with the rows: a 45-student course by subject
// and a 12-subject student by student, at every level, against a one-row grid.
TEST_F(GridDb, StatementsDoNotGrowWithRows) {
    t.exec(
        QStringLiteral("INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, acumula) "
                       "VALUES ('0150', '001', 'AUSENTE', 1, 0)"));
    for (const auto* c : {&kCourseI, &kCourseP, &kCourseM, &kCourseT}) {
        const QString decual = c->level == u'I' ? "I" : "L";
        QStringList subjects;
        // Subjects 801 to 812. The 45 students below have a record in 801.
        for (int s = 1; s <= 12; ++s) {
            subject("0150", decual, QStringLiteral("%1").arg(800 + s),
                    QStringLiteral("MATERIA %1").arg(s));
            subjects << decual + QString::number(800 + s);
        }
        QStringList students;
        for (int i = 1; i <= 45; ++i) {
            // The level letter keeps the documents of the four levels apart: 5M000001 is the first
            // student of level M.
            const QString doc = QStringLiteral("5%1%2").arg(c->level).arg(i, 6, 10, QChar(u'0'));
            student("0150", doc, QStringLiteral("ALUMNO %1").arg(i), c->key, i % 2 ? "F" : "M");
            grade(*c, doc, subjects[0], "", i);
            students << doc;
        }
        // Adds the eleven subjects left to the first student, who has 801 from the loop above and
        // so ends with twelve.
        for (int s = 1; s < 12; ++s) grade(*c, students[0], subjects[s], "", s + 1);
        t.exec(QStringLiteral("INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, "
                              "cantidad, justifica, tipofalta) VALUES ('0150', '%1', "
                              "'2026-04-10', '001', 1, 0, 1)")
                   .arg(students[1]));
        // A second subject with a single record to compare with.
        grade(*c, students[1], subjects[1], "", 1);
    }
    sql::Connection& conn = *db::server();
    // The statements, and the round trips that carry them.
    const auto count = [&](const reg::GridRequest& r, int rows) {
        // Loads into a fresh grid and counts that load alone. EXPECT is used because ASSERT needs
        // a function that returns nothing, and this lambda returns the count.
        reg::GridContext grid;
        conn.resetRoundTrips();
        EXPECT_EQ(reg::loadGrid(conn, r, QDate(2026, 5, 13), grid), GridLoad::Opened);
        EXPECT_EQ(grid.rows.size(), rows);
        EXPECT_EQ(conn.roundTrips(), 2u)
            << "one batch of what the request decides, one of the rest";
        return conn.statementsSent();
    };
    for (const QString form : {"T", "E"}) {
        // Changes the level M course only; the other three levels are loaded twice under the same
        // conditions.
        setCourseForm(kCourseM, form);
        for (const auto* c : {&kCourseI, &kCourseP, &kCourseM, &kCourseT}) {
            SCOPED_TRACE((QString(c->level) + form).toStdString());
            const QString decual = c->level == u'I' ? "I" : "L";
            const QString first = decual + "801", second = decual + "802";
            const QString doc = QStringLiteral("5%1%2").arg(c->level).arg(1, 6, 10, QChar(u'0'));
            const QString doc2 = QStringLiteral("5%1%2").arg(c->level).arg(2, 6, 10, QChar(u'0'));
            QStringList all;
            for (int s = 1; s <= 12; ++s) all << decual + QString::number(800 + s);
            const auto big = count(bySubject(*c, first), 45);
            // Two rows: 802 has the record of the first student and the one added for the second.
            const auto small = count(bySubject(*c, second), 2);
            EXPECT_EQ(big, small);
            // Form E of level M reads the absences as well, which takes two more statements, 11 in
            // place of 9.
            const bool absences = c->level == u'M' && form == "E";
            EXPECT_EQ(big, absences ? 11u : 9u);
            const auto twelve = count(byStudent(*c, doc, all), 12);
            // The second student has records in 801 and 802, and all twelve subjects are passed as
            // the teacher's in both loads, so just the number of rows differs.
            const auto two = count(byStudent(*c, doc2, all), 2);
            EXPECT_EQ(twelve, two);
            EXPECT_EQ(twelve, absences ? 11u : 9u);
        }
    }
}

}  // namespace

namespace {

// Every secondary form of the demo school opens with rows.
class GridDemoData : public registertest::RegisterDb {};

// Relies on the demo data alone: the fixture is RegisterDb and not GridDb, so no course or level
// of the other tests is present.
TEST_F(GridDemoData, EveryFormHasRows) {
    t.loadDemo();
    // Rows depend on the demo records, columns on the form. The first two cases open the same
    // course with its own form and with O forced. Form B has 11 columns here against 7 in the
    // consultation, and form A 25 against 24.
    const struct {
        const char* school;
        const char* course;
        const char* form;
        int rows;
        int columns;
    } cases[] = {
        {"0150", " 3A M0101M  ", "T", 4, 36}, {"0150", " 3A M0101M  ", "O", 4, 19},
        {"0150", " 2B T0101M  ", "E", 3, 25}, {"0150", " 4A M0101M  ", "B", 2, 11},
        {"0150", " 5A M0101M  ", "R", 2, 31}, {"0150", " 6A M0101M  ", "D", 2, 23},
        {"0150", " 4C N0102M  ", "A", 2, 25}, {"0150", " 1D N0103M  ", "U", 2, 15},
        {"0087", " 1A M0201M  ", "C", 3, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        reg::GridRequest r;
        r.school = c.school;
        r.level = u'M';
        r.courseKey = c.course;
        // Course 2B has its demo records under L902, the others under L901.
        r.subjectKey = QString(c.course) == " 2B T0101M  " ? "L902" : "L901";
        // O is the one form in the table that has to be forced; the others come from the course
        // itself, which the check of grid.form confirms.
        if (QString(c.form) == "O") r.forcedForm = "O";
        reg::GridContext grid;
        // A date in December, unlike the May day that the fixture's load() uses.
        ASSERT_EQ(reg::loadGrid(*db::server(), r, QDate(2026, 12, 17), grid), GridLoad::Opened);
        EXPECT_EQ(grid.form, QString(c.form));
        EXPECT_EQ(grid.rows.size(), c.rows);
        EXPECT_EQ(reg::gradeGridLayout(reg::layoutChoiceOf(grid)).columns.size(), c.columns);
    }
    // Herrera by student: his mathematics, the letter row, the area and the modules.
    reg::GridRequest r;
    r.school = "0150";
    r.level = u'M';
    r.studentDocument = "51300001";
    r.courseKey = " 3A M0101M  ";
    r.grouping = reg::Grouping::ByStudent;
    // Posts are course key and subject key run together, with the two trailing blanks of the key
    // kept.
    r.teacherPosts << " 3A M0101M  L901"
                   << " 3A M0101M  L950";
    reg::GridContext grid;
    ASSERT_EQ(reg::loadGrid(*db::server(), r, QDate(2026, 12, 17), grid), GridLoad::Opened);
    // ASSERT, because the checks below index rows up to 5.
    ASSERT_EQ(grid.rows.size(), 8);
    EXPECT_TRUE(grid.rows[1].isLetterRow());
    // The area head averages its members and its own marks; the module parent its modules.
    EXPECT_NE(grid.rows[2].text(reg::medio::Definitive), QStringLiteral("--.--"));
    // The text is padded to five characters, hence the leading blank; a row without a figure reads
    // --.-- at the same width.
    EXPECT_EQ(grid.rows[5].text(reg::medio::Definitive), QStringLiteral(" 7.50"));
    EXPECT_FALSE(grid.mayGrade(grid.rows[2]));
}

}  // namespace
