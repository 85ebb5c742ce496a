#pragma once

#include "services/notices.h"

#include <QString>
#include <vector>

namespace sql {
class Connection;
}

// The SQL of the notices: the teacher's notices and the writes of a reply.
namespace services {

// Which of the teacher's notices a list holds.
enum class NoticeSet {
    All,     // the notices list: every notice that concerns at least one level
    Unread,  // the login's list: those not yet marked read by the teacher
};

// The notices of `document` (trailing blanks ignored) that concern at least one level, with all
// six cells; the school's name without trailing blanks. Empty when the query is refused (the
// connection's error routine has reported it).
std::vector<NoticeRow> teacherNotices(sql::Connection& conn, const QString& document,
                                      NoticeSet set);

// The conversation of a notice as stored now, read with a lock on the row (inside a
// transaction). `conversation` is left as it is when the row is gone. False when refused.
bool lockedConversation(sql::Connection& conn, long long rowId, QString& conversation);

// Writes the read flags of a notice (leyo_profe = `read`, leyo_cole cleared) and, when given,
// its whole conversation. False when refused.
bool writeNotice(sql::Connection& conn, long long rowId, bool read,
                 const QString* conversation = nullptr);

}  // namespace services
