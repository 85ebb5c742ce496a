/*
 * Turns the server's moment text into the program's date, FECHASIS, and holds a one-use flag that
 * tells a later caller the clock was already read.
 */
#include "app/server_clock.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"

#include <utility>

namespace app {
namespace {

bool& startupClockKept() {
    static bool kept = false;
    return kept;
}

}  // namespace

bool takeServerClock(const QString& stamp, QString* time) {
    // textToDate gets the day first: "2024-03-09 14:05:00" is passed as "09-03-2024".
    const QDate date =
        base::textToDate(base::substr(stamp, 9, 2) + u'-' + base::substr(stamp, 6, 2) + u'-' +
                         base::substr(stamp, 1, 4));
    if (!date.isValid()) return false;
    FECHASIS = date;
    if (time) *time = base::padRight(base::substr(stamp, 12, 8), 8);
    return true;
}

bool CALCULADIAYHORA(QString* time) {
    sql::Connection* server = db::server();
    if (!server) return false;
    std::unique_ptr<sql::QueryResult> q = server->Query(QStringLiteral("SELECT Now() AS fecha"));
    if (!q->ok()) return false;
    // An empty result counts as success and leaves FECHASIS and `time` as they were.
    if (q->LastRec() == 0) return true;
    takeServerClock(q->text(u"fecha"), time);  // YYYY-MM-DD hh:mm:ss
    return true;
}

void keepStartupClock() {
    startupClockKept() = true;
}

bool useStartupClock() {
    // Reads and clears the flag in one step.
    return std::exchange(startupClockKept(), false);
}

void forgetStartupClock() {
    startupClockKept() = false;
}

}  // namespace app
