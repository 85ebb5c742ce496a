// The faults a test sets on a connection: a statement refused, an answer lost, the statements
// of the next connection to open. send() numbers the statements and cuts its batch at them.

#include "platform/sql/connection_faults.h"

#include "platform/sql/connection.h"

#include <utility>

namespace sql {

namespace {

detail::NextConnectionFailures& pending() {
    static detail::NextConnectionFailures p;
    return p;
}

}  // namespace

std::optional<detail::NextConnectionFailures> detail::takeNextConnectionFailures() {
    if (pending().statements.isEmpty()) return std::nullopt;
    return std::exchange(pending(), {});
}

void Connection::failStatementOfNextConnection(int n, int number, const QString& text) {
    pending() = {{n}, {number, text}};
}

void Connection::failStatementsOfNextConnection(const QList<int>& n, int number,
                                                const QString& text) {
    pending() = {n, {number, text}};
}

void Connection::failStatement(int n, int number, const QString& text) {
    failStatements({n}, number, text);
}

void Connection::failStatements(const QList<int>& n, int number, const QString& text) {
    failAt_.clear();
    for (int i : n)
        if (i > 0) failAt_ << statements_ + quint64(i);
    failWith_ = {number, text};
}

void Connection::loseReplyOf(int n) {
    if (n > 0) loseAt_ << statements_ + quint64(n);
}

}  // namespace sql
