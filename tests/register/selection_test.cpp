// The work selector's rules: the course text, the teacher's posts from both assignment tables,
// the groupings, the selectable lines by subject and by student, the list rows, the name search
// and the closing dates. Posts, students and dates are read from the private MariaDB server.
#include "register/selection.h"
#include "register/selection_queries.h"
#include "register/selector.h"

#include "base/text.h"

#include "register_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace reg;
using registertest::kTeacher;
using registertest::RegisterDb;

// Course keys have 12 characters: grade (2, right-aligned), division (2), shift (1), modality (4),
// level letter (1) and two blanks. " 1A M0001P  " is grade 1, division A, shift M, modality 0001,
// level P. The blanks count, because the tests join these keys to subject keys by plain
// concatenation.
const QString kP1 = QStringLiteral(" 1A M0001P  ");
const QString kM3 = QStringLiteral(" 3A M0101M  ");
const QString kM4 = QStringLiteral(" 4B T0101M  ");
const QString kI5 = QStringLiteral(" 5A M0002I  ");
const QString kT1 = QStringLiteral(" 1A N0301T  ");

// The display text adds the ordinal sign and separating blanks but drops the level letter, so it
// is as wide as the key without having the same positions. Code that needs the level must take it
// from the key.
TEST(CourseText, PutsTheKeyInItsDisplayPositions) {
    EXPECT_EQ(courseText(kM3), QStringLiteral(" 3ºA  M 0101"));
    EXPECT_EQ(courseText(kM3).size(), kCourseTextWidth);
    // Two-digit grade and two-letter division fill their fields completely, which shows that the
    // four readers cut at the right positions with no blank to hide an error.
    const QString text = courseText(QStringLiteral("12BCT0301T  "));
    EXPECT_EQ(gradeOfCourseText(text), "12");
    EXPECT_EQ(divisionOfCourseText(text), "BC");
    EXPECT_EQ(shiftOfCourseText(text), "T");
    EXPECT_EQ(modalityOfCourseText(text), "0301");
    // A key cut short after the grade still gives a full-width text, blank where characters are
    // missing.
    EXPECT_EQ(courseText(QStringLiteral(" 1")), QStringLiteral(" 1º         "));
}

TEST(Groupings, FollowModeAndLevel) {
    struct Case {
        Mode mode;
        QChar level;
        Grouping grouping;
        bool radio, forms, kind;
    };
    const Case cases[] = {
        {Mode::Grades, u'I', Grouping::ByStudent, true, false, false},
        {Mode::Grades, u'P', Grouping::ByStudent, true, false, false},
        {Mode::Grades, u'M', Grouping::BySubject, true, true, false},
        {Mode::Grades, u'T', Grouping::BySubject, false, false, false},
        {Mode::Attendance, u'P', Grouping::ByStudent, false, false, true},
        {Mode::Attendance, u'M', Grouping::ByStudent, false, false, false},
        {Mode::Attendance, u'T', Grouping::ByStudent, false, false, true},
        {Mode::Planning, u'P', Grouping::BySubject, false, false, false},
        {Mode::Programmes, u'M', Grouping::BySubject, false, false, false},
    };
    for (const Case& c : cases) {
        // All cases run through the same four expectations, so the trace is what tells which mode
        // and level failed.
        SCOPED_TRACE(
            QStringLiteral("mode %1 level %2").arg(int(c.mode)).arg(c.level).toStdString());
        EXPECT_EQ(defaultGrouping(c.mode, c.level), c.grouping);
        EXPECT_EQ(groupingEnabled(c.mode, c.level), c.radio);
        EXPECT_EQ(gradingFormControlsShown(c.mode, c.level), c.forms);
        EXPECT_EQ(registerKindShown(c.mode, c.level), c.kind);
    }
    // The mode outweighs the grouping: planning does not list students even when ByStudent is
    // passed.
    EXPECT_FALSE(listsStudents(Mode::Planning, Grouping::ByStudent));
}

// Sorting leaves the rows where they are and gives list entries that carry the row's index. A
// search answers with a row index, and listRowOf turns that into the position on screen; mixing up
// the two numbers would select the wrong person.
TEST(ListRows, SortStablyBySchoolAndCourseAndSearchReachesTheRightRow) {
    SelectionRows rows(4);
    const auto set = [&](int i, QString name, QString shortName, QString course, QString doc) {
        rows[i].name = name;
        rows[i].schoolShortName = shortName;
        rows[i].courseText = courseText(course);
        rows[i].document = doc;
    };
    set(0, "ZAPATA, ANA", "Zeta   ", kP1, "40000001");
    set(1, "ALVAREZ, JUAN", "Zeta   ", kP1, "40000002");
    set(2, "CORREA, LUIS", "Alfa   ", kP1, "40000003");
    set(3, "CASTRO, EVA", "Alfa   ", kP1, "40000004");
    const SelectionList list = listRows(Mode::Grades, rows);
    ASSERT_EQ(list.size(), 4u);
    QList<int> order;
    for (const auto& l : list) order << l.index;
    // Entries 2 and 3 share the "Alfa" key, and 0 and 1 the "Zeta" key. CORREA stays before CASTRO
    // and ZAPATA before ALVAREZ, so names take no part in the sort.
    EXPECT_EQ(order, QList<int>({2, 3, 0, 1}));  // same key keeps the entries' order
    EXPECT_EQ(list[0].schoolShortName, "Alfa");
    EXPECT_EQ(list[0].column4, "40000003");
    // The school name is trimmed before it joins the key, so "Alfa   " sorts as "Alfa" followed
    // directly by the course text.
    EXPECT_EQ(list[0].sortKey, "Alfa" + courseText(kP1));

    // Scanned from the last entry: "c" finds CASTRO (entry 3), shown in list row 1.
    EXPECT_EQ(findByName(rows, u" c "), 3);
    EXPECT_EQ(listRowOf(list, 3), 1);
    EXPECT_EQ(findByName(rows, u"zap"), 0);
    EXPECT_EQ(listRowOf(list, 0), 2);
    EXPECT_EQ(findByName(rows, u"X"), -1);
    // Blank input is trimmed to nothing and counts as no match, instead of matching whichever
    // entry is scanned first.
    EXPECT_EQ(findByName(rows, u"   "), -1);
}

// startLayout makes a layout from nothing, while relayout changes one already in use when the
// level or grouping changes. The same object is passed through several changes to show that
// headers, widths and the hidden fourth column follow each one.
TEST(ListLayouts, StartAndRebuild) {
    ListLayout m = startLayout(Mode::Grades, u'M', Grouping::BySubject);
    EXPECT_EQ(m.headers[0], "Asignatura");
    EXPECT_EQ(m.headers[1], "Curso");
    EXPECT_EQ(m.widths, (std::array<int, 4>{320, 180, 320, 10}));
    // The hidden flag and not the width decides whether the fourth column is seen: it keeps a
    // width of 10 here, and gets 120 when the students' documents appear.
    EXPECT_TRUE(m.fourthHidden);
    relayout(m, Mode::Grades, u'M', Grouping::ByStudent);
    EXPECT_EQ(m.headers[0], "Apellido y Nombre del Alumno");
    EXPECT_EQ(m.headers[3], "Nº Documento");
    EXPECT_EQ(m.widths[0], 220);
    EXPECT_EQ(m.widths[3], 120);
    EXPECT_FALSE(m.fourthHidden);
    relayout(m, Mode::Grades, u'I', Grouping::BySubject);
    EXPECT_EQ(m.headers[0], "Aprendizaje");
    EXPECT_EQ(m.widths[0], 415);
    EXPECT_EQ(m.rowHeight, 38);
    EXPECT_TRUE(m.fourthHidden);

    ListLayout p = startLayout(Mode::Attendance, u'P', Grouping::ByStudent);
    EXPECT_EQ(p.headers[0], "Apellido y Nombre del Alumno");
    EXPECT_EQ(p.headers[1], "Sala/Grado");
    EXPECT_EQ(p.widths, (std::array<int, 4>{250, 120, 250, 120}));
    EXPECT_EQ(p.othersAlign, ColumnAlign::Center);

    ListLayout f = startLayout(Mode::Programmes, u'I', Grouping::BySubject);
    EXPECT_EQ(f.headers[0], "Aprendizaje");
    EXPECT_EQ(f.headers[3], "Archivo de Programa");
    EXPECT_EQ(f.widths, (std::array<int, 4>{220, 70, 230, 200}));
    EXPECT_EQ(f.othersAlign, ColumnAlign::Left);
    relayout(f, Mode::Programmes, u'P', Grouping::BySubject);
    EXPECT_FALSE(f.fourthHidden);  // the file column stays in the planning lists
    EXPECT_EQ(startLayout(Mode::Planning, u'M', Grouping::BySubject).headers[3],
              "Archivo de Planificación");
}

// ---------------------------------------------------------------- posts from the database

class Posts : public RegisterDb {
  protected:
    // School 0150 has the full set of subjects; the others have only 901, which is enough to
    // compare schools on the same subject. Code 903 is left out on purpose for the test of a
    // missing subject.
    void SetUp() override {
        RegisterDb::SetUp();
        subject("0150", "L", "901", "MATEMÁTICA");
        subject("0150", "L", "902", "LENGUA");
        subject("0150", "L", "950", "EDUCACIÓN FÍSICA");
        // The server reads each doubled backslash in the literal as one, so the column holds the
        // visible characters \r\n and not a real line break. Having a long name also lets the
        // tests see that it replaces JUEGO.
        subject("0150", "I", "101", "JUEGO", R"(Exploración del\\r\\nambiente)");
        subject("0087", "L", "901", "MATEMÁTICA");
        subject("0085", "L", "901", "MATEMÁTICA");
        subject("0091", "L", "901", "MATEMÁTICA");
        subject("0093", "L", "901", "MATEMÁTICA");
    }
    // Flattens each post to "school|course|subject|name|level", so one list comparison checks
    // content and order together. The course text is not trimmed because its blanks are part of
    // the display format.
    static QStringList lines(const TeacherAssignmentList& posts) {
        QStringList out;
        for (const auto& p : posts)
            out << QStringList{base::trim(p.school), p.courseText, p.subjectKey,
                               base::trim(p.subjectName), QString(p.level)}
                       .join(u'|');
        return out;
    }
    // A failed query turns into empty TeacherPosts, so it shows up as missing lines. The year 2026
    // selects the planning rows.
    TeacherPosts read(Mode mode) {
        return teacherPosts(*db::server(), mode, kTeacher, 2026).value_or(TeacherPosts());
    }
};

// Covers the merge of cargosnd and cargos. The three assignments come first and the posts after
// them, each part running by course here. A post that repeats an assignment's course and subject
// is left out, but duplicates within cargos both stay, so six lines remain.
TEST_F(Posts, BothTablesGiveOneLinePerPostInTheirOrders) {
    assignment("0150", kM3, "901");
    assignment("0150", kP1, "902");
    // The line survives with an empty name. Its level T comes from the course key, as there is no
    // subject row to take it from.
    assignment("0150", kT1, "903");     // a subject missing from materias
    position("0150", "L901001" + kM3);  // the same post as the first assignment
    position("0150", "L902001" + kM3);
    position("0150", "L902001" + kM3);  // two identical posts: two lines
    // A zero date counts as not ended, just like NULL, so this post is listed.
    position("0150", "L950001 2A M0101M  ", "'0000-00-00'");
    position("0150", "L901001 9A M0101M  ", "'2025-12-01'");  // ended
    position("0150", "X901001 8A M0101M  ");                  // not a teaching post
    assignment("0150", kM3, "901", "99999999");               // another teacher

    const TeacherPosts got = read(Mode::Grades);
    EXPECT_EQ(lines(got.posts),
              QStringList({"0150| 1ºA  M 0001|L902|LENGUA|P", "0150| 1ºA  N 0301|L903||T",
                           "0150| 3ºA  M 0101|L901|MATEMÁTICA|M",
                           "0150| 2ºA  M 0101|L950|EDUCACIÓN FÍSICA|M",
                           "0150| 3ºA  M 0101|L902|LENGUA|M", "0150| 3ºA  M 0101|L902|LENGUA|M"}));
    QString letters;
    for (const auto& l : got.levels) letters += l.letter;
    // Levels appear in the order in which the posts first show them: P and T from the first two
    // assignments, then M once.
    EXPECT_EQ(letters, "PTM");
    EXPECT_EQ(got.levels[0].name, "NIVEL PRIMARIO");
    EXPECT_TRUE(got.levels[0].flag);
    EXPECT_EQ(got.posts[0].courseSubject, kP1 + "L902");
    // Without a planning row the file name is 80 blanks and not an empty string, and the id is 0,
    // so a test for emptiness must trim first.
    EXPECT_EQ(got.posts[0].fileName, QString(80, u' '));
    EXPECT_EQ(got.posts[0].planningId, 0);
}

// In attendance mode a level M post passes if its subject is physical education or its school is
// 0085, 0087 or 0091. Posts of other levels are not held to this: LENGUA at level P is taken.
TEST_F(Posts, AttendanceTakesSecondaryPostsOnlyForPhysicalEducationOrThreeSchools) {
    struct Case {
        QString school, subject;
        bool taken;
    };
    const Case cases[] = {
        {"0150", "950", true},   // EDUCACIÓN FÍSICA
        {"0150", "901", false},  // MATEMÁTICA
        {"0085", "901", true},  {"0087", "901", true},
        {"0091", "901", true},  {"0093", "901", false},
    };
    for (const Case& c : cases) position(c.school, "L" + c.subject + "001" + kM3);
    assignment("0150", kP1, "902");
    assignment("0150", kM4, "901");  // refused, yet its school and level get a notice pair

    const TeacherPosts got = read(Mode::Attendance);
    QStringList want{"0150| 1ºA  M 0001|L902|LENGUA|P"};
    for (const Case& c : cases)
        if (c.taken)
            want << QStringLiteral("%1| 3ºA  M 0101|L%2|%3|M")
                        .arg(c.school, c.subject,
                             c.subject == "950" ? "EDUCACIÓN FÍSICA" : "MATEMÁTICA");
    // Only the first line has a known place, since assignments precede posts. The rest are sorted
    // on both sides, so the test does not depend on the order among schools.
    std::sort(want.begin() + 1, want.end());
    QStringList lines = Posts::lines(got.posts);
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, want);
    QStringList pairs;
    for (const auto& p : got.noticePairs) pairs << p.school + p.level;
    // Notice pairs are gathered from refused posts too: 0093M is here although its only post was
    // turned down. Each school and level appears once, however many posts share it.
    EXPECT_EQ(pairs, QStringList({"0150P", "0150M", "0085M", "0087M", "0091M", "0093M"}));

    // The same posts in mode 1 are all taken.
    EXPECT_EQ(read(Mode::Grades).posts.size(), 8u);
}

// A planning row must agree in year and school as well as in course and subject; the 2025 row and
// the one from 0087 are there to be passed over. The stored course lacks the two trailing blanks
// of kM3 and still matches.
TEST_F(Posts, PlanningRowOfTheYearGivesIdAndFileByMode) {
    assignment("0150", kM3, "901");
    assignment("0150", kM3, "902");
    t.exec(
        "INSERT INTO planificaciones (colegio, codigo, c_lectivo, curso, materia, nom_archivo, "
        "nom_programa) VALUES "
        "('0150', '20111222', 2025, ' 3A M0101M', 'L901', 'viejo.pdf', 'viejo.doc'),"
        // The same course and subject at another school: that school's post's row, not this.
        "('0087', '20111222', 2026, ' 3A M0101M', 'L901', 'otra.pdf', 'otra.doc'),"
        "('0150', '20111222', 2026, ' 3A M0101M', 'L901', 'plan.pdf', 'programa.doc')");
    // The server gives out the row id, so the test reads it back instead of assuming a number.
    const qint64 id = t.scalar(
                           "SELECT sql_rowid FROM planificaciones WHERE c_lectivo = 2026 "
                           "AND colegio = '0150'")
                          .toLongLong();
    // Ordered by subject name: LENGUA (no planning row) before MATEMÁTICA.
    const TeacherPosts planning = read(Mode::Planning);
    ASSERT_EQ(planning.posts.size(), 2u);
    EXPECT_EQ(planning.posts[0].planningId, 0);
    EXPECT_EQ(planning.posts[0].fileName, QString(80, u' '));
    EXPECT_EQ(planning.posts[1].subjectKey, "L901");
    EXPECT_EQ(planning.posts[1].planningId, id);
    EXPECT_EQ(base::trim(planning.posts[1].fileName), "plan.pdf");
    EXPECT_EQ(planning.posts[1].fileName.size(), 80);
    // The mode chooses the file column: planning gives nom_archivo, while grades mode gives
    // nom_programa from the same row.
    EXPECT_EQ(base::trim(read(Mode::Grades).posts[1].fileName), "programa.doc");

    // Subject rows need a niveles row for their school and level; without this one the list below
    // would be empty.
    level("0150", "M", "Normal");
    const SelectionRows rows =
        subjectRows(Mode::Planning, u'M', planning.posts, *levelRowsOf(*db::server(), u'M'));
    const SelectionList list = listRows(Mode::Planning, rows);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(base::trim(list[1].column4), "plan.pdf");
    EXPECT_EQ(list[1].courseKey, kM3);
    EXPECT_EQ(list[1].subjectKey, "L901");
    // The same rows give a different fourth column by mode: the file name in planning, the
    // planning id as text in grades.
    EXPECT_EQ(listRows(Mode::Grades, rows)[1].column4, QString::number(id));
}

TEST_F(Posts, SubjectLinesReplaceTheStoredLineBreakAndNeedTheLevelRow) {
    assignment("0150", kI5, "101");
    assignment("0087", " 5B M0002I  ", "101");  // no niveles row of 0087 at level I
    level("0150", "I", "Normal (Inicial)  ");
    const TeacherPosts posts = read(Mode::Grades);
    // Both posts are read, and the one without a level row is dropped only later by subjectRows.
    // The subject 101 is not in materias for 0087, so the long name seen at index 1 belongs to
    // 0150.
    ASSERT_EQ(posts.posts.size(), 2u);
    EXPECT_EQ(posts.posts[1].subjectName, R"(Exploración del\r\nambiente)");
    const SelectionRows rows =
        subjectRows(Mode::Grades, u'I', posts.posts, *levelRowsOf(*db::server(), u'I'));
    ASSERT_EQ(rows.size(), 1u);
    // The stored characters \r\n become a single blank in the row, while the post itself keeps
    // them unchanged.
    EXPECT_EQ(rows[0].name, "Exploración del ambiente");
    // This joins the display text to the subject key, unlike a post's courseSubject, which starts
    // with the raw course key.
    EXPECT_EQ(rows[0].courseSubjectText, courseText(kI5) + "I101");
    EXPECT_EQ(rows[0].school, "0150");
    EXPECT_TRUE(rows[0].levelFlag);
    EXPECT_EQ(base::trim(rows[0].schoolShortName), "Normal (Inicial)");
}

// Three pairs come out of four posts, as 0150 at level P occurs twice. The empty message of 0150
// at M then gives no notice, which leaves two, in the order of the pairs and with text and short
// name trimmed.
TEST_F(Posts, SchoolNoticesOncePerSchoolAndLevelInOrder) {
    assignment("0150", kP1, "902");
    assignment("0150", " 2A M0001P  ", "901");
    assignment("0150", kM3, "901");
    position("0087", "L901001" + kM3);
    level("0150", "P", "Normal (Primaria)", "A", "  Reunión de padres el viernes.  ");
    level("0150", "M", "Normal (Secundaria)", "A", "");
    level("0087", "M", " Alberdi ", "A", "Cierre de notas el 10.");
    const TeacherPosts posts = read(Mode::Grades);
    const auto notices =
        schoolNotices(posts.noticePairs, *levelRows(*db::server(), posts.noticePairs));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].title, "Del Establecimiento: Normal (Primaria)");
    EXPECT_EQ(notices[0].text, "Reunión de padres el viernes.");
    EXPECT_EQ(notices[1].title, "Del Establecimiento: Alberdi");
}

// ---------------------------------------------------------------- by student, CARNIVCUE

class Students : public Posts {
  protected:
    // Prepares the state that CARNIVCUE works on. The levels must be in place before level() is
    // asked, because the default grouping depends on the current level.
    Selector selector(Mode mode) {
        Selector s;
        s.mode = mode;
        s.teacher = kTeacher;
        TeacherPosts p = read(mode);
        s.posts = p.posts;
        s.levels = p.levels;
        s.grouping = defaultGrouping(mode, s.level());
        return s;
    }
    static QStringList names(const SelectionRows& rows) {
        QStringList out;
        for (const auto& r : rows) out << base::trim(r.name);
        return out;
    }
};

// Each school's `orden` sets how its students are sorted: F puts girls first, M boys first, and A
// goes by name alone. School and course come before that, so ZAPATA in 2A stays last in all three
// cases.
TEST_F(Students, OrderFollowsEachSchoolsLevelOrder) {
    struct Case {
        QString order;
        QStringList names;
    };
    const Case cases[] = {
        {"F", {"BAEZ, ANA", "DIAZ, EVA", "ARCE, LUIS", "CANO, JUAN", "ZAPATA, MIA"}},
        {"M", {"ARCE, LUIS", "CANO, JUAN", "BAEZ, ANA", "DIAZ, EVA", "ZAPATA, MIA"}},
        {"A", {"ARCE, LUIS", "BAEZ, ANA", "CANO, JUAN", "DIAZ, EVA", "ZAPATA, MIA"}},
    };
    // The codes ascend in the same order as the cases, which lets the result be cut into one block
    // per school.
    const QString schools[] = {"0085", "0087", "0091"};
    for (int i = 0; i < 3; ++i) {
        const QString& school = schools[i];
        level(school, "P", "Escuela " + cases[i].order, cases[i].order);
        assignment(school, kP1, "901");
        // The suffix makes each document unique across schools, so a row mixed in from another
        // school would be noticed.
        const QString d = QString::number(i + 1);
        student(school, "1000000" + d, "CANO, JUAN", kP1, "M");
        student(school, "2000000" + d, "DIAZ, EVA", kP1, "F");
        student(school, "3000000" + d, "ARCE, LUIS", kP1, "M");
        student(school, "4000000" + d, "BAEZ, ANA", kP1, "F");
        student(school, "5000000" + d, "ZAPATA, MIA", " 2A M0001P  ", "F");  // a later course
        // Gives the teacher course 2A, without which ZAPATA would not be listed. No such post
        // exists for 3A, and that is why ABAD, LUZ is absent.
        position(school, "L902001 2A M0001P  ");
        // Not listed: left this year, not enrolled this year, removed, another course.
        student(school, "6000000" + d, "ABAD, LEA", kP1, "F", "0 1");
        student(school, "7000000" + d, "ABAD, LIA", kP1, "F", "2  ");
        student(school, "8000000" + d, "ABAD, LOLA", kP1, "F", "0  ", 1);
        student(school, "9000000" + d, "ABAD, LUZ", " 3A M0001P  ", "F");
    }
    Selector s = selector(Mode::Grades);
    ASSERT_EQ(s.level(), u'P');
    EXPECT_EQ(s.grouping, Grouping::ByStudent);
    CARNIVCUE(*db::server(), s, CallKind::First);
    ASSERT_EQ(s.rows.size(), 15u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].order.toStdString());
        // Each school contributes five rows, so block i starts at 5 * i: rows 0 to 4, 5 to 9 and
        // 10 to 14.
        const SelectionRows part(s.rows.begin() + 5 * i, s.rows.begin() + 5 * i + 5);
        EXPECT_EQ(names(part), cases[i].names);
        EXPECT_EQ(base::trim(part[0].school), schools[i]);
    }
    const SelectionRow& first = s.rows[0];
    EXPECT_EQ(first.document, "40000001");
    EXPECT_EQ(first.courseText, courseText(kP1));
    EXPECT_EQ(first.courseKey, kP1);
    // A student row stands for a person in a course, so its subject fields are empty and levelFlag
    // is false, where subject rows have it true.
    EXPECT_EQ(first.subjectKey, "");
    EXPECT_EQ(first.courseSubjectText, "");
    EXPECT_FALSE(first.levelFlag);
    EXPECT_EQ(first.level, u'P');
    EXPECT_TRUE(s.list.empty());  // the first build leaves the list to the dialog
}

// Follows one Selector through a chain of changes. The caller sets levelIndex or grouping first
// and then calls CARNIVCUE with the kind of change; the steps depend on the state left by the one
// before.
TEST_F(Students, GroupingResetsWithTheLevelAndRebuildsOnEveryRealChange) {
    level("0150", "P", "Normal (Primaria)");
    level("0150", "M", "Normal (Secundaria)");
    assignment("0150", kP1, "902");
    assignment("0150", kM3, "901");
    student("0150", "40000001", "PAZ, ANA", kP1);
    student("0150", "40000002", "RUIZ, EVA", kM3);
    Selector s = selector(Mode::Grades);
    auto& conn = *db::server();
    CARNIVCUE(conn, s, CallKind::First);
    EXPECT_EQ(names(s.rows), QStringList({"PAZ, ANA"}));

    s.levelIndex = 1;  // level M: by subject
    // A level change replaces the grouping with the new level's default, so the ByStudent left
    // from level P does not carry over to M.
    CARNIVCUE(conn, s, CallKind::LevelChange);
    EXPECT_EQ(s.grouping, Grouping::BySubject);
    EXPECT_EQ(names(s.rows), QStringList({"MATEMÁTICA"}));
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_EQ(s.list[0].subjectKey, "L901");

    s.grouping = Grouping::ByStudent;  // the radio
    // A grouping change keeps what the caller has just set instead of going back to the default,
    // so the radio's choice holds until the level changes.
    CARNIVCUE(conn, s, CallKind::GroupingChange);
    EXPECT_EQ(names(s.rows), QStringList({"RUIZ, EVA"}));
    s.grouping = Grouping::BySubject;
    CARNIVCUE(conn, s, CallKind::GroupingChange);
    EXPECT_EQ(names(s.rows), QStringList({"MATEMÁTICA"}));

    s.levelIndex = 0;  // back to P: by student again
    CARNIVCUE(conn, s, CallKind::LevelChange);
    EXPECT_EQ(s.grouping, Grouping::ByStudent);
    EXPECT_EQ(names(s.rows), QStringList({"PAZ, ANA"}));

    // A repeated call for the same level and grouping keeps the rows it built.
    t.exec("DELETE FROM alumnos");
    // With the table emptied, any rows still present must be the ones built earlier. The rows are
    // kept for this one call; the next identical call reads the table again and finds nobody.
    CARNIVCUE(conn, s, CallKind::LevelChange);
    EXPECT_EQ(names(s.rows), QStringList({"PAZ, ANA"}));
    CARNIVCUE(conn, s, CallKind::LevelChange);
    EXPECT_TRUE(s.rows.empty());
}

// The refused mathematics post still counts as a course here. s.posts holds only 3A, yet RUIZ of
// 4B is listed, so the students' courses cannot be drawn from s.posts alone.
TEST_F(Students, AttendanceAtLevelMListsEveryCourseOfTheLevel) {
    level("0150", "M", "Normal (Secundaria)");
    position("0150", "L950001" + kM3);        // physical education: offers level M
    position("0150", "L901001 4B T0101M  ");  // mathematics: a course all the same
    student("0150", "40000001", "PAZ, ANA", kM3);
    student("0150", "40000002", "RUIZ, EVA", kM4);
    Selector s = selector(Mode::Attendance);
    ASSERT_EQ(s.posts.size(), 1u);
    EXPECT_EQ(s.grouping, Grouping::ByStudent);
    CARNIVCUE(*db::server(), s, CallKind::First);
    EXPECT_EQ(names(s.rows), QStringList({"PAZ, ANA", "RUIZ, EVA"}));
}

// Only schools with a row at the asked level appear, so the level P row is left out. Alberdi comes
// before Normal although it was inserted later, which shows the order by short name.
TEST_F(Students, ClosingDatesByShortNameWithEmptyDatesBlank) {
    level("0150", "M", "Normal", "A", "", "'2026-06-05', '2026-09-11', NULL, '0000-00-00'");
    level("0087", "M", "Alberdi", "A", "", "'2026-06-01', NULL, NULL, NULL");
    level("0087", "P", "Alberdi Primaria", "A", "", "'2026-06-01', NULL, NULL, NULL");
    const auto rows = closingDates(*db::server(), u'M').value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(base::trim(rows[0].shortName), "Alberdi");
    QStringList texts;
    for (const QDate& d : rows[1].closing) texts << closingDateText(d);
    // NULL and the zero date both turn into empty text, while 2026-06-05 is shown day first as
    // 05-06-2026.
    EXPECT_EQ(texts, QStringList({"05-06-2026", "11-09-2026", "", ""}));

    const auto i = closingDatesColumns(u'I');
    EXPECT_EQ(i[1].header, "Fin 1º Cuat.");
    EXPECT_TRUE(i[3].hidden && i[4].hidden);
    const auto m = closingDatesColumns(u'M');
    EXPECT_EQ(m[4].header, "Fin 4º Tr/Bi");
    EXPECT_FALSE(m[4].hidden);
    EXPECT_EQ(m[0].width, 250);
}

}  // namespace
