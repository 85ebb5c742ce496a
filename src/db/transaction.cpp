#include "db/transaction.h"

#include "db/messages.h"
#include "db/session.h"

namespace db {

QString saveFailedText() {
    return QStringLiteral(
        "No pudo completar la grabación, el proceso deberá volverse a realizar...");
}

bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps,
                       OnFailure onFailure, const LandedCheck& landed) {
    auto notice = [&] {
        if (onFailure == OnFailure::SaveFailedNotice)
            showMessage(MessageKind::Warning, QStringLiteral("Atención"), saveFailedText());
        return false;
    };
    auto giveUp = [&] {
        connection.RollBack();
        return notice();
    };
    if (!connection.BeginTransaction()) return giveUp();
    bool ok = false;
    try {
        ok = steps();
    } catch (...) {
        connection.RollBack();
        throw;
    }
    if (!ok || connection.transactionFailed()) return giveUp();
    if (connection.CommitTransaction()) return true;
    if (!connection.commitOutcomeUnknown()) return giveUp();
    // The answer to COMMIT was lost: ask the server on the reopened session what it kept.
    std::optional<bool> stored;
    {
        QuietErrors quiet;
        connection.RollBack();
        stored = landed ? landed(connection) : connection.transactionLanded();
    }
    if (stored == true) return true;
    if (stored == false) return notice();
    showMessage(MessageKind::Error, QStringLiteral("Error: %1").arg(sql::kServerLost),
                errorMessage(sql::kServerLost));
    return false;
}

}  // namespace db
