#include "db/transaction.h"

#include "db/messages.h"

namespace db {

QString saveFailedText() {
    return QStringLiteral(
        "No pudo completar la grabación, el proceso deberá volverse a realizar...");
}

bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps,
                       OnFailure onFailure) {
    auto giveUp = [&] {
        connection.RollBack();
        if (onFailure == OnFailure::SaveFailedNotice)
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
