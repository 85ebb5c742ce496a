// The session record of a login (semaforo_pradelix): written at the login, closed at the exit.
// The date and time it keeps are the server's, as dd-mm-yyyy and hh:mm:ss texts, computed by
// the statement that writes them.
#include "accounts/accounts.h"
#include "app/app.h"
#include "db/session.h"

namespace accounts {

long long openSessionRecord(const QString& document) {
    sql::Connection* server = db::server();
    if (!server) return 0;
    // The id is the one of this insert: a refused insert leaves none (0, nothing to close).
    const bool ok = server->Execute(
        QStringLiteral("INSERT INTO semaforo_pradelix (codigo, uso_dia_d, uso_hora_d, usando, "
                       "version) VALUES (%1, DATE_FORMAT(NOW(), '%d-%m-%Y'), "
                       "DATE_FORMAT(NOW(), '%H:%i:%s'), 'S', %2)")
            .arg(db::CLIPVALUE2SQL(document.trimmed()),
                 db::CLIPVALUE2SQL(app::MVERSION.trimmed())));
    return ok ? static_cast<long long>(server->LastInsertID()) : 0;
}

void closeSessionRecord() {
    app::CMain& m = app::OMAIN();
    sql::Connection* server = db::server();
    if (m.mPUNTEROSEMAFORO == 0 || !server || !server->isOpen()) return;
    server->Execute(QStringLiteral("UPDATE semaforo_pradelix SET uso_dia_h = DATE_FORMAT(NOW(), "
                                   "'%d-%m-%Y'), uso_hora_h = DATE_FORMAT(NOW(), '%H:%i:%s'), "
                                   "usando = NULL WHERE sql_rowid = %1")
                        .arg(db::CLIPVALUE2SQL(int(m.mPUNTEROSEMAFORO))));
}

}  // namespace accounts
