#include "grading/subject_marks.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace grading;

namespace {

Decimal d(const char* t) {
    return dec(t);
}

PeriodMarks periodMarks(std::initializer_list<const char*> list) {
    PeriodMarks m{};
    int i = 0;
    for (const char* t : list) m[i++] = d(t);
    return m;
}

SubjectMarkInput row(const char* form) {
    SubjectMarkInput in;
    in.form = QString::fromLatin1(form);
    in.conduct = {"--", "--", "--"};
    in.subject = "LMAT";
    in.tag = "    ";
    in.student = "12345678";
    in.level.letter = u'M';
    in.level.firstReadmission = 10;
    in.level.yearEnd = QDate(2024, 12, 20);
    return in;
}

// A row whose three periods average to the given values (one mark each).
SubjectMarkInput periods(const char* form, const char* p1, const char* p2, const char* p3) {
    SubjectMarkInput in = row(form);
    in.marks[0][0] = d(p1);
    in.marks[1][0] = d(p2);
    in.marks[2][0] = d(p3);
    return in;
}

AreaModuleMember areaMember(QChar type, const char* p1, const char* p2, const char* p3,
                            const char* parent = "LMAT") {
    AreaModuleMember m;
    m.parent = QString::fromLatin1(parent);
    m.type = type;
    m.conduct = {"--", "--", "--"};
    m.marks[0][0] = d(p1);
    m.marks[1][0] = d(p2);
    m.marks[2][0] = d(p3);
    m.examDate = "  -  -    ";
    return m;
}

AreaModuleMember module(const char* mark, const char* conduct = "--", const char* parent = "LTAL") {
    AreaModuleMember m;
    m.parent = QString::fromLatin1(parent);
    m.type = u'M';
    m.conduct = {QString::fromLatin1(conduct), "--", "--"};
    m.moduleMark = d(mark);
    m.examDate = "  -  -    ";
    return m;
}

void expectSummary(const SubjectMarkSummary& s, std::array<const char*, 5> values,
                   std::array<const char*, 5> texts, int kind) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.values[i], d(values[i])) << "value " << i + 1;
        EXPECT_EQ(s.texts[i], QString::fromLatin1(texts[i])) << "text " << i + 6;
    }
    EXPECT_EQ(s.kind, kind);
}

}  // namespace

TEST(FinalMark, StageFormsOneValueDecides) {
    struct Case {
        const char* p1;
        int expected100;  // expected * 100
    } cases[] = {{"7.5", 750}, {"99", 9900}, {"95", 9900}, {"86", 9900}, {"93", 9300},
                 {"89", 8900}, {"97", 9800}, {"88", 9800}, {"0", 0}};
    for (const char* form : {"E", "O", "R", "D"}) {
        for (const Case& c : cases) {
            EXPECT_EQ(RETUCF(QString::fromLatin1(form), d(c.p1), 7, 8),
                      Decimal::fromUnits(c.expected100 * 10000))
                << form << " " << c.p1;
        }
    }
}

TEST(FinalMark, ThreeTermsFirstRuleThatFits) {
    struct Case {
        const char *p1, *p2, *p3, *expected;
    } cases[] = {
        {"7", "8", "6.5", "7.16"},  // three marks, truncated
        {"8.20", "7.10", "6.30", "7.20"},
        {"7", "99", "95", "7"},
        {"99", "8", "86", "8"},
        {"95", "99", "6", "6"},
        {"7", "8", "99", "7.5"},
        {"99", "8", "6", "7"},
        {"7", "99", "6", "6.5"},
        {"99", "99", "87", "99"},
        {"93", "7", "8", "93"},
        {"7", "92", "8", "92"},
        {"91", "7", "8", "8"},
        {"91", "7", "0", "0"},
        {"7", "91", "8", "8"},
        {"7", "91", "0", "91"},
        {"90", "7", "8", "8"},
        {"7", "8", "90", "90"},
        {"89", "7", "8", "89"},
        {"98", "7", "8", "98"},
        {"7", "8", "94", "98"},
        {"7", "8", "0", "0"},
        {"0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RETUCF(u"T", d(c.p1), d(c.p2), d(c.p3)), d(c.expected))
            << c.p1 << " " << c.p2 << " " << c.p3;
    }
}

TEST(FinalMark, TwoPeriodsFirstRuleThatFits) {
    struct Case {
        const char *p1, *p2, *expected;
    } cases[] = {
        {"7", "8", "7.5"},  {"4.00", "6.20", "5.1"}, {"7", "99", "7"},  {"95", "6", "6"},
        {"99", "86", "99"}, {"93", "7", "93"},       {"7", "92", "92"}, {"91", "7", "7"},
        {"7", "91", "91"},  {"90", "8", "8"},        {"90", "0", "90"}, {"89", "7", "89"},
        {"94", "0", "98"},  {"7", "0", "0"},         {"0", "0", "0"},
    };
    for (const char* form : {"C", "S"}) {
        for (const Case& c : cases) {
            EXPECT_EQ(RETUCF(QString::fromLatin1(form), d(c.p1), d(c.p2), 9), d(c.expected))
                << form << " " << c.p1 << " " << c.p2;
        }
    }
}

TEST(SubjectMarks, FormTRaisingAndDefinitive) {
    expectSummary(FUNPROME(context(), periods("T", "7", "8", "6.5")),
                  {"7", "8", "6.5", "7.5", "7.5"}, {" 7.00", " 8.00", " 6.50", " 7.50", " 7.50"},
                  1);

    SubjectMarkInput noRounding = periods("T", "7", "8", "6.5");
    noRounding.modality.noRounding = true;
    expectSummary(FUNPROME(context(), noRounding), {"7", "8", "6.5", "7.16", "7.16"},
                  {" 7.00", " 8.00", " 6.50", " 7.16", " 7.16"}, 1);

    SubjectMarkInput failing = periods("T", "7", "5", "4");
    expectSummary(FUNPROME(context(), failing), {"7", "5", "4", "5.5", "0"},
                  {" 7.00", " 5.00", " 4.00", " 5.50", "--.--"}, 1);
    failing.februaryExam = 6;
    EXPECT_EQ(FUNPROME(context(), failing).definitiveText(), u" 6.00");
    failing.februaryExam = 5;
    failing.decemberExam = 7;
    EXPECT_EQ(FUNPROME(context(), failing).definitive(), 7);

    SubjectMarkInput approvedFirst = periods("T", "0", "8", "6");
    approvedFirst.conduct[0] = "SC";
    expectSummary(FUNPROME(context(), approvedFirst), {"99", "8", "6", "7", "7"},
                  {"S/CLF", " 8.00", " 6.00", " 7.00", " 7.00"}, 1);

    // The last term below the pass mark keeps the definitive at 0 (three-period rule).
    SubjectMarkInput lastFails = periods("T", "9", "9", "5");
    EXPECT_EQ(FUNPROME(context(), lastFails).finalMark(), dec("8"));  // 7.66 -> 8
    EXPECT_EQ(FUNPROME(context(), lastFails).definitive(), 0);

    // The other-school average counts as one more mark of its period.
    SubjectMarkInput other = periods("T", "6", "8", "8");
    other.otherSchoolAverage[0] = 8;
    EXPECT_EQ(FUNPROME(context(), other).period(1), 7);
}

TEST(SubjectMarks, FormCAndOtherForms) {
    SubjectMarkInput c = periods("C", "7", "0", "0");
    EXPECT_EQ(FUNPROME(context(), c).finalMark(), 0);
    EXPECT_EQ(FUNPROME(context(), c).definitiveText(), u"--.--");

    // Two-period rule: period 2 must pass, unless period 1 is 99.
    SubjectMarkInput twoPass = periods("C", "9", "5", "0");
    EXPECT_EQ(FUNPROME(context(), twoPass).finalMark(), 7);
    EXPECT_EQ(FUNPROME(context(), twoPass).definitive(), 0);

    SubjectMarkInput partial = row("S");
    partial.marks[0] = periodMarks({"7", "8"});
    partial.marks[1] = periodMarks({"7", "8", "0", "0", "0", "6"});
    const SubjectMarkSummary s = FUNPROME(context(), partial);
    EXPECT_EQ(s.period(1), 94);
    EXPECT_EQ(s.periodText(1), u"N/APR");
    EXPECT_EQ(s.period(2), 7);
    EXPECT_EQ(s.finalMark(), 98);
    EXPECT_EQ(s.finalText(), u"NOAPR");

    SubjectMarkInput full = row("S");
    full.marks[0] = periodMarks({"7", "8", "0", "0", "0", "6"});
    full.marks[1] = periodMarks({"8", "8", "0", "0", "0", "8"});
    EXPECT_EQ(FUNPROME(context(), full).finalMark(), dec("7.5"));  // (7 + 8) / 2
    EXPECT_EQ(FUNPROME(context(), full).definitive(), dec("7.5"));

    SubjectMarkInput none = row("S");
    none.marks[0] = periodMarks({"0", "0", "7"});  // marks 1, 2 and 6 all missing
    EXPECT_EQ(FUNPROME(context(), none).period(1), 0);

    // A special grade shows only in a period whose marks 1, 2 and 6 are all given.
    SubjectMarkInput coded = row("S");
    coded.conduct = {"SC", "SC", "--"};
    coded.marks[0] = periodMarks({"7", "8", "0", "0", "0", "6"});
    coded.marks[1] = periodMarks({"7", "8"});
    SubjectMarkSummary cs = FUNPROME(context(), coded);
    EXPECT_EQ(cs.period(1), 99);
    EXPECT_EQ(cs.periodText(1), u"S/CLF");
    EXPECT_EQ(cs.period(2), 94);
    EXPECT_EQ(cs.periodText(2), u"N/APR");
    coded.marks[1] = PeriodMarks{};
    cs = FUNPROME(context(), coded);
    EXPECT_EQ(cs.period(2), 0);
    EXPECT_EQ(cs.periodText(2), u"--.--");
    EXPECT_EQ(cs.finalMark(), 0);
}

TEST(SubjectMarks, FormEWithoutLearningContentsCountsAbsences) {
    SubjectMarkInput e = row("E");
    e.marks[0] = periodMarks({"7", "7", "7", "7", "7", "7"});
    e.marks[1] = periodMarks({"8", "8", "8", "8", "8", "8"});
    GradingContext ctx = context();
    QString askedSchool, askedStudent;
    QDate askedDate;
    Decimal total = 12;
    const AbsenceTotal absences = [&](const QString& school, const QString& student,
                                      const QDate& date) {
        askedSchool = school;
        askedStudent = student;
        askedDate = date;
        return total;
    };
    // P1 is there but the absences exceed p_reinc: the final becomes 0.
    expectSummary(FUNPROME(ctx, e, absences), {"7.5", "0", "0", "0", "0"},
                  {" 7.50", "--.--", "--.--", "--.--", "--.--"}, 1);
    EXPECT_EQ(askedSchool, u"0087");
    EXPECT_EQ(askedStudent, u"12345678");
    EXPECT_EQ(askedDate, ctx.today);

    total = 10;  // at the limit: not above it
    expectSummary(FUNPROME(ctx, e, absences), {"7.5", "0", "0", "7.5", "7.5"},
                  {" 7.50", "--.--", "--.--", " 7.50", " 7.50"}, 1);

    total = 12;
    e.februaryExam = 7;  // a passing exam mark still gives the definitive
    EXPECT_EQ(FUNPROME(ctx, e, absences).definitive(), 7);

    SubjectMarkInput failing = row("E");
    failing.marks[0] = periodMarks({"9", "5"});
    failing.marks[1] = periodMarks({"9"});
    EXPECT_EQ(FUNPROME(ctx, failing, absences).period(1), 0);  // a failing mark voids
}

TEST(SubjectMarks, StageValuationForms) {
    SubjectMarkInput o = row("O");
    o.conduct[0] = "NO";
    expectSummary(FUNPROME(context(), o), {"92", "0", "0", "92", "92"},
                  {"NOOPT", "--.--", "--.--", "NOOPT", "NOOPT"}, 1);

    // Only period 2 holds a special grade.
    SubjectMarkInput second = row("R");
    second.conduct[1] = "SC";
    expectSummary(FUNPROME(context(), second), {"0", "99", "0", "99", "99"},
                  {"--.--", "S/CLF", "--.--", "APROB", "APROB"}, 1);

    // Both periods: period 1 decides, period 2 still shows its own grade.
    SubjectMarkInput both = row("O");
    both.conduct[0] = "NO";
    both.conduct[1] = "SC";
    expectSummary(FUNPROME(context(), both), {"92", "99", "0", "92", "92"},
                  {"NOOPT", "S/CLF", "--.--", "NOOPT", "NOOPT"}, 1);

    // A stored definitive below 11 replaces the special grade's final.
    SubjectMarkInput stored = row("D");
    stored.conduct[0] = "RL";
    stored.storedDefinitive = 4;
    expectSummary(FUNPROME(context(), stored), {"98", "0", "0", "4", "4"},
                  {" RLD ", "--.--", "--.--", " 4.00", " 4.00"}, 1);

    // Without codes the final is the stored definitive; a failing one still shows.
    SubjectMarkInput plain = row("O");
    plain.marks[0] = periodMarks({"5", "6"});
    plain.storedDefinitive = 5;
    expectSummary(FUNPROME(context(), plain), {"5.5", "0", "0", "5", "5"},
                  {" 5.50", "--.--", "--.--", " 5.00", " 5.00"}, 1);
    plain.marks[0] = PeriodMarks{};
    EXPECT_EQ(FUNPROME(context(), plain).definitive(), 0);  // no P1: no definitive

    // Form E with learning contents follows the same rule.
    GradingContext cpz = context();
    cpz.learningContents = true;
    SubjectMarkInput e = row("E");
    e.conduct[0] = "EQ";
    EXPECT_EQ(FUNPROME(cpz, e).finalMark(), 95);
}

TEST(SubjectMarks, ModuleRows) {
    SubjectMarkInput m = row("T");
    m.tag = "MTAL";
    m.moduleMark = 8;
    expectSummary(FUNPROME(context(), m), {"8", "0", "0", "8", "8"},
                  {" 8.00", "--.--", "--.--", " 8.00", " 8.00"}, 5);

    m.conduct[0] = "RL";
    expectSummary(FUNPROME(context(), m), {"98", "0", "0", "98", "98"},
                  {" RLD ", "--.--", "--.--", "NOAPR", "--.--"}, 5);

    m.conduct[0] = "EQ";
    EXPECT_EQ(FUNPROME(context(), m).finalMark(), 99);
    m.conduct[0] = "EX";
    EXPECT_EQ(FUNPROME(context(), m).definitive(), 89);

    SubjectMarkInput failing = row("T");
    failing.tag = "MTAL";
    failing.moduleMark = 5;
    EXPECT_EQ(FUNPROME(context(), failing).definitive(), 0);
    failing.decemberExam = 7;
    EXPECT_EQ(FUNPROME(context(), failing).finalMark(), 5);
    EXPECT_EQ(FUNPROME(context(), failing).definitive(), 7);
}

TEST(SubjectMarks, AreaMembers) {
    for (const char* tag : {"ALMA", "RLMA", "CLMA"}) {
        SubjectMarkInput a = periods("T", "7", "8", "6");
        a.tag = QString::fromLatin1(tag);
        expectSummary(FUNPROME(context(), a), {"7", "8", "6", "7", "0"},
                      {" 7.00", " 8.00", " 6.00", " 7.00", "--.--"}, 2);
        a.februaryExam = 8;
        EXPECT_EQ(FUNPROME(context(), a).finalMark(), 8);
        EXPECT_EQ(FUNPROME(context(), a).finalText(), u" 8.00");
    }
}

TEST(SubjectMarks, AreaHeadWithOwnMarks) {
    SubjectMarkInput head = periods("T", "6", "6", "6");
    head.table = {areaMember(u'A', "7", "7", "7"), areaMember(u'A', "8", "8", "8"),
                  areaMember(u'A', "2", "2", "2", "LOTR")};  // another area: not read
    head.table[0].examDate = "10-12-2024";
    head.table[1].examDate = "05-12-2024";
    SubjectMarkSummary s = FUNPROME(context(), head);
    expectSummary(s, {"6", "6", "6", "6", "7"}, {" 6.00", " 6.00", " 6.00", " 6.00", " 7.00"}, 3);
    EXPECT_EQ(s.approvalDate, u"10-12-2024");  // the later of the members' dates

    // A member that fails without an exam mark makes the definitive 0.
    head.table[1] = areaMember(u'A', "5", "5", "5");
    EXPECT_EQ(FUNPROME(context(), head).definitive(), 0);

    // ... unless it has an exam mark: then that mark is one of the results.
    head.table[1].februaryExam = 8;
    EXPECT_EQ(FUNPROME(context(), head).definitive(), 7);

    // Exempting results (99) do not count; all exempt gives 99.
    SubjectMarkInput exempt = periods("T", "0", "0", "0");
    exempt.conduct = {"SC", "SC", "SC"};
    exempt.table = {areaMember(u'A', "0", "0", "0")};
    exempt.table[0].conduct = {"EQ", "SC", "AA"};
    EXPECT_EQ(FUNPROME(context(), exempt).definitive(), 99);
    EXPECT_EQ(FUNPROME(context(), exempt).definitiveText(), u"APROB");

    // Members with no dates: the level's end date.
    SubjectMarkInput noDates = periods("T", "6", "6", "6");
    noDates.table = {areaMember(u'A', "7", "7", "7")};
    EXPECT_EQ(FUNPROME(context(), noDates).approvalDate, u"20-12-2024");

    // Under form C members pass by the two-period rule; under other forms none passes.
    SubjectMarkInput formC = periods("C", "6", "6", "0");
    formC.table = {areaMember(u'A', "7", "8", "0")};
    EXPECT_EQ(FUNPROME(context(), formC).definitive(), dec("7"));  // (7.5 + 6) / 2 = 6.75 -> 7
    formC.form = "S";
    EXPECT_EQ(FUNPROME(context(), formC).definitive(), 0);
}

TEST(SubjectMarks, AggregateLoopOrderAndEarlyExit) {
    // Type R members head a subject without own marks (kind 4): the mean of the passing ones.
    SubjectMarkInput head = row("T");
    head.table = {areaMember(u'R', "7", "7", "7"), areaMember(u'R', "9", "9", "9")};
    SubjectMarkSummary s = FUNPROME(context(), head);
    expectSummary(s, {"0", "0", "0", "0", "8"}, {"--.--", "--.--", "--.--", "--.--", " 8.00"}, 4);
    EXPECT_EQ(s.approvalDate, u"20-12-2024");

    // A failing R member ends the loop, clears the date and voids the definitive.
    head.table = {areaMember(u'R', "5", "5", "5"), areaMember(u'R', "9", "9", "9")};
    s = FUNPROME(context(), head);
    EXPECT_EQ(s.definitive(), 0);
    EXPECT_EQ(s.approvalDate, u"  -  -    ");

    // Type C is read like R in the loop, but it gives the area-head kind.
    head.table = {areaMember(u'C', "9", "9", "9"), areaMember(u'C', "5", "5", "5")};
    s = FUNPROME(context(), head);
    EXPECT_EQ(s.kind, 3);
    EXPECT_EQ(s.definitive(), 0);
}

TEST(SubjectMarks, ModuleAggregate) {
    SubjectMarkInput parent = row("T");
    parent.subject = "LTAL";
    parent.table = {module("8"), module("7"), module("0", "EQ")};
    SubjectMarkSummary s = FUNPROME(context(), parent);
    expectSummary(s, {"0", "0", "0", "0", "7.5"}, {"--.--", "--.--", "--.--", "--.--", " 7.50"}, 4);
    EXPECT_EQ(s.approvalDate, u"20-12-2024");

    // A module that fails and has no exempting grade voids the aggregate.
    parent.table = {module("8"), module("4"), module("9")};
    EXPECT_EQ(FUNPROME(context(), parent).definitive(), 0);
    parent.table = {module("8"), module("0", "RL")};
    EXPECT_EQ(FUNPROME(context(), parent).definitive(), 0);

    // Modules passed through an exam: the definitive is the mean of those exam marks only.
    parent.table = {module("9"), module("4"), module("3")};
    parent.table[1].februaryExam = 6;
    parent.table[1].examDate = "01-03-2025";
    parent.table[2].decemberExam = 7;
    parent.table[2].examDate = "12-12-2024";
    s = FUNPROME(context(), parent);
    EXPECT_EQ(s.definitive(), dec("6.5"));
    EXPECT_EQ(s.approvalDate, u"01-03-2025");

    // A failing module after one passed through an exam still voids the aggregate.
    parent.table << module("2");
    EXPECT_EQ(FUNPROME(context(), parent).definitive(), 0);

    // A mean below the pass mark gives 0 (possible with a lower pass mark in the members).
    GradingContext low = context();
    low.passMark = 4;
    parent.table = {module("4"), module("5")};
    EXPECT_EQ(FUNPROME(low, parent).definitive(), dec("4.5"));
}

TEST(SubjectMarks, School0091) {
    GradingContext ctx = context("0091");
    SubjectMarkInput in = row("T");
    in.marks[0] = periodMarks({"7", "7", "7", "7"});
    in.marks[1] = periodMarks({"5", "5", "5", "5"});
    in.marks[2] = periodMarks({"8", "8", "8", "8"});
    expectSummary(FUNPROME(ctx, in), {"7", "5", "8", "8", "8"},
                  {" 7.00", " 5.00", " 8.00", " 8.00", " 8.00"}, 1);

    in.marks[0] = periodMarks({"8", "8", "8", "8"});
    in.marks[1] = periodMarks({"8", "8", "8", "8"});
    in.marks[2] = periodMarks({"5", "5", "5", "5"});
    expectSummary(FUNPROME(ctx, in), {"8", "8", "5", "5", "0"},
                  {" 8.00", " 8.00", " 5.00", " 5.00", "--.--"}, 1);

    // F below period 3 becomes period 3; the pass mark of the text is still NAP.
    in.marks[0] = periodMarks({"6", "6", "6", "6"});
    in.marks[1] = periodMarks({"6", "6", "6", "6"});
    in.marks[2] = periodMarks({"6", "6", "6", "6"});
    ctx.passMark = 7;
    const SubjectMarkSummary s = FUNPROME(ctx, in);
    EXPECT_EQ(s.definitive(), 6);
    EXPECT_EQ(s.definitiveText(), u"--.--");

    // The module and area cases do not apply at this school.
    in.tag = "MTAL";
    EXPECT_EQ(FUNPROME(ctx, in).kind, 1);
}

TEST(SubjectMarks, FormBBimesters) {
    SubjectMarkInput b = row("B");
    b.marks[0] = periodMarks({"35", "40", "0", "45"});
    expectSummary(FUNPROME(context(), b), {"35", "40", "0", "45", "40"},
                  {"3.5", "4.0", "-.-", "4.5", "4.00"}, 1);
    b.marks[0] = periodMarks({"35", "40", "41"});
    EXPECT_EQ(FUNPROME(context(), b).definitive(), dec("38.66"));  // truncated
}

TEST(SubjectMarks, SubjectWithMembersByStudentIsAnAggregate) {
    // The same subject with an empty table (the grid by subject) is a plain subject.
    SubjectMarkInput head = periods("T", "6", "6", "6");
    EXPECT_EQ(FUNPROME(context(), head).kind, 1);
    head.table = {areaMember(u'A', "7", "7", "7")};
    EXPECT_EQ(FUNPROME(context(), head).kind, 3);
}
