#pragma once

#include <QString>

// The parts of a SELECT statement that a query result changes: its condition.
namespace sql {

// The statement's top-level condition (the text after WHERE, before GROUP BY, HAVING,
// ORDER BY, LIMIT or the end), trimmed; empty when it has none. Quoted texts, quoted names
// and parenthesised sub-queries are skipped.
QString whereOf(const QString& statement);

// The statement with its top-level condition replaced by `condition` (added when it had
// none, removed when `condition` is blank).
QString withWhere(const QString& statement, const QString& condition);

}  // namespace sql
