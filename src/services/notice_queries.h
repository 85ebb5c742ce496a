#pragma once

#include "db/rows.h"
#include "services/notices.h"

#include <QString>
#include <vector>

namespace sql {
class Connection;
class QueryResult;
}  // namespace sql

// The SQL of the notices: the teacher's notices and the writes of a reply.
namespace services {

// Which of the teacher's notices a list holds.
enum class NoticeSet {
    All,     // the notices list: every notice that concerns at least one level
    Unread,  // the login's list: those not yet marked read by the teacher
};

// The notices of `document` (trailing blanks ignored) that concern at least one level, with all
// six cells; the school's name without trailing blanks. Nothing when the query is refused (the
// connection's error routine has reported it).
[[nodiscard]] db::Rows<NoticeRow> teacherNotices(sql::Connection& conn, const QString& document,
                                                 NoticeSet set);
// The same as a SELECT of its own, for a statement that reads the notices along with other
// columns (a derived table); its columns are the ones noticeRows reads.
QString noticesSelect(const QString& document, NoticeSet set);
// The notices of a result with noticesSelect's columns; a row without a notice id (from an
// outer join that found none) is skipped. Empty when the query was refused.
std::vector<NoticeRow> noticeRows(sql::QueryResult& q);

// What a write of a notice did.
enum class NoticeWrite {
    Refused,  // the server refused it (the error routine has reported it)
    Gone,     // no row has that id any more: the school deleted the notice
    Written,
};

// The conversation of a notice as stored now, read with a lock on the row (inside a
// transaction): Gone when the row no longer exists, `conversation` left as it is.
NoticeWrite lockedConversation(sql::Connection& conn, long long rowId, QString& conversation);

// Writes the read flags of a notice (leyo_profe = `read`, leyo_cole cleared) and, when given,
// its whole conversation.
NoticeWrite writeNotice(sql::Connection& conn, long long rowId, bool read,
                        const QString* conversation = nullptr);

}  // namespace services
