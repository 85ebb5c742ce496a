/*
 * Checks the fixed-width text keys for courses, plans, subjects and posts, and the one-letter or
 * numeric codes that describe students, marks, absences and exams. The keys nest: a course key is
 * the tail of a post key, and its division and shift complete a plan key. Blanks inside a key
 * therefore count as characters, and cutting or trimming one shifts what follows. The last tests
 * map event letters to StudentEvent values and pick the event that decides a student's state.
 */
#include "base/keys.h"

#include <gtest/gtest.h>

using namespace keys;

namespace {

TEST(Keys, CourseAndPlanKeys) {
    // The 12 characters split by position: grade 2, division 2, shift 1, modality 4, level 1, then
    // two blanks. Grade " 1" and division "A " keep their padding, so text() can rebuild the same
    // key.
    const CourseKey c = CourseKey::parse(u" 1A M0001M  ");
    EXPECT_EQ(c.grade, QStringLiteral(" 1"));
    EXPECT_EQ(c.division, QStringLiteral("A "));
    EXPECT_EQ(c.shift, QStringLiteral("M"));
    EXPECT_EQ(c.modality, QStringLiteral("0001"));
    EXPECT_EQ(c.level, QChar(u'M'));
    EXPECT_EQ(c.text(), QStringLiteral(" 1A M0001M  "));
    EXPECT_EQ(levelOfCourse(u" 1A M0001M  "), QChar(u'M'));

    // Here the order is plan 4, grade 2, modality 4, level 1, then four more characters.
    // planCourseKey appends the course's division and shift, "A " and "M", and planOfPlanCourse
    // cuts those three characters off again.
    const PlanKey p = PlanKey::parse(u"PL01 10001MXXXX");
    EXPECT_EQ(p.plan, QStringLiteral("PL01"));
    EXPECT_EQ(p.grade, QStringLiteral(" 1"));
    EXPECT_EQ(p.modality, QStringLiteral("0001"));
    EXPECT_EQ(p.level, QChar(u'M'));
    EXPECT_EQ(planCourseKey(u"PL01 10001MXXXX", u" 1A M0001M  "),
              QStringLiteral("PL01 10001MXXXXA M"));
    EXPECT_EQ(planOfPlanCourse(u"PL01 10001MXXXXA M"), QStringLiteral("PL01 10001MXXXX"));
}

// An unknown or blank level letter falls back to the "terciari" table but has an empty name, so
// the name tells it apart from a real T.
TEST(Keys, LevelsAndSubjects) {
    struct Case {
        char16_t letter;
        const char* table;
        char16_t decual;
        const char* name;
    } cases[] = {
        {u'I', "inicial", u'I', "NIVEL INICIAL"},
        {u'P', "primario", u'L', "NIVEL PRIMARIO"},
        {u'M', "medio", u'L', "NIVEL MEDIO"},
        {u'T', "terciari", u'L', "NIVEL TERCIARIO"},
        {u'X', "terciari", u'L', ""},
        {u' ', "terciari", u'L', ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gradeTable(QChar(c.letter)), QString::fromLatin1(c.table));
        EXPECT_EQ(decual(QChar(c.letter)), QChar(c.decual));
        EXPECT_EQ(levelName(QChar(c.letter)), QString::fromLatin1(c.name));
    }
    // A subject key is the decual letter followed by the code padded to three characters: level M
    // gives L, so "MA" becomes "LMA " with a closing blank.
    EXPECT_EQ(subjectKey(u'I', u"MAT"), QStringLiteral("IMAT"));
    EXPECT_EQ(subjectKey(u'M', u"MA"), QStringLiteral("LMA "));
    EXPECT_EQ(subjectCodeOf(u"LMAT"), QStringLiteral("MAT"));
}

// The post key is 19 characters wide: subject key "LMAT", then "001", then the 12-character course
// key. The course starts at the eighth character with the blank of its grade, which must not be
// trimmed.
TEST(Keys, Posts) {
    const QString post = QStringLiteral("LMAT001 1A M0001M  ");
    ASSERT_EQ(post.size(), kPostKeyWidth);
    EXPECT_TRUE(isListedPost(post));
    EXPECT_FALSE(isListedPost(u"IMAT001 1A I0001I  "));
    EXPECT_EQ(courseOfPost(post), QStringLiteral(" 1A M0001M  "));
    EXPECT_EQ(subjectOfPost(post), QStringLiteral("LMAT"));
    EXPECT_EQ(levelOfPost(post), QChar(u'M'));
}

// Each position of cursado counts on its own. A '1' in the third makes the student inactive, as
// does a borra of 1; a first character other than '0' only ends activity for this year. Empty text
// is active, but not this year.
TEST(Keys, StudentState) {
    struct Case {
        int borra;
        const char* cursado;
        bool active;
        bool thisYear;
    } cases[] = {
        {0, "00 ", true, true},   {0, "0  ", true, true},   {0, "01 ", true, true},
        {0, "001", false, false}, {1, "00 ", false, false}, {0, "10 ", true, false},
        {0, "2  ", true, false},  {0, "", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isActive(c.borra, QString::fromLatin1(c.cursado)), c.active) << c.cursado;
        EXPECT_EQ(isActiveThisYear(c.borra, QString::fromLatin1(c.cursado)), c.thisYear)
            << c.cursado;
    }
    // A blank code is a state with its own text, and that text depends on the function:
    // DESCONOCIDO for the previous year, CURSANDO for the exit.
    EXPECT_EQ(registrationText(u'1', 2024), QStringLiteral("NO CURSA 2024"));
    EXPECT_EQ(previousYearText(u' '), QStringLiteral("DESCONOCIDO"));
    EXPECT_EQ(previousYearText(u'1'), QString::fromUtf8("REPITIÓ"));
    EXPECT_EQ(exitText(u' '), QStringLiteral("CURSANDO"));
    EXPECT_EQ(exitText(u'D'), QStringLiteral("C.DOCENTE"));
}

// Stored conditions carry trailing blanks, so "REG.  " still matches kRegular, while "P.LIB." must
// not match kLibre merely because it contains LIB.
TEST(Keys, ConditionsRowKindsAndFlags) {
    EXPECT_TRUE(conditionIs(u"REG.  ", condicion::kRegular));
    EXPECT_FALSE(conditionIs(u"P.LIB.", condicion::kLibre));
    EXPECT_TRUE(conditionIsNone(u"      "));
    EXPECT_EQ(markKind(u"L"), MarkKind::Letter);
    EXPECT_EQ(markKind(u" "), MarkKind::Numeric);
    // The first letter gives the role and the rest the area: "MMAT" is a module whose parent is
    // MAT, "RLEN" heads an area, and four blanks mean neither.
    const AreaOrModule m = AreaOrModule::parse(u"MMAT");
    EXPECT_TRUE(m.isModule());
    EXPECT_EQ(m.parent, QStringLiteral("MAT"));
    EXPECT_TRUE(AreaOrModule::parse(u"RLEN").isAreaHead());
    EXPECT_TRUE(AreaOrModule::parse(u"    ").isNone());
    EXPECT_TRUE(isYes(u"S"));
    EXPECT_TRUE(isYes(u"s"));
    EXPECT_FALSE(isYes(u"N"));
    EXPECT_FALSE(isYes(u""));
    EXPECT_TRUE(isNo(u"n"));
    EXPECT_EQ(absenceTypeName(3), QString::fromUtf8("Llegó tarde (TURNO)"));
    // An unknown absence type gives an empty name.
    EXPECT_EQ(absenceTypeName(8), QString());
    EXPECT_TRUE(isPooledAbsenceType(4));
    EXPECT_FALSE(isPooledAbsenceType(5));
}

TEST(Keys, ExamPeriodsCoursesAndDocuments) {
    // The number is period * 10000 + year: 3 * 10000 + 2024 = 32024. Dividing 122024 by 10000
    // gives period 12, and the remainder is the year. The text pads the period to two characters.
    EXPECT_EQ(examPeriodNumber(3, 2024), 32024);
    EXPECT_EQ(examPeriodText(32024), QStringLiteral(" 3/2024"));
    EXPECT_EQ(examPeriodText(122024), QStringLiteral("12/2024"));
    EXPECT_EQ(examPeriodOf(122024), 12);
    EXPECT_EQ(examYearOf(122024), 2024);
    // The two failing cases differ from the course in one field each, grade 2 and then modality
    // 0002.
    EXPECT_TRUE(examMatchesCourse(u"PL01 10001MXXXXA M", u" 1A M0001M  "));
    EXPECT_FALSE(examMatchesCourse(u"PL01 20001MXXXXA M", u" 1A M0001M  "));
    EXPECT_FALSE(examMatchesCourse(u"PL01 10002MXXXXA M", u" 1A M0001M  "));
    EXPECT_EQ(courseLabel(u" 1A M0001M  "), QString::fromUtf8(" 1º 'A ' M 0001"));
    EXPECT_EQ(studentDocument(1234567), QStringLiteral("01234567"));
    // Outer blanks are accepted, but dots between digits give no value.
    EXPECT_EQ(documentNumber(u" 20123456 "), 20123456);
    EXPECT_FALSE(documentNumber(u"20.123.456").has_value());
    // F sorts sexo ascending and M descending, which puts the chosen letter first; A orders by
    // name alone. The prefix goes on both columns.
    EXPECT_EQ(studentOrderBy(u'F', u"a."), QStringLiteral("a.sexo, a.nombre"));
    EXPECT_EQ(studentOrderBy(u'M'), QStringLiteral("sexo DESC, nombre"));
    EXPECT_EQ(studentOrderBy(u'A'), QStringLiteral("nombre"));
}

// Letters and events must convert both ways without loss, and only U and K count as course
// changes.
TEST(Keys, StudentEventCodes) {
    struct Case {
        char16_t letter;
        StudentEvent event;
    } cases[] = {
        {u'I', StudentEvent::EntryWithTransfer},
        {u'E', StudentEvent::EntryWithTransferRepeater},
        {u'U', StudentEvent::CourseChange},
        {u'K', StudentEvent::ModalityChange},
        {u'R', StudentEvent::Repeater},
        {u'F', StudentEvent::LibreByAbsences},
        {u'A', StudentEvent::LibreByAbandonment},
        {u'S', StudentEvent::LibreBySanctions},
        {u'M', StudentEvent::Death},
        {u'D', StudentEvent::TeachersBoard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(studentEvent(QChar(c.letter)), c.event) << char(c.letter);
        EXPECT_EQ(studentEventLetter(c.event), QChar(c.letter));
        EXPECT_EQ(isCourseChange(c.event), c.letter == u'U' || c.letter == u'K') << char(c.letter);
    }
    // Any other letter is a transfer to another school; the letters are compared exactly.
    for (char16_t other : {u'P', u'X', u'f', u' ', u'1'})
        EXPECT_EQ(studentEvent(QChar(other)), StudentEvent::TransferOut) << char(other);
}

TEST(Keys, TheLatestEventByDateDecides) {
    const QDate d1(2024, 3, 1), d2(2024, 6, 10), d3(2024, 9, 20);
    struct Case {
        const char* name;
        QList<StudentEventRow> events;
        qsizetype deciding;
        bool libre;
    } cases[] = {
        {"no events", {}, -1, false},
        {"one LIBRE event", {{d2, u'F', true}}, 0, true},
        {"a later re-entry undoes LIBRE", {{d2, u'A', true}, {d3, u'I', false}}, 1, false},
        {"read in any order: the date decides", {{d3, u'S', true}, {d1, u'I', false}}, 0, true},
        {"the empty date is the earliest", {{QDate(), u'R', false}, {d1, u'F', true}}, 1, true},
        {"same date: the later recorded", {{d2, u'F', true}, {d2, u'U', false}}, 1, false},
        {"same date, LIBRE recorded later",
         {{d2, u'U', false}, {d2, u'F', true}, {d1, u'I', false}},
         1,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decidingEvent(c.events), c.deciding) << c.name;
        EXPECT_EQ(isLibre(c.events), c.libre) << c.name;
    }
}

}  // namespace
