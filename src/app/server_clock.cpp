#include "app/server_clock.h"

#include "app/app.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"

namespace app {

void CALCULADIAYHORA(QString* time) {
    sql::Connection* server = db::server();
    if (!server) return;
    std::unique_ptr<sql::QueryResult> q = server->Query(QStringLiteral("SELECT Now() AS fecha"));
    if (!q || q->LastRec() == 0) return;
    const QString stamp = q->text(u"fecha");  // YYYY-MM-DD hh:mm:ss
    const QDate date =
        base::textToDate(base::substr(stamp, 9, 2) + u'-' + base::substr(stamp, 6, 2) + u'-' +
                         base::substr(stamp, 1, 4));
    if (date.isValid()) FECHASIS = date;
    if (time) *time = base::padRight(base::substr(stamp, 12, 8), 8);
}

}  // namespace app
