#include "db/transaction.h"

#include "db/messages.h"

namespace db {

QString saveFailedText() {
    return QStringLiteral(
        "No pudo completar la grabación, el proceso deberá volverse a realizar...");
}

bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps) {
    auto giveUp = [&] {
        connection.RollBack();
        showMessage(MessageKind::Warning, QStringLiteral("Atención"), saveFailedText());
        return false;
    };
    if (!connection.BeginTransaction()) return giveUp();
    bool ok = false;
    try {
        ok = steps();
    } catch (...) {
        connection.RollBack();
        throw;
    }
    if (!ok) return giveUp();
    if (!connection.CommitTransaction()) return giveUp();
    return true;
}

}  // namespace db
