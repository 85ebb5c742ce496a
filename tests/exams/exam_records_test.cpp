// The rules of the exam records: school-levels and exam turns by date, the records listed, the
// texts of their lines, the marks of the students and the check before a save.
#include "exams/exam_records.h"

#include <gtest/gtest.h>

namespace {

using base::Decimal;
using namespace exams;

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

// Two bools stand side by side at the end, exams before year, and the compiler does not notice
// them swapped.
SchoolLevel level(int year, bool examsClosed, bool yearClosed) {
    return SchoolLevel{QStringLiteral("ESCUELA-(Nivel Medio)"),
                       QStringLiteral("0150"),
                       u'M',
                       year,
                       examsClosed,
                       yearClosed};
}

// Day 100 of 2026 is 10 April.
TEST(ExamRecordRules, OpenSchoolLevelsAndTheYearOfTheirExamTurns) {
    struct Case {
        const char* name;
        QDate today;
        bool examsClosed;
        bool yearClosed;
        bool open;
        int turnYear;
    };
    // Day 100 is the last closed day and day 101 the first open one. On day 100 a closed year
    // opens the level at once, but the exam turns stay those of 2025 until the exams are closed
    // too. In an earlier year closing the exams moves the turns to 2026 and still does not open
    // the level.
    const Case cases[] = {
        {"day 100, nothing closed", d(2026, 4, 10), false, false, false, 2025},
        {"day 101, nothing closed", d(2026, 4, 11), false, false, true, 2026},
        {"day 100, year closed, exams open: last year's turns", d(2026, 4, 10), false, true, true,
         2025},
        {"day 100, year and exams closed", d(2026, 4, 10), true, true, true, 2026},
        {"day 1 of a later year", d(2027, 1, 1), false, false, true, 2026},
        {"an earlier year", d(2025, 12, 31), false, false, false, 2025},
        {"an earlier year, exams closed", d(2025, 12, 31), true, false, false, 2026},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SchoolLevel l = level(2026, c.examsClosed, c.yearClosed);
        EXPECT_EQ(isOpenForGrading(l, 2026, c.today), c.open);
        EXPECT_EQ(examTurnYear(l, 2026, c.today), c.turnYear);
    }
}

// Day 180 of 2027 is 29 June.
TEST(ExamRecordRules, RecordsOfTheYearBeforeEarlyInANewYear) {
    struct Case {
        QDate today;
        bool examsClosed;
        int year;
    };
    // With the exams open, day 179 of 2027 (28 June) still gives 2025, the year before the level's
    // 2026, and day 180 gives 2026. Closing the exams gives 2026 already on 10 February.
    const Case cases[] = {
        {d(2026, 11, 20), false, 2026}, {d(2027, 2, 10), false, 2025},
        {d(2027, 6, 28), false, 2025},  {d(2027, 6, 29), false, 2026},
        {d(2027, 2, 10), true, 2026},
    };
    for (const Case& c : cases) {
        // 10 February 2027 stands in the table twice, so the label alone does not identify the
        // case; the expected year does, 2025 with the exams open and 2026 with them closed.
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(recordsYear(level(2026, c.examsClosed, false), c.today), c.year);
    }
}

TEST(ExamRecordRules, CurrentExamTurnIsTheLastThatHoldsToday) {
    // JULIO and JULIO COMPLEMENTARIO overlap from 20 to 31 July, which is what makes "the last"
    // matter. The turn with null dates must not be taken for one without limits.
    const std::vector<ExamTurn> turns = {
        {"FEBRERO", 2, 2026, d(2026, 2, 10), d(2026, 2, 28)},
        {"JULIO", 7, 2026, d(2026, 7, 1), d(2026, 7, 31)},
        {"JULIO COMPLEMENTARIO", 8, 2026, d(2026, 7, 20), d(2026, 8, 10)},
        {"SIN FECHAS", 9, 2026, QDate(), QDate()},
    };
    // The first day belongs to the turn. The result is an index into the list, or -1 when no turn
    // holds the day, as on 11 August, one day after the last turn ends.
    EXPECT_EQ(currentExamTurn(turns, d(2026, 2, 10)), 0);
    EXPECT_EQ(currentExamTurn(turns, d(2026, 7, 19)), 1);
    EXPECT_EQ(currentExamTurn(turns, d(2026, 7, 20)), 2);
    EXPECT_EQ(currentExamTurn(turns, d(2026, 8, 11)), -1);
    // The month goes in front of a four-digit year: 7 * 10000 + 2026 = 72026. The month is not
    // padded, so the number has five or six digits.
    EXPECT_EQ(periodNumber(turns[1]), 72026);
    EXPECT_EQ(periodNumber({"", 12, 2025, {}, {}}), 122025);
}

TEST(ExamRecordRules, SchoolLevelsAndPosts) {
    // The first two flags give a school its levels and the last two say whether exams and year are
    // closed. The three rows yield 1 + 2 + 0 levels: the last school has neither level and
    // disappears. Both levels of 0150 come from one row and share its year and flags.
    const std::vector<SchoolRow> schools = {
        {"0087", "COLEGIO ALBERDI   ", true, false, 2026, false, true},
        {"0150", "ESCUELA NORMAL    ", true, true, 2025, true, false},
        {"0200", "INSTITUTO", false, false, 2026, false, false},
    };
    const std::vector<SchoolLevel> levels = schoolLevels(schools);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].name, "COLEGIO ALBERDI-(Nivel Medio)");
    EXPECT_EQ(levels[0].level, u'M');
    EXPECT_TRUE(levels[0].yearClosed);
    EXPECT_EQ(levels[1].name, "ESCUELA NORMAL-(Nivel Medio)");
    EXPECT_EQ(levels[2].name, "ESCUELA NORMAL-(Nivel Terciario/Superior");
    EXPECT_EQ(levels[2].school, "0150");
    EXPECT_EQ(levels[2].level, u'T');
    EXPECT_EQ(levels[2].year, 2025);
    EXPECT_TRUE(levels[2].examsClosed);

    const std::vector<TeachingPost> assignments = {{"0150", " 3A M0101M  ", "901"}};
    const std::vector<TeachingPost> positions = {{"0150", " 3A M0101M  ", "901"},
                                                 {"0087", " 1A M0201M  ", "901"},
                                                 {"0150", " 3A M0101M  ", "950"}};
    // Assignments come first, then the positions not yet among them. The first position repeats
    // the assignment, so 1 + 3 gives three posts and 0087 lands at index 1.
    const std::vector<TeachingPost> posts = mergeTeachingPosts(assignments, positions);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[1].school, "0087");
    EXPECT_EQ(posts[2].subject, "950");
    // Each school appears once, in the order of its first post, not by code.
    EXPECT_EQ(postSchools(posts), std::vector<QString>({"0150", "0087"}));
}

TEST(ExamRecordRules, RecordTexts) {
    // Year 3, modality 0101 and level M come first, then four blanks, and the last three
    // characters hold division and shift. The texts are cut by position, so the blanks matter.
    const QString byDivision = QStringLiteral("2010 30101M    A M");
    EXPECT_EQ(recordCourseText(byDivision), " 3º A  M-0101");
    EXPECT_EQ(recordGroupingText(byDivision), "Por Cursos y por Divisiones");
    // Dashes in the last three characters mark what the record does not separate, and they choose
    // the wording: the shift alone kept here, nothing kept in the next check.
    EXPECT_EQ(recordGroupingText("2010 30101M    --M"), "Por Divisiones y por Turnos");
    EXPECT_EQ(recordGroupingText("2010 3----M    ---"), "Por Cursos");
    EXPECT_EQ(recordStateText(true, false), "Impresa/No Procesada");
    EXPECT_EQ(recordStateText(false, true), "No Impresa/Procesada");
    // Four dashes in the place of 0101 mean that the record covers more than one modality.
    EXPECT_TRUE(spansModalities("2010 3----M    A M"));
    EXPECT_FALSE(spansModalities(byDivision));
    EXPECT_EQ(recordLevel(byDivision), u'M');
    EXPECT_EQ(recordPlan(byDivision), "2010 30101M    ");
    EXPECT_EQ(recordCourseYear(byDivision), " 3");
}

// The printed flag is left at its default, which is why record 2 below reads "No
// Impresa/Procesada".
RecordRow record(int number, const QString& course, const QString& subject, int period,
                 bool processed) {
    RecordRow r;
    r.number = number;
    r.course = course;
    r.subject = subject;
    r.period = period;
    r.processed = processed;
    return r;
}

// A record is listed for a post of the same school, course and subject, of the chosen exam
// turn and through the filter; records of every division match no course.
TEST(ExamRecordRules, RecordsListedForThePostsTurnAndFilter) {
    // A post writes the course in another order than a record: " 3A M0101M  " is year, division,
    // shift, modality and level, matching "2010 30101M    A M". Its subject 901 lacks the letter
    // of the record's L901.
    const std::vector<TeachingPost> posts = {{"0150", " 3A M0101M  ", "901"},
                                             {"0150", " 2B T0101M  ", "950"}};
    const std::vector<RecordRow> rows = {
        record(1, "2010 30101M    A M", "L901", 72026, false),
        record(2, "2010 30101M    A M", "L901", 72026, true),
        record(3, "2010 30101M    A M", "L950", 72026, false),  // subject not taught there
        record(4, "2010 20101M    B T", "L950", 72026, false),
        record(5, "2010 30101M    ---", "L901", 72026, false),  // every division and shift
        record(6, "2010 30101M    --M", "L901", 72026, false),  // every division
        record(7, "2010 30101M    A M", "L901", 22026, false),  // another exam turn
        record(8, "2010 30202M    A M", "L901", 72026, false),  // another modality
    };
    // Returns the record numbers in the order of the lines, so the checks also cover that the
    // order of the rows is kept.
    const auto numbers = [&](const char* school, int period, RecordFilter filter) {
        std::vector<int> out;
        for (const RecordLine& l : recordLines(rows, school, posts, period, filter))
            out.push_back(l.record.number);
        return out;
    };
    EXPECT_EQ(numbers("0150", 72026, RecordFilter::All), std::vector<int>({1, 2, 4}));
    EXPECT_EQ(numbers("0150", 72026, RecordFilter::Processed), std::vector<int>({2}));
    EXPECT_EQ(numbers("0150", 72026, RecordFilter::Unprocessed), std::vector<int>({1, 4}));
    EXPECT_EQ(numbers("0150", 22026, RecordFilter::All), std::vector<int>({7}));
    // Nothing qualifies, or no exam turn is chosen: one empty line.
    EXPECT_EQ(numbers("0087", 72026, RecordFilter::All), std::vector<int>({0}));
    // Period 0 means that no turn is chosen; it does not stand for all turns.
    EXPECT_EQ(numbers("0150", 0, RecordFilter::All), std::vector<int>({0}));
    const std::vector<RecordLine> lines =
        recordLines(rows, "0150", posts, 72026, RecordFilter::All);
    EXPECT_EQ(lines[0].courseText, " 3º A  M-0101");
    EXPECT_EQ(lines[1].stateText, "No Impresa/Procesada");
    EXPECT_TRUE(recordLines({}, "0150", posts, 72026, RecordFilter::All).front().empty());
}

TEST(ExamRecordRules, MarkTexts) {
    const QDate day = d(2026, 7, 10);
    struct Case {
        const char* mark;
        QDate date;
        const char* loaded;
        const char* entered;
        const char* written;
    };
    // A mark of 0 needs its date to be understood: with a date the student was absent, without one
    // no mark was entered. Both texts read back as 0, so the mark alone cannot tell them apart and
    // the date must be kept with it. Other marks are padded to five characters.
    const Case cases[] = {
        {"7.5", day, " 7.50", " 7.50", "7.5"},   {"10", QDate(), "10.00", "10.00", "10"},
        {"0", day, "Ausente", "Ausente", "0"},   {"0", QDate(), "--.--", "--.--", "0"},
        {"0.01", day, " 0.01", " 0.01", "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        const Decimal mark = *Decimal::parse(QString::fromLatin1(c.mark));
        EXPECT_EQ(loadedMarkText(mark, c.date), c.loaded);
        EXPECT_EQ(enteredMarkText(mark, c.date), c.entered);
        EXPECT_EQ(markOf(QString::fromLatin1(c.loaded)),
                  *Decimal::parse(QString::fromLatin1(c.written)));
    }
    EXPECT_TRUE(isValidMark(0));
    EXPECT_TRUE(isValidMark(10));
    // Both limits are valid marks, and 10.01 is the first hundredth beyond the upper one.
    EXPECT_FALSE(isValidMark(*Decimal::parse(u"10.01")));
}

TEST(ExamRecordRules, EveryStudentNeedsAGradeRowOfTheSubjectAndCondition) {
    std::vector<GradingLine> lines(3);
    lines[0].student = "40000001";
    lines[1].student = "40000002";
    lines[2].student = "40000003";
    const std::vector<GradeRowKey> rows = {
        {"40000001", "L901", "REG.  "},
        {"40000002", "L901", "LIB.  "},  // another condition
        {"40000002", "L902", "REG.  "},  // another subject
        {"40000003", "L901", "REG.  "},
    };
    // The result is the index of the first student without a matching row. Student 40000002 has
    // one row with the right subject and one with the right condition, but no row with both, so
    // index 1 comes back.
    EXPECT_EQ(firstWithoutGradeRow(lines, rows, "L901", "REG.  "), 1);
    // The first student has no LIB. row, so the search stops at 0 and does not reach the second,
    // who has one.
    EXPECT_EQ(firstWithoutGradeRow(lines, rows, "L901", "LIB."), 0);
    lines.erase(lines.begin() + 1);
    // The condition matches without its trailing blanks, and -1 says that nobody lacks a row.
    EXPECT_EQ(firstWithoutGradeRow(lines, rows, "L901", "REG."), -1);
    // The record number is padded with zeros to eight digits, and the name loses its trailing
    // blanks.
    EXPECT_EQ(missingGradeRowText(12, "ARCE, LUIS    "),
              "No se pudo grabar correctamente el Acta Nº 00000012.\r\n\r\nExiste un problema con "
              "la Asignatura o Condición\r\ndel Alumno ARCE, LUIS\r\n\r\nTome nota del problema y "
              "avise a los responsables del Sistema...");
}

}  // namespace
