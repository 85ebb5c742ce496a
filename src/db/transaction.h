#pragma once

#include "db/messages.h"
#include "platform/sql/connection.h"

#include <QString>
#include <functional>
#include <optional>

// The transaction convention of the saves.
namespace db {

// "No pudo completar la grabación, el proceso deberá volverse a realizar..."
QString saveFailedText();

// Runs a save inside a transaction: BeginTransaction, then `steps`, which sends the save's
// statements in order and returns false as soon as one is refused or a step fails. On failure
// (or a refused BEGIN or COMMIT, or a connection lost meanwhile) it rolls back, shows the error
// routine's messages kept meanwhile (showConnectionError), then saveFailedText() titled
// "Atención", and returns false, so that the dialog stays open; otherwise it commits and returns
// true. An exception from `steps` rolls back, shows the kept messages and goes on.
//
//   bool ok = db::saveInTransaction(conn, [&] {
//       return conn.Update("alumnos", {"nombre"}, {base::Value::text(name)}, "id = " +
//       CLIPVALUE2SQL(id))
//           && conn.Insert("historial", {"alumno", "fecha"}, {base::Value::number(id),
//           base::Value::date(today)});
//   });
//
// `Quiet` is for the saves whose failure shows only the error routine's own message (the
// notice reply): the same rollback and result, without the "No pudo completar" notice.
//
// Every statement of the steps counts, reads as much as writes: when the server refused any of
// them (or a text was refused before it was sent) the save rolls back even if `steps` went on
// and returned true, so that a read refused inside a save is never taken for "no rows".
//
// When the connection is lost while COMMIT runs, the server may have stored the save or not.
// Nothing is said until that is known: on the reopened connection `landed` looks for a mark of
// the save (true: it is there; false: it is not; nothing: it cannot tell); without one, the
// rows the save's inserts generated are looked for. Stored: the save reports success as if the
// answer had come. Not stored: the save-failed notice. Unknown: the lost-connection message,
// and false.
enum class OnFailure { SaveFailedNotice, Quiet };
using LandedCheck = std::function<std::optional<bool>(sql::Connection&)>;
bool saveInTransaction(sql::Connection& connection, const std::function<bool()>& steps,
                       OnFailure onFailure = OnFailure::SaveFailedNotice,
                       const LandedCheck& landed = {});

// What the steps of a save decide: go on to COMMIT (Write); end the save because a rule or
// another user's change refuses it (Stop); or fail it, with the save-failed notice (Fail).
// A refusal found inside the transaction is said with refuse(): the save keeps the message and
// shows it once the transaction is rolled back, so that no box waits while the save holds its
// locks. A plain Stop shows nothing (the caller says why after the save returns).
//
//   if (stored != loaded)
//       return db::SaveDecision::refuse(db::MessageKind::Error, gui::kAttentionTitle, text);
class SaveDecision {
  public:
    enum class Kind { Write, Stop, Fail };
    static const SaveDecision Write;
    static const SaveDecision Stop;
    static const SaveDecision Fail;
    // Stop, with the message the save shows after its rollback.
    static SaveDecision refuse(MessageKind kind, const QString& title, const QString& text);

    Kind kind() const { return kind_; }
    // Decisions compare by their kind: a refusal is a Stop.
    bool operator==(const SaveDecision& other) const { return kind_ == other.kind_; }
    // Shows the refusal's message, if it has one.
    void showRefusal() const;

  private:
    explicit SaveDecision(Kind kind) : kind_(kind) {}
    struct Refusal {
        MessageKind kind;
        QString title;
        QString text;
    };
    Kind kind_;
    std::optional<Refusal> refusal_;
};
inline const SaveDecision SaveDecision::Write{SaveDecision::Kind::Write};
inline const SaveDecision SaveDecision::Stop{SaveDecision::Kind::Stop};
inline const SaveDecision SaveDecision::Fail{SaveDecision::Kind::Fail};

// saveInTransaction for steps that can refuse the save: Stop rolls back, shows the refusal's
// message if it has one, and returns false without the save-failed notice (a statement refused
// before it still fails the save with the notice, and the refusal is not shown); Write and Fail
// are as true and false.
bool saveInTransaction(sql::Connection& connection, const std::function<SaveDecision()>& steps,
                       OnFailure onFailure = OnFailure::SaveFailedNotice,
                       const LandedCheck& landed = {});

// Says why a step inside a save refuses it, from code that does not return the save's decision
// (a file larger than the server takes, in db::writeFile): inside a save the message is kept
// until the transaction is rolled back and is then shown in place of the save-failed notice, so
// that no box waits while the save holds its locks and the user is told once; outside a save it
// is shown at once. The first such message of a save is the one shown.
void refuseInsideSave(MessageKind kind, const QString& title, const QString& text);

// The error routine's message for a statement of `connection` (MIERROR): while a save runs and
// the connection has its transaction open, the message is kept, after any kept before it, and
// shown once the save has sent its ROLLBACK (a refused ROLLBACK's own message among them), ahead
// of the save's own message, so that no box waits while the save holds its locks. Otherwise
// (outside a save, or before its BEGIN went through: a refused check, a refused BEGIN) it is
// shown at once.
void showConnectionError(const sql::Connection* connection, MessageKind kind, const QString& title,
                         const QString& text);

// A save in two round trips. The first batch carries `checks` (what must be asked before the
// transaction: the post, the server's date), BEGIN, and `lockedReads` (the rows the save locks
// and compares); `decide` reads its answers and either adds the writes to the second batch
// (Write), which goes with COMMIT, or ends the save: Stop (the transaction is rolled back, then
// the refusal's message is shown, if it has one), Fail for the save-failed notice.
// Everything else is as saveInTransaction: a statement refused or the connection lost in
// either batch rolls back, then shows the error routine's message and the notice, a write that
// could not be built sends nothing of the second batch, and a lost answer to the second batch
// is resolved with `landed` or the rows its inserts generated. `decide` is called only when
// the whole first batch ran.
bool saveInTwoBatches(
    sql::Connection& connection, const std::function<void(sql::Batch&)>& checks,
    const std::function<void(sql::Batch&)>& lockedReads,
    const std::function<SaveDecision(sql::Batch& first, sql::Batch& writes)>& decide,
    OnFailure onFailure = OnFailure::SaveFailedNotice, const LandedCheck& landed = {});

// A save in three round trips, for a save whose locked reads tell which further rows it must
// lock and read (rows the first rows point to): as saveInTwoBatches, but `moreReads` reads the
// first batch's answers before `decide` and adds those further reads to a batch of their own,
// sent only when it is not empty; `decide` then reads the answers of both. `moreReads` ends the
// save as `decide` does (Stop, Fail) or goes on (Write); it is called only when the whole first
// batch ran, and `decide` only when the whole second one ran.
bool saveInThreeBatches(
    sql::Connection& connection, const std::function<void(sql::Batch&)>& checks,
    const std::function<void(sql::Batch&)>& lockedReads,
    const std::function<SaveDecision(sql::Batch& first, sql::Batch& more)>& moreReads,
    const std::function<SaveDecision(sql::Batch& first, sql::Batch& more, sql::Batch& writes)>&
        decide,
    OnFailure onFailure = OnFailure::SaveFailedNotice, const LandedCheck& landed = {});

}  // namespace db
