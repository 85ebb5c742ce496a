/*
 * Numbers the statements a connection sends and cuts a batch short where a fault falls due, so
 * that a test can fail one exact statement. A fault is kept as an absolute number, the count so
 * far plus n, and plan uses it up on meeting it. giveBack undoes the part of a plan that the
 * server never ran, so it needs the plan of the batch just sent. Faults for a connection not yet
 * open wait in one slot shared by the whole program.
 */
#include "platform/sql/statement_faults.h"

#include "platform/sql/connection.h"

#include <utility>

namespace sql {

namespace {

// The faults of the next connection to open: statement numbers counted from its first.
struct Pending {
    QList<int> statements;
    Error error;
};

Pending& pending() {
    static Pending p;
    return p;
}

}  // namespace

StatementFaults StatementFaults::forNewConnection() {
    StatementFaults faults;
    if (!pending().statements.isEmpty()) {
        // Emptying the slot gives the faults to one connection only. Its count is still 0, so n is
        // the statement's own number.
        const Pending p = std::exchange(pending(), {});
        faults.refuse(p.statements, p.error);
    }
    return faults;
}

void StatementFaults::setForNextConnection(const QList<int>& n, const Error& error) {
    pending() = {n, error};
}

StatementFaults::Plan StatementFaults::plan(const std::vector<bool>& numbered) {
    Plan p;
    p.count = numbered.size();
    p.numbers.assign(numbered.size(), 0);
    for (size_t i = 0; i < numbered.size(); ++i) {
        if (!numbered[i]) continue;
        p.numbers[i] = ++statements_;
        // Looked up before the losses, so a number with both faults is refused.
        if (refuseAt_.removeOne(statements_)) {
            p.refuseAt = int(i);
            p.count = i;
            break;
        }
        if (loseAt_.removeOne(statements_)) {
            p.loseAt = int(i);
            p.count = i + 1;
            break;
        }
    }
    return p;
}

void StatementFaults::giveBack(const Plan& plan, int failed) {
    // With 4 numbered before and 5, 6, 7 planned, 7 being refused, a stop at index 0 gives back 6
    // and 7: the count returns to 5 and 7 is set to be refused again.
    const size_t last = plan.refuseAt >= 0 ? size_t(plan.refuseAt) : plan.count - 1;
    for (size_t i = size_t(failed) + 1; i <= last; ++i)
        if (plan.numbers[i] != 0) --statements_;
    if (plan.refuseAt >= 0) refuseAt_ << plan.numbers[size_t(plan.refuseAt)];
    // A loss at `failed` itself has already happened and is not set again.
    if (plan.loseAt > failed) loseAt_ << plan.numbers[size_t(plan.loseAt)];
}

void StatementFaults::refuse(const QList<int>& n, const Error& error) {
    refuseAt_.clear();
    for (int i : n)
        if (i > 0) refuseAt_ << statements_ + quint64(i);
    refusal_ = error;
}

void StatementFaults::loseReplyOf(int n) {
    if (n > 0) loseAt_ << statements_ + quint64(n);
}

Error StatementFaults::lostReply() {
    return {kServerLost, QStringLiteral("Lost connection to server during query")};
}

Error StatementFaults::reopeningRefusal() {
    return {2003, QStringLiteral("Can't connect to server (refused by the test)")};
}

// The connection's hooks for the tests hand their faults over.

void Connection::failStatementOfNextConnection(int n, int number, const QString& text) {
    StatementFaults::setForNextConnection({n}, {number, text});
}

void Connection::failStatementsOfNextConnection(const QList<int>& n, int number,
                                                const QString& text) {
    StatementFaults::setForNextConnection(n, {number, text});
}

void Connection::failStatement(int n, int number, const QString& text) {
    faults_.refuse({n}, {number, text});
}

void Connection::failStatements(const QList<int>& n, int number, const QString& text) {
    faults_.refuse(n, {number, text});
}

void Connection::loseReplyOf(int n) {
    faults_.loseReplyOf(n);
}

}  // namespace sql
