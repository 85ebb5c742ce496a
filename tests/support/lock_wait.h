#pragma once

// Two sessions at once: a test lets the first session's save go on only once the second
// session's save is waiting for the first one's row lock, so the order is not left to timing.
//
//   const qint64 second = testsupport::connectionId(*db::server());
//   std::thread first([&] {
//       testsupport::waitUntilWaitingForLock(*other, second);
//       other->CommitTransaction();
//   });
//   ... the second save, which waits for the lock ...
//   first.join();

#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

#include <chrono>
#include <thread>

namespace testsupport {

// The server's id of a connection (CONNECTION_ID()); 0 when the statement is refused.
inline qint64 connectionId(sql::Connection& conn) {
    auto q = conn.Query(QStringLiteral("SELECT CONNECTION_ID() AS id"));
    return q && q->ok() && q->LastRec() > 0 ? q->number(u"id").toInt() : 0;
}

// Asks through `watcher` until the transaction of connection `id` waits for a lock. False when
// it does not within ten seconds, so that a save that never waits fails its test instead of
// hanging it.
inline bool waitUntilWaitingForLock(sql::Connection& watcher, qint64 id) {
    const QString statement = QStringLiteral(
                                  "SELECT COUNT(*) AS n FROM information_schema.innodb_trx WHERE "
                                  "trx_mysql_thread_id=%1 AND trx_state='LOCK WAIT'")
                                  .arg(id);
    for (int i = 0; i < 1000; ++i) {
        auto q = watcher.Query(statement);
        if (q && q->ok() && q->LastRec() > 0 && q->number(u"n").toInt() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace testsupport
