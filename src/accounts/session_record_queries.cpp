// The session record of a login (semaforo_pradelix): written with the password's check, closed
// at the exit. The date and time it keeps are the server's, as dd-mm-yyyy and hh:mm:ss texts,
// computed by the statement that writes them.
#include "accounts/accounts.h"
#include "app/app.h"
#include "db/session.h"

namespace accounts {

QString sessionRecordStatement(const QString& document, const QString& staffCondition) {
    return QStringLiteral(
               "INSERT INTO semaforo_pradelix (codigo, uso_dia_d, uso_hora_d, usando, version) "
               "SELECT %1, DATE_FORMAT(NOW(), '%d-%m-%Y'), DATE_FORMAT(NOW(), '%H:%i:%s'), 'S', "
               "%2 FROM personal WHERE %3")
        .arg(db::CLIPVALUE2SQL(document.trimmed()), db::CLIPVALUE2SQL(app::MVERSION.trimmed()),
             staffCondition);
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
