#include "db/transaction.h"

#include "base/message_titles.h"
#include "db/messages.h"
#include "db/session.h"

#include <deque>
#include <optional>
#include <utility>

namespace db {

QString saveFailedText() {
    return QStringLiteral(
        "No pudo completar la grabación, el proceso deberá volverse a realizar...");
}

SaveDecision SaveDecision::refuse(MessageKind kind, const QString& title, const QString& text) {
    SaveDecision d(Kind::Stop);
    d.refusal_ = Refusal{kind, title, text};
    return d;
}

void SaveDecision::showRefusal() const {
    if (refusal_) showMessage(refusal_->kind, refusal_->title, refusal_->text);
}

namespace {

struct HeldMessage {
    MessageKind kind;
    QString title;
    QString text;

    void show() const { showMessage(kind, title, text); }
};

// The saves running now (a save's steps may run another), the refusal said inside them, and the
// error routine's messages kept while their transaction was open, in the order they came.
int savesRunning = 0;
std::optional<HeldMessage> heldRefusal;
std::deque<HeldMessage> keptErrors;

// Marks a save as running for its lifetime; the outermost one forgets what was held.
struct RunningSave {
    RunningSave() { ++savesRunning; }
    ~RunningSave() {
        if (--savesRunning == 0) heldRefusal.reset();
    }
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;
};

// Shows what the error routine kept, one box after the other, in the order it came.
void showKeptErrors() {
    while (!keptErrors.empty()) {
        const HeldMessage m = keptErrors.front();
        keptErrors.pop_front();
        m.show();
    }
}

// Ends the save's transaction, then shows what the error routine kept while it was open (the
// ROLLBACK's own refusal last).
void rollBack(sql::Connection& connection) {
    connection.RollBack();
    showKeptErrors();
}

// Shows the refusal held inside the save, if any: true when one was shown.
bool showHeldRefusal() {
    if (!heldRefusal) return false;
    std::exchange(heldRefusal, std::nullopt)->show();
    return true;
}

void showSaveFailed(OnFailure onFailure) {
    if (showHeldRefusal()) return;
    if (onFailure == OnFailure::SaveFailedNotice)
        showMessage(MessageKind::Warning, base::kAttentionTitle, saveFailedText());
}

// A save that did not go through: nothing of it is kept, and the user is told.
bool giveUp(sql::Connection& connection, OnFailure onFailure) {
    rollBack(connection);
    showSaveFailed(onFailure);
    return false;
}

// A save its steps refused: the transaction ends before the refusal is said.
bool stop(sql::Connection& connection, const SaveDecision& decision) {
    rollBack(connection);
    if (!showHeldRefusal()) decision.showRefusal();
    return false;
}

// A save that went through: what was kept inside it (a refusal its steps went on regardless of,
// an error of another connection's transaction) is shown now that the transaction is over.
bool savedNow() {
    showKeptErrors();
    showHeldRefusal();
    return true;
}

// After COMMIT was refused or its answer lost: what the save reports.
bool afterFailedCommit(sql::Connection& connection, OnFailure onFailure,
                       const LandedCheck& landed) {
    if (!connection.commitOutcomeUnknown()) return giveUp(connection, onFailure);
    // The answer to COMMIT was lost: ask the server on the reopened session what it kept.
    std::optional<bool> stored;
    {
        QuietErrors quiet;
        rollBack(connection);
        stored = landed ? landed(connection) : connection.transactionLanded();
    }
    if (stored == true) return savedNow();
    if (stored == false) {
        showSaveFailed(onFailure);
        return false;
    }
    showMessage(MessageKind::Error, QStringLiteral("Error: %1").arg(sql::kServerLost),
                errorMessage(sql::kServerLost));
    return false;
}

}  // namespace

void refuseInsideSave(MessageKind kind, const QString& title, const QString& text) {
    if (savesRunning == 0) {
        showMessage(kind, title, text);
        return;
    }
    if (!heldRefusal) heldRefusal = HeldMessage{kind, title, text};
}

void showConnectionError(const sql::Connection* connection, MessageKind kind, const QString& title,
                         const QString& text) {
    if (savesRunning > 0 && connection && connection->inTransaction())
        keptErrors.push_back(HeldMessage{kind, title, text});
    else
        showMessage(kind, title, text);
}

bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps,
                       OnFailure onFailure, const LandedCheck& landed) {
    return saveInTransaction(
        connection, [&] { return steps() ? SaveDecision::Write : SaveDecision::Fail; }, onFailure,
        landed);
}

bool saveInTransaction(sql::Connection& connection, const std::function<SaveDecision()>& steps,
                       OnFailure onFailure, const LandedCheck& landed) {
    const RunningSave running;
    if (!connection.BeginTransaction()) return giveUp(connection, onFailure);
    SaveDecision decision = SaveDecision::Fail;
    try {
        decision = steps();
    } catch (...) {
        rollBack(connection);
        throw;
    }
    if (decision == SaveDecision::Fail || connection.transactionFailed())
        return giveUp(connection, onFailure);
    if (decision == SaveDecision::Stop) return stop(connection, decision);
    if (connection.CommitTransaction()) return savedNow();
    return afterFailedCommit(connection, onFailure, landed);
}

bool saveInTwoBatches(sql::Connection& connection, const std::function<void(sql::Batch&)>& checks,
                      const std::function<void(sql::Batch&)>& lockedReads,
                      const std::function<SaveDecision(sql::Batch&, sql::Batch&)>& decide,
                      OnFailure onFailure, const LandedCheck& landed) {
    return saveInThreeBatches(
        connection, checks, lockedReads, {},
        [&](sql::Batch& first, sql::Batch&, sql::Batch& writes) { return decide(first, writes); },
        onFailure, landed);
}

bool saveInThreeBatches(
    sql::Connection& connection, const std::function<void(sql::Batch&)>& checks,
    const std::function<void(sql::Batch&)>& lockedReads,
    const std::function<SaveDecision(sql::Batch&, sql::Batch&)>& moreReads,
    const std::function<SaveDecision(sql::Batch&, sql::Batch&, sql::Batch&)>& decide,
    OnFailure onFailure, const LandedCheck& landed) {
    // The caller's reading of the answers; an exception from it rolls back and goes on.
    auto decided = [&](const std::function<SaveDecision()>& step) {
        try {
            return step();
        } catch (...) {
            rollBack(connection);
            throw;
        }
    };
    const RunningSave running;
    sql::Batch first;
    if (checks) checks(first);
    first.begin();
    if (lockedReads) lockedReads(first);
    if (!connection.Run(first)) return giveUp(connection, onFailure);
    sql::Batch more;
    SaveDecision decision = SaveDecision::Write;
    if (moreReads) decision = decided([&] { return moreReads(first, more); });
    if (decision == SaveDecision::Write && !more.empty() && !connection.Run(more))
        return giveUp(connection, onFailure);
    sql::Batch writes;
    if (decision == SaveDecision::Write)
        decision = decided([&] { return decide(first, more, writes); });
    if (decision == SaveDecision::Stop) return stop(connection, decision);
    if (decision == SaveDecision::Fail || connection.transactionFailed())
        return giveUp(connection, onFailure);
    writes.commit();
    if (connection.Run(writes)) return savedNow();
    return afterFailedCommit(connection, onFailure, landed);
}

}  // namespace db
