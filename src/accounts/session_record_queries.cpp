// The session record of a login (semaforo_pradelix): written at the login, closed at the exit.
#include "accounts/accounts.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "db/session.h"

namespace accounts {

long long openSessionRecord(const QString& document) {
    sql::Connection* server = db::server();
    if (!server) return 0;
    QString time;
    app::CALCULADIAYHORA(&time);
    // The id is the one of this insert: a refused insert leaves none (0, nothing to close).
    const bool ok = server->Insert(
        QStringLiteral("semaforo_pradelix"),
        {QStringLiteral("codigo"), QStringLiteral("uso_dia_d"), QStringLiteral("uso_hora_d"),
         QStringLiteral("usando"), QStringLiteral("version")},
        {base::Value::text(document), base::Value::text(base::dateToText(app::FECHASIS)),
         base::Value::text(time), base::Value::text(QStringLiteral("S")),
         base::Value::text(app::MVERSION)});
    return ok ? static_cast<long long>(server->LastInsertID()) : 0;
}

void closeSessionRecord() {
    app::CMain& m = app::OMAIN();
    sql::Connection* server = db::server();
    if (m.mPUNTEROSEMAFORO == 0 || !server || !server->isOpen()) return;
    QString time;
    app::CALCULADIAYHORA(&time);
    server->Update(
        QStringLiteral("semaforo_pradelix"),
        {QStringLiteral("uso_dia_h"), QStringLiteral("uso_hora_h"), QStringLiteral("usando")},
        {base::Value::text(base::dateToText(app::FECHASIS)), base::Value::text(time),
         base::Value::text(QStringLiteral(" "))},
        QStringLiteral("sql_rowid = %1").arg(db::CLIPVALUE2SQL(int(m.mPUNTEROSEMAFORO))));
}

}  // namespace accounts
