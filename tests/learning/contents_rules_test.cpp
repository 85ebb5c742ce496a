// The rules of the learning contents: stages, the subject list and the checklist's states.
#include "learning/contents.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

using namespace learning;

TEST(LearningStage, FollowsTheFirstClosingDate) {
    const QDate close1(2026, 6, 30);
    EXPECT_EQ(stageOn(QDate(2026, 6, 30), close1), 1);
    EXPECT_EQ(stageOn(QDate(2026, 7, 1), close1), 2);
    // A school that has not set the date is still in the first stage.
    EXPECT_EQ(stageOn(QDate(2026, 7, 1), QDate()), 1);
    EXPECT_EQ(stageTexts(), (QStringList{QStringLiteral("1º ETAPA/CUATRIMESTRE"),
                                         QStringLiteral("2º ETAPA/CUATRIMESTRE")}));
}

QStringList entries(const SubjectList& list) {
    QStringList out;
    for (const SubjectEntry& e : list)
        out << QStringLiteral("%1:%2:%3").arg(e.number).arg(e.code, e.name);
    return out;
}

TEST(LearningSubjects, ListOfAPlan) {
    const QStringList plan = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};
    const QStringList alternative = {QStringLiteral("201"), QStringLiteral("102")};
    const QHash<QString, QString> names = {{QStringLiteral("101"), QStringLiteral("MATEMATICA")},
                                           {QStringLiteral("102"), QStringLiteral("LENGUA")}};
    // By student: every subject, m_plan first, numbered in that order.
    EXPECT_EQ(
        entries(subjectList(plan, alternative, names, QString())),
        (QStringList{"1:101:MATEMATICA", "2:102:LENGUA", "3:103:", "4:201:", "5:102:LENGUA"}));
    // By subject: the rows of that code only, in both tables.
    EXPECT_EQ(entries(subjectList(plan, alternative, names, QStringLiteral("L102"))),
              (QStringList{"1:102:LENGUA", "2:102:LENGUA"}));
    EXPECT_TRUE(subjectList(plan, alternative, names, QStringLiteral("L999")).empty());
}

TEST(LearningSubjects, NamingLetter) {
    EXPECT_EQ(namingLetter(QStringLiteral("I301"), QStringLiteral("PLANPRIMARIOP01")), u'I');
    EXPECT_EQ(namingLetter(QStringLiteral("L101"), QStringLiteral("PLANINICIALI001")), u'L');
    // Without a subject key the plan decides: character 11 "I" is a kindergarten plan.
    EXPECT_EQ(namingLetter(QString(), QStringLiteral("PLANINICIAI0001")), u'I');
    EXPECT_EQ(namingLetter(QString(), QStringLiteral("PLANPRIMARP0001")), u'L');
    EXPECT_EQ(namingLetter(QString(), QStringLiteral("CORTO")), u'L');
}

TEST(LearningPairs, PlaceholderGivesWayToTheFirstPair) {
    PairList list = withPlaceholder(PairList{});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(onlyPlaceholder(list));
    EXPECT_EQ(list[0].position, 0);
    addToList(list, Pair{7, {}, {}, {}, 1, QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_FALSE(onlyPlaceholder(list));
    addToList(list, Pair{9, {}, {}, {}, 2, QStringLiteral("c"), QStringLiteral("d")});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, 9);
}

TEST(LearningChecklist, StatesAndFlags) {
    Checklist list(6);
    for (int i = 0; i < 6; ++i) {
        list[size_t(i)].state = i;  // 5 is no state of ours
        list[size_t(i)].pairId = i + 1;
        list[size_t(i)].flags = {true, true, true, true};
    }
    PONE_TRU_FAL(list);
    const std::array<bool, 4> expected[6] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {false, false, true, false},  {false, false, false, true}, {false, false, false, false}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list[size_t(i)].flags, expected[i]) << i;
        EXPECT_EQ(int(stateOf(list[size_t(i)])), i == 5 ? 0 : i) << i;
    }
    // Double click on EP of a row marked L: only EP stays.
    CAMBIACHEK(list, 1, 6);
    EXPECT_EQ(list[1].flags, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(stateOf(list[1]), State::InProgress);
    // Columns outside the four states and rows outside the list change nothing.
    CAMBIACHEK(list, 1, 4);
    CAMBIACHEK(list, 1, 9);
    CAMBIACHEK(list, 6, 5);
    EXPECT_EQ(stateOf(list[1]), State::InProgress);
    CAMBIACHEK(list, 0, 8);
    EXPECT_EQ(stateOf(list[0]), State::PendingIntegration);

    EXPECT_FALSE(onlyPlaceholder(list));
    EXPECT_TRUE(onlyPlaceholder(withPlaceholder(Checklist{})));
}

}  // namespace
