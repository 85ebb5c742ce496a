#pragma once

#include "platform/sql/connection.h"

#include <QList>
#include <optional>

// Between the test fault hooks and the connection's constructor.
namespace sql::detail {

// The statements the next connection to open is to fail (Connection::failStatementsOfNext-
// Connection), numbered from its first session statement, and the error they fail with.
struct NextConnectionFailures {
    QList<int> statements;
    Error error;
};
// Hands them to the connection being opened, once; nothing when none are set.
std::optional<NextConnectionFailures> takeNextConnectionFailures();

}  // namespace sql::detail
