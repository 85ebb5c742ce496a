/*
 * Runs the averages that grade entry dialogs recalculate, without a dialog: values sit in numbered
 * slots, and two callbacks record which slots were refreshed or enabled. A test fills some slots,
 * runs one calculation, then reads the result slot and the recorded calls. Final averages go to
 * slot 29 with a date in slot 31, while partial ones choose their target by mode and switch slot
 * 24 on or off. Form D stores positions in a scale where the other forms store marks.
 */
#include "grading/dialog_averages.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace grading;

namespace {

// Records what the rules do to the dialog's controls.
struct FakeControls {
    QList<int> refreshed;
    QMap<int, bool> enabled;
    // The callbacks keep a pointer to this object, so it must outlive the controls it hands out.
    GradeEntryControls controls() {
        return {[this](int slot) { refreshed << slot; },
                [this](int slot, bool on) { enabled[slot] = on; }};
    }
};

LevelRow level() {
    LevelRow l;
    l.letter = u'M';
    // This is the date the final averages write to slot 31 when there is a result.
    l.yearEnd = QDate(2024, 12, 20);
    return l;
}

void set(GradeEntryValues& v, const QList<std::pair<int, const char*>>& given) {
    for (const auto& [slot, value] : given) v.setNumber(slot, dec(value));
}

}  // namespace

// Slots 1 to 3 hold a mark and its two recoveries: 4 then 7 counts as 7, and with the 8 in slot 4
// gives 7.5. A group that never passes, such as 4, 5, 5 in slots 7 to 9, voids the average despite
// two marks of 9. The last case is 19 / 3 = 6.33.
TEST(FormRAverage, Examples) {
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> given;
        const char* average;
        bool dated;
    } cases[] = {
        {"first recovery counts", {{1, "4"}, {2, "7"}, {4, "8"}}, "7.5", true},
        {"second recovery counts", {{1, "4"}, {2, "5"}, {3, "9"}, {4, "8"}}, "8.5", true},
        {"evaluation 3 never reaches the pass mark",
         {{1, "9"}, {7, "4"}, {8, "5"}, {9, "5"}, {10, "9"}},
         "0",
         false},
        {"all empty", {}, "0", false},
        {"JIS groups count", {{25, "5"}, {26, "6"}, {27, "8"}}, "7", true},
        {"JIS without recovery voids", {{4, "9"}, {27, "5"}}, "0", false},
        {"raised to the half point", {{1, "7"}, {4, "6"}, {7, "6"}}, "6.5", true},  // 6.33
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GradeEntryValues v;
        set(v, c.given);
        FakeControls fake;
        CALCULAPROMEDIO(context(), fake.controls(), v, level());
        EXPECT_EQ(v.number(29), dec(c.average));
        EXPECT_EQ(v[31].toDate(), c.dated ? QDate(2024, 12, 20) : QDate());
        // Without an average the date is emptied, but the slot must keep its date type.
        EXPECT_EQ(v[31].type(), base::ValueType::Date);
        EXPECT_EQ(fake.refreshed, (QList<int>{29, 31}));
    }
}

TEST(FormDAverage, ScaleIndexes) {
    // Index 2 is "10", 5 is " 7", 6 is " 6", 7 is " 5", 12 is "SN", 1 is "--".
    struct Case {
        // In the case where the recovery counts, slot 1 fails and its recovery, index 5, is worth
        // 7. Slot 7 holds index 2, worth 10, so the average is (7 + 10) / 2 = 8.5.
        const char* name;
        QList<std::pair<int, const char*>> given;
        const char* average;
        bool dated;
    } cases[] = {
        {"mark 7 counts, its recovery 5 goes back", {{1, "5"}, {19, "7"}}, "7", true},
        {"recovery counts", {{1, "8"}, {19, "5"}, {7, "2"}}, "8.5", true},
        {"failing mark and recovery void", {{1, "8"}, {19, "7"}, {2, "2"}}, "0", false},
        {"no mark with SN voids", {{1, "2"}, {20, "12"}}, "0", false},
        {"no mark with another recovery is skipped",
         {{2, "2"}, {20, "5"}, {11, "1"}, {28, "3"}},
         "10",
         true},
        {"SN as the mark needs a recovery", {{3, "12"}, {21, "6"}}, "6", true},
        {"slot 6 is not read", {{6, "7"}}, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GradeEntryValues v;
        // Index 1 is the empty mark, so the slots are preset to it before the case's own values go
        // on top.
        for (int s : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}) {
            v.setNumber(s, 1);
        }
        set(v, c.given);
        FakeControls fake;
        CALCULAPROMEDIO_A(context(), fake.controls(), v, level());
        EXPECT_EQ(v.number(29), dec(c.average));
        EXPECT_EQ(v[31].toDate(), c.dated ? QDate(2024, 12, 20) : QDate());
        // The exact list is not compared, because a recovery put back to index 1 is refreshed as
        // well.
        EXPECT_TRUE(fake.refreshed.contains(29));
        EXPECT_TRUE(fake.refreshed.contains(31));
    }

    // The 7 already passes, so the recovery in slot 19 is not kept, and its control must be
    // refreshed to show that.
    GradeEntryValues v;
    v.setNumber(1, 5);   // " 7"
    v.setNumber(19, 7);  // " 5"
    FakeControls fake;
    CALCULAPROMEDIO_A(context(), fake.controls(), v, level());
    EXPECT_EQ(v.number(19), 1);  // back to "--"
    EXPECT_TRUE(fake.refreshed.contains(19));
}

TEST(PartialAverages, ModesAndApprovalDate) {
    // Averages rise to the next half: 20 / 3 = 6.66 becomes 7, and 5.2 becomes 5.5. Results of 6.5
    // and 7 enable the date; 5.5 and below do not.
    struct Case {
        const char* name;
        int mode;
        QList<std::pair<int, const char*>> given;
        int target;
        const char* result;
        bool dateEnabled;
    } cases[] = {
        {"form T period 3", 1, {{13, "7"}, {14, "8"}, {18, "6"}}, 27, "7", true},
        {"form T below the pass mark", 1, {{13, "5"}, {14, "6"}}, 27, "5.5", false},
        {"form T slots outside are not read", 1, {{12, "9"}, {13, "5"}}, 27, "5", false},
        {"module average raised", 2, {{1, "6"}, {2, "7"}, {9, "7"}}, 10, "7", true},  // 6.66
        {"module average empty", 2, {}, 10, "0", false},
        {"module average 5.2", 2, {{1, "5"}, {2, "5.4"}}, 10, "5.5", false},
        {"form C period 2", 5, {{7, "6"}, {12, "7"}}, 26, "6.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GradeEntryValues v;
        set(v, c.given);
        FakeControls fake;
        CALCUPRO(context(), c.mode, 3, v, fake.controls());
        EXPECT_EQ(v.number(c.target), dec(c.result));
        EXPECT_EQ(fake.refreshed, QList<int>{c.target});
        // This must come before the lookup: operator[] would insert false for a missing key and
        // pass for a disabled control.
        ASSERT_TRUE(fake.enabled.contains(24));
        EXPECT_EQ(fake.enabled[24], c.dateEnabled);
    }

    // School 0091's own average applies here too.
    GradeEntryValues v;
    set(v, {{13, "8"}, {14, "7"}, {15, "9"}, {16, "6"}});
    FakeControls fake;
    CALCUPRO(context("0091"), 1, 3, v, fake.controls());
    // The plain mean of 8, 7, 9 and 6 is 7.5, so the 8 shows that the school's own rule was used.
    EXPECT_EQ(v.number(27), 8);

    // Modes the dialogs do not use change nothing.
    GradeEntryValues untouched;
    CALCUPRO(context(), 3, 1, untouched, fake.controls());
    EXPECT_TRUE(untouched[26].isNone());
}
