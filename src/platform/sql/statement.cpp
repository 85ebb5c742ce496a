/*
 * Finds and replaces the condition of an SQL statement by its position in the text, without a full
 * parse. scan walks the text once, stepping over quoted text and comments and ignoring words in
 * parentheses; whereOf cuts out the condition it located, and withWhere replaces, removes or
 * inserts one. The outcome depends on currentEscaping() at the time of the call.
 */
#include "platform/sql/statement.h"

#include "platform/sql/literal.h"

#include <QStringList>

namespace sql {

namespace {

// Positions are indexes into the scanned text, -1 when absent. Whenever scan sets whereStart it
// also sets whereEnd, so callers test only the first.
struct Clauses {
    qsizetype whereStart = -1;  // position of the WHERE keyword
    qsizetype whereEnd = -1;    // end of the condition (start of the next clause or the end)
    qsizetype tailStart = -1;   // first top-level clause after the tables (when no WHERE)
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Scans the top level of a statement for its WHERE and the clauses that follow it.
Clauses scan(const QString& s) {
    // A backslash escapes the next character only when the connection reads it so.
    const bool backslashes = currentEscaping() == Escaping::Backslash;
    static const QStringList kAfterWhere = {
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("ORDER"),
        QStringLiteral("LIMIT"), QStringLiteral("UNION"),  QStringLiteral("WINDOW"),
        QStringLiteral("FOR"),   QStringLiteral("LOCK"),   QStringLiteral("PROCEDURE")};
    Clauses c;
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = s[i];
        if (ch == u'\'' || ch == u'"' || ch == u'`') {
            const QChar q = ch;
            ++i;
            while (i < n) {
                // The escaped character is skipped along with its backslash, so an escaped quote
                // does not end the text. Names in backquotes have no such escapes.
                if (backslashes && s[i] == u'\\' && q != u'`') {
                    i += 2;
                    continue;
                }
                if (s[i] == q) {
                    if (i + 1 < n && s[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        if (ch == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if ((ch == u'-' && i + 1 < n && s[i + 1] == u'-') || ch == u'#') {
            const qsizetype end = s.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (ch == u'(') {
            ++depth;
            ++i;
            continue;
        }
        if (ch == u')') {
            --depth;
            ++i;
            continue;
        }
        if (isWordChar(ch)) {
            qsizetype j = i;
            while (j < n && isWordChar(s[j])) ++j;
            // Whole words are compared, so order_date is not ORDER, and only at depth 0, so a
            // subquery's WHERE is passed over.
            if (depth == 0 && (i == 0 || !isWordChar(s[i - 1]))) {
                const QString word = s.mid(i, j - i).toUpper();
                // A WHERE after a tail clause is not taken: with UNION the condition is that of
                // the first SELECT, or none.
                if (word == u"WHERE" && c.whereStart < 0 && c.tailStart < 0) {
                    c.whereStart = i;
                } else if (kAfterWhere.contains(word)) {
                    // In "SELECT a FROM t WHERE b=1 ORDER BY a" whereStart is 16 and whereEnd 26;
                    // whereOf trims the text from 21 to 26 to "b=1".
                    if (c.whereStart >= 0 && c.whereEnd < 0) c.whereEnd = i;
                    if (c.tailStart < 0 && c.whereStart < 0) c.tailStart = i;
                }
            }
            i = j;
            continue;
        }
        ++i;
    }
    if (c.whereStart >= 0 && c.whereEnd < 0) c.whereEnd = n;
    return c;
}

}  // namespace

QString whereOf(const QString& statement) {
    const Clauses c = scan(statement);
    if (c.whereStart < 0) return {};
    const qsizetype from = c.whereStart + 5;
    return statement.mid(from, c.whereEnd - from).trimmed();
}

QString withWhere(const QString& statement, const QString& condition) {
    const Clauses c = scan(statement);
    const QString cond = condition.trimmed();
    if (c.whereStart >= 0) {
        QString head = statement.left(c.whereStart);
        QString tail = statement.mid(c.whereEnd);
        // An empty condition removes the WHERE itself and joins what is left with one blank.
        if (cond.isEmpty()) return (head.trimmed() + u' ' + tail.trimmed()).trimmed();
        return head + QStringLiteral("WHERE ") + cond +
               (tail.isEmpty() ? QString() : u' ' + tail.trimmed());
    }
    if (cond.isEmpty()) return statement;
    // The new WHERE has to come before the first tail clause: b=1 turns "SELECT a FROM t ORDER BY
    // a" into "SELECT a FROM t WHERE b=1 ORDER BY a".
    if (c.tailStart >= 0) {
        return statement.left(c.tailStart).trimmed() + QStringLiteral(" WHERE ") + cond + u' ' +
               statement.mid(c.tailStart);
    }
    // Closing semicolons are cut, or the WHERE would land after the end of the statement.
    QString body = statement.trimmed();
    while (body.endsWith(u';')) body.chop(1);
    return body + QStringLiteral(" WHERE ") + cond;
}

}  // namespace sql
