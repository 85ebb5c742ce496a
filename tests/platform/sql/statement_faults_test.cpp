// The tests' faults on their own: how they number a batch, where they cut it, and what a batch
// the server stopped early gives back.
#include "platform/sql/statement_faults.h"

#include <gtest/gtest.h>

namespace {

using Plan = sql::StatementFaults::Plan;

TEST(StatementFaults, NumberOnlyTheOperationsStatementsAndCutAtTheFirstFault) {
    struct Case {
        const char* name;
        std::vector<bool> numbered;
        int refuse, lose;  // n-th statement from now, 0 for none
        size_t count;
        int refuseAt, loseAt;
        std::vector<quint64> numbers;
    };
    const Case cases[] = {
        {"no fault", {true, true, true}, 0, 0, 3, -1, -1, {1, 2, 3}},
        {"refused: cut before it", {true, true, true}, 2, 0, 1, 1, -1, {1, 2, 0}},
        {"reply lost: cut after it", {true, true, true}, 0, 2, 2, -1, 1, {1, 2, 0}},
        {"the connection's own are not counted", {false, true, true}, 2, 0, 2, 2, -1, {0, 1, 2}},
        {"the first fault cuts", {true, true, true}, 3, 1, 1, -1, 0, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sql::StatementFaults f;
        if (k.refuse) f.refuse({k.refuse}, {1205, "Lock wait timeout exceeded"});
        if (k.lose) f.loseReplyOf(k.lose);
        const Plan p = f.plan(k.numbered);
        EXPECT_EQ(p.count, k.count);
        EXPECT_EQ(p.refuseAt, k.refuseAt);
        EXPECT_EQ(p.loseAt, k.loseAt);
        EXPECT_EQ(p.numbers, k.numbers);
    }
}

// A batch the server stopped before a statement that carried a fault: the statements that did
// not run are numbered again next time, and the fault falls on the same statement.
TEST(StatementFaults, StatementsThatDidNotRunKeepTheirNumbersAndFaults) {
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "reply lost");
        sql::StatementFaults f;
        if (refuse)
            f.refuse({3}, {1213, "Deadlock"});
        else
            f.loseReplyOf(3);
        const std::vector<bool> batch(4, true);
        const Plan first = f.plan(batch);
        f.giveBack(first, 0);  // the server refused the first statement
        EXPECT_EQ(f.numbered(), 1u);
        const Plan again = f.plan(batch);
        EXPECT_EQ(again.numbers, (std::vector<quint64>{2, 3, 0, 0}));
        EXPECT_EQ(refuse ? again.refuseAt : again.loseAt, 1);
    }
    // A fault on a statement that ran is spent.
    sql::StatementFaults f;
    f.loseReplyOf(1);
    f.giveBack(f.plan({true, true}), 0);
    EXPECT_EQ(f.plan({true}).loseAt, -1);
}

}  // namespace
