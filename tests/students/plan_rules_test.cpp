// The plan model's rules on fixture plans: the plans per year found by the backward walk over
// the courses, the subject list with alternatives, positions and ticks, and the toggling.
#include "students/plans.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

using namespace students;

// Plan keys: plan (4), grade (2), modality (4), level (1), further (4).
const QString kP1 = "PL01 10001P    ";   // year 1, modality 0001
const QString kP2 = "PL02 20001P    ";   // year 2, modality 0001
const QString kP2b = "PL2B 20002P    ";  // year 2, modality 0002
// It shares year and modality with kP2, so the modality alone cannot decide between the two and
// the order of the walk does.
const QString kP2c = "PL2C 20001P    ";  // year 2, modality 0001 again
const QString kP3 = "PL03 30001P    ";   // year 3, modality 0001
// Its absence from kPlans is what makes choosePlans() leave it out, although a course refers to
// it.
const QString kOld = "PL09 30001P    ";  // not offered (a past plan)

const std::vector<PlanRow> kPlans = {
    {kP1, "Plan 1"}, {kP2, "Plan 2"}, {kP2b, "Plan 2 B"}, {kP2c, "Plan 2 C"}, {kP3, "Plan 3"}};

// Course keys: grade (2), division (2), shift (1), modality (4), level (1), further (2).
QString course(const char* key) {
    // " 3A M0001P" has 10 characters and is padded with two blanks for the further part. The
    // courses and the student's course both pass through here, so their keys compare equal.
    return QString::fromUtf8(key).leftJustified(12);
}

// The two vectors hold seven entries each. A chosen value counts from 1 within the keys of its
// year, and 0 means that the year has no plan.
struct WalkCase {
    const char* name;
    std::vector<CourseRow> courses;
    const char* courseKey;
    std::vector<QStringList> keys;  // per year 1-7
    std::vector<int> chosen;        // per year 1-7
};

// The walk starts at the student's course and goes towards the front of the list. From 3A in the
// third case it meets kP2, then kP2b, then kP2c. The first and last have the student's modality
// 0001, and the later one met replaces the earlier, so the choice is 3.
TEST(ChoosePlans, BackwardWalkOverTheCourses) {
    const std::vector<WalkCase> cases = {
        {"the plan of the student's modality wins over the one met first",
         {{course(" 1A M0001P"), kP1},
          {course(" 2A M0002P"), kP2b},
          {course(" 2B M0001P"), kP2},
          {course(" 3A M0001P"), kP3}},
         " 3A M0001P",
         {{kP1}, {kP2, kP2b}, {kP3}, {}, {}, {}, {}},
         {1, 1, 1, 0, 0, 0, 0}},
        {"without a plan of the modality the first course of the year met decides",
         {{course(" 1A M0001P"), kP1}, {course(" 2A M0002P"), kP2b}, {course(" 3A M0001P"), kP3}},
         " 3A M0001P",
         {{kP1}, {kP2b}, {kP3}, {}, {}, {}, {}},
         {1, 1, 1, 0, 0, 0, 0}},
        {"the last plan of the modality added in the walk is chosen",
         {{course(" 2A M0001P"), kP2c},
          {course(" 2B M0002P"), kP2b},
          {course(" 2C M0001P"), kP2},
          {course(" 3A M0001P"), kP3}},
         " 3A M0001P",
         {{}, {kP2, kP2b, kP2c}, {kP3}, {}, {}, {}, {}},
         {0, 3, 1, 0, 0, 0, 0}},
        {"a plan met twice is listed once",
         {{course(" 2A M0001P"), kP2}, {course(" 2B M0001P"), kP2}, {course(" 3A M0001P"), kP3}},
         " 3A M0001P",
         {{}, {kP2}, {kP3}, {}, {}, {}, {}},
         {0, 1, 1, 0, 0, 0, 0}},
        {"courses after the student's one and plans not offered are left out",
         {{course(" 1A M0001P"), kOld},
          {course(" 2A M0001P"), kP2},
          {course(" 3A M0001P"), kP3},
          {course(" 4A M0001P"), kP1}},
         " 2A M0001P",
         {{}, {kP2}, {}, {}, {}, {}, {}},
         {0, 1, 0, 0, 0, 0, 0}},
        {"grades outside 1 to 7 are skipped",
         {{course("08A M0001P"), kP1}, {course(" 8A M0001P"), kP2}, {course(" 9A M0001P"), kP3}},
         " 9A M0001P",
         {{}, {}, {}, {}, {}, {}, {}},
         {0, 0, 0, 0, 0, 0, 0}},
        {"a course missing from the courses gives no plans",
         {{course(" 1A M0001P"), kP1}},
         " 3A M0001P",
         {{}, {}, {}, {}, {}, {}, {}},
         {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const WalkCase& c : cases) {
        const YearPlanChoices got = choosePlans(kPlans, c.courses, course(c.courseKey));
        // Years count from 1 and the expected vectors from 0. The empty years are compared too, so
        // a plan put into a wrong year is noticed.
        for (int y = 1; y <= kPlanYears; ++y) {
            EXPECT_EQ(got.year(y).keys, c.keys[size_t(y - 1)]) << c.name << ", year " << y;
            EXPECT_EQ(got.year(y).chosen, c.chosen[size_t(y - 1)]) << c.name << ", year " << y;
        }
    }
}

TEST(ChoosePlans, NamesFollowTheKeysAndChosenKeysSkipEmptyYears) {
    const YearPlanChoices got = choosePlans(
        kPlans,
        {{course(" 1A M0001P"), kP1}, {course(" 2A M0002P"), kP2b}, {course(" 3A M0001P"), kP3}},
        course(" 3A M0001P"));
    EXPECT_EQ(got.year(2).names, QStringList{"Plan 2 B"});
    // The result has three keys although there are seven years: years 4 to 7 add no blank entries.
    // Year 2 still gives its plan of another modality, being the only one there.
    EXPECT_EQ(got.chosenKeys(), (QStringList{kP1, kP2b, kP3}));
}

// Subjects of the fixture school: "L" subjects 001-009, an "I" learning area 001.
PlanCatalogue catalogue() {
    PlanCatalogue c;
    // The number is padded to three digits, "001" to "009". The last field becomes the final
    // character of the subject's code, so subject 1 ends up as L0011.
    for (int i = 1; i <= 9; ++i)
        c.subjects.push_back({"L", QString("%1").arg(i, 3, 10, QChar('0')),
                              QString("MATERIA %1").arg(i), "", QString::number(i % 10)});
    // The code 001 also exists under "L", so a lookup has to use the letter together with the
    // number.
    c.subjects.push_back({"I", "001", "AREA", "Área de juego", "0"});
    // Year 1: two subjects, one without a catalogue entry.
    c.mainRows.push_back({kP1, "001", 1, "N", "   ", " ", ""});
    // No catalogue subject has the code 050, so RECAPLANES() drops this row from the list.
    c.mainRows.push_back({kP1, "050", 2, "N", "   ", " ", ""});
    c.mainRows.push_back({kP1, "002", 3, "L", "007", "M", ""});
    // Year 2.
    c.mainRows.push_back({kP2, "003", 1, "N", "   ", " ", ""});
    // Year 3: five plan subjects, then alternatives with and without a reference.
    for (int i = 4; i <= 8; ++i)
        c.mainRows.push_back({kP3, QString("%1").arg(i, 3, 10, QChar('0')), i, "N", "", "", ""});
    // The positions 99, 98 and 97 differ from what the list must show, since alternatives are
    // numbered after the plan's main rows. The reference 004 also decides when this row is listed:
    // it appears for a student without alternatives and disappears for one with them.
    c.alternativeRows.push_back({kP3, "009", 99, "L", "004", "R", ""});
    c.alternativeRows.push_back({kP3, "001", 98, "N", "", "", ""});
    // A reference of spaces counts as none, like the empty one in the row before.
    c.alternativeRows.push_back({kP3, "002", 97, "N", "   ", "C", ""});
    return c;
}

// Each year has a single plan, so each of the three is chosen and the subject tests do not depend
// on the rules of the choice.
YearPlanChoices threeYears() {
    return choosePlans(
        kPlans,
        {{course(" 1A M0001P"), kP1}, {course(" 2A M0001P"), kP2}, {course(" 3A M0001P"), kP3}},
        course(" 3A M0001P"));
}

// The list's order is kept, so comparing the result also checks the order of the subjects.
QStringList codes(const PlanSubjectList& list) {
    QStringList out;
    for (const PlanSubject& s : list) out << s.subjectCode();
    return out;
}
QStringList ticked(const PlanSubjectList& list) {
    QStringList out;
    for (const PlanSubject& s : list)
        if (s.takes) out << s.subjectCode();
    return out;
}

TEST(Recaplanes, NewStudentOfGradeThreeTakesThisYearsSubjects) {
    // The defaults describe a new student who attends and has no alternatives; the last check
    // switches attending off.
    SubjectListRequest r;
    r.courseGrade = 3;
    const PlanSubjectList list = RECAPLANES(r, threeYears(), catalogue());
    // 050 has no catalogue entry; the a_plan rows with a reference (009) for a student
    // without alternatives.
    EXPECT_EQ(codes(list),
              (QStringList{"001", "002", "003", "004", "005", "006", "007", "008", "009"}));
    // Year 3 matches courseGrade, so its subjects are ticked, including the alternative 009. Those
    // of years 1 and 2 are listed unticked.
    EXPECT_EQ(ticked(list), (QStringList{"004", "005", "006", "007", "008", "009"}));

    const PlanSubject& first = list[0];
    EXPECT_EQ(first.name, "MATERIA 1");
    // The code joins the letter, the three digits and the catalogue's last field; subjectKey()
    // leaves that last character out.
    EXPECT_EQ(first.code, "L0011");
    EXPECT_EQ(first.subjectKey(), "L001");
    EXPECT_EQ(first.yearLabel, " 1º");
    EXPECT_EQ(first.plan, kP1);
    // A blank reference still takes four places, the same width as "A007".
    EXPECT_EQ(first.reference, "    ");
    // The prefix is a fixed "A" here: the row's own promexa is "M" and does not appear, unlike in
    // an alternative's reference.
    EXPECT_EQ(list[1].reference, "A007");  // an m_plan reference
    EXPECT_EQ(list[1].position, 3);        // an m_plan entry keeps its own position
    EXPECT_EQ(list[1].grading, "L");

    const PlanSubject& alternative = list.back();
    EXPECT_EQ(alternative.reference, "R004");  // promexa + reference
    EXPECT_EQ(alternative.position, 6);        // after five m_plan entries, whatever its own
    EXPECT_EQ(alternative.plan, kP3);

    // A student who does not attend gets the same list with nothing ticked, whatever the grade.
    r.attending = false;
    EXPECT_TRUE(ticked(RECAPLANES(r, threeYears(), catalogue())).isEmpty());
}

TEST(Recaplanes, AlternativesSwapTheSubjectsWithAReference) {
    SubjectListRequest r;
    r.courseGrade = 3;
    r.alternatives = true;
    const PlanSubjectList list = RECAPLANES(r, threeYears(), catalogue());
    // The first three entries belong to years 1 and 2 and are skipped. 009 has gone, and 001 and
    // 002 come in from year 3's alternatives although year 1 lists the same codes: repeats between
    // plans are kept.
    EXPECT_EQ(codes(list).mid(3), (QStringList{"004", "005", "006", "007", "008", "001", "002"}));
    // Indexes 8 and 9 are the alternatives after the five main subjects, so they count on to 6 and
    // 7 in place of their own 98 and 97.
    EXPECT_EQ(list[8].position, 6);
    EXPECT_EQ(list[9].position, 7);
    // This row has the promexa "C" but no reference, so the field stays blank and the letter is
    // not written alone.
    EXPECT_EQ(list[9].reference, "    ");

    const PlanCatalogue c = catalogue();
    // The answer is the same with the third argument left out or false, as kP3 has alternatives
    // with and without a reference. kP2 has none.
    EXPECT_TRUE(offersAlternatives(c.alternativeRows, kP3));
    EXPECT_TRUE(offersAlternatives(c.alternativeRows, kP3, false));
    EXPECT_FALSE(offersAlternatives(c.alternativeRows, kP2));
}

TEST(Recaplanes, ChangeModeTicksTheSubjectsWithAGradeRow) {
    SubjectListRequest r;
    r.mode = 2;
    r.courseGrade = 3;
    r.studentCourse = course(" 3A M0001P");
    // A row ticks a subject when the plan and the code both match, so year 1's 002 is ticked as
    // well. 050 is not in the list and has no effect. The grade gives no ticks here: 004 belongs
    // to year 3 and stays unticked.
    r.gradeRows = {{kP3, "005"}, {kP1, "002"}, {kP3, "050"}};
    EXPECT_EQ(ticked(RECAPLANES(r, threeYears(), catalogue())), (QStringList{"002", "005"}));

    // After a confirmed division change the subjects of the student's grade are ticked too.
    r.divisionChange = 2;
    EXPECT_EQ(ticked(RECAPLANES(r, threeYears(), catalogue())),
              (QStringList{"002", "004", "005", "006", "007", "008", "009"}));
}

TEST(Recaplanes, KindergartenNamesAndTertiaryStages) {
    const QString kinder = "KI01 10001I    ";
    const QString tertiary = "TE01 10001T    ";
    PlanCatalogue c;
    c.subjects = {{"I", "001", "AREA", "Área de juego", "0"},
                  {"L", "001", "MATEMÁTICA", "", "1"},
                  {"L", "002", "HISTORIA", "", "2"}};
    // The last field is where the tertiary stage comes from: "C1" gives stage 1 and "B1" stage 0,
    // while promexa is passed on unchanged.
    c.mainRows = {{kinder, "001", 1, "", "", "", ""},
                  {tertiary, "001", 1, "N", "", "A", "C1"},
                  {tertiary, "002", 2, "N", "", "B", "B1"}};
    // The choices are filled by hand, without the walk. Both fields are needed, because chosen 1
    // points at the first of the keys.
    YearPlanChoices k;
    k.year(1).keys = {kinder};
    k.year(1).chosen = 1;
    SubjectListRequest r;
    r.courseGrade = 1;
    const PlanSubjectList kl = RECAPLANES(r, k, c);
    ASSERT_EQ(kl.size(), 1u);
    EXPECT_EQ(kl[0].name, "Área de juego");
    EXPECT_EQ(kl[0].code, "I0010");

    YearPlanChoices t;
    t.year(1).keys = {tertiary};
    t.year(1).chosen = 1;
    const PlanSubjectList tl = RECAPLANES(r, t, c);
    ASSERT_EQ(tl.size(), 2u);
    EXPECT_EQ(tl[0].tertiaryStage, 1);
    EXPECT_EQ(tl[1].tertiaryStage, 0);
    EXPECT_EQ(tl[0].promexa, "A");
}

TEST(Seleccion1, ToggleTakesOrGrading) {
    // SELECCION_1() changes the list in place, so each case gets a fresh one with nothing ticked.
    const auto list = [] {
        PlanSubjectList l(3);
        l[0].grading = "N";
        l[1].grading = "L";
        l[2].grading = "U";
        return l;
    };
    // The last two fields are the state expected after the click. At level M the grading column
    // changes the grading and leaves the tick alone: N becomes L, and L or U becomes N. Elsewhere
    // the tick flips, also in the same column at level T, and column -1 stands for Enter.
    struct Case {
        const char* name;
        int row;
        int column;
        QChar level;
        bool takes;
        const char* grading;
    };
    const Case cases[] = {
        {"level M, grading column: N to L", 0, kGradingColumn, u'M', false, "L"},
        {"level M, grading column: L to N", 1, kGradingColumn, u'M', false, "N"},
        {"level M, grading column: any other to N", 2, kGradingColumn, u'M', false, "N"},
        {"level M, another column", 0, 1, u'M', true, "N"},
        {"level M, Enter", 0, -1, u'M', true, "N"},
        {"level T, fourth position", 0, kGradingColumn, u'T', true, "N"},
    };
    for (const Case& c : cases) {
        PlanSubjectList l = list();
        // The result tells whether some subject is ticked afterwards. No row starts ticked, so
        // here it equals the tick of the clicked row.
        const bool any = SELECCION_1(l, c.row, c.column, c.level);
        EXPECT_EQ(l[size_t(c.row)].takes, c.takes) << c.name;
        EXPECT_EQ(l[size_t(c.row)].grading, c.grading) << c.name;
        EXPECT_EQ(any, c.takes) << c.name;
        EXPECT_EQ(RG_BMP_1(l, c.row), c.takes ? "ON" : "OFF") << c.name;
    }
    PlanSubjectList l = list();
    // With one row ticked, unticking it leaves none and gives false; the next call ticks row 1 and
    // gives true again.
    l[2].takes = true;
    EXPECT_FALSE(SELECCION_1(l, 2, 0, u'P'));  // the last ticked subject unticked
    EXPECT_TRUE(SELECCION_1(l, 1, 0, u'P'));
}

}  // namespace
