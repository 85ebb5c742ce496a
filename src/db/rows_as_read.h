#pragma once

#include "db/transaction.h"
#include "platform/sql/connection.h"
#include "platform/sql/query_result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rows a screen read and a save will rewrite, kept as they were read, so that the save can
// read them again under lock and refuse when another user changed them meanwhile.
//
// One statement reads them: SELECT <columns> FROM <table> WHERE <condition> ORDER BY <order>.
// The screen reads them when it opens (read()); the save adds lock() to the batch that holds its
// BEGIN (or calls lockedNow() inside saveInTransaction) and writes nothing when
// sameAs()/lockedNow() says they changed: another user's row added, deleted or changed, in any
// column read, counts. After the writes, before COMMIT, reread() reads the rows again inside the
// transaction and adopt() keeps them, so that the same user's next save from the same screen
// compares with what this save wrote, not with the rows of before.
//
//   auto docs = db::RowsAsRead::read(conn, {"documentacion", {"tipo", "nombre", "archivo"},
//                                           "codigo = " + CLIPVALUE2SQL(doc), "tipo"});
//   if (!docs) return;  // refused: the error routine has spoken
//   ...
//   db::saveInTwoBatches(conn, {}, [&](sql::Batch& b) { lockAt = docs->lock(b); },
//       [&](sql::Batch& first, sql::Batch& writes) {
//           if (!docs->sameAs(first, lockAt)) return db::changedByAnotherUser();
//           ...
//       });
namespace db {

struct RowSet {
    QString table;
    QStringList columns;
    QString condition;  // a WHERE condition, every value through CLIPVALUE2SQL
    QString order;      // ORDER BY columns, so that two reads list the rows alike; may be empty
};

class RowsAsRead {
  public:
    // Reads the rows now. Nothing when the server refused the read.
    [[nodiscard]] static std::optional<RowsAsRead> read(sql::Connection& conn, const RowSet& set);
    // The rows as a read of the set's own statement (statement()) gave them: for a screen that
    // reads them in a batch of its own. Nothing when that read was refused.
    [[nodiscard]] static std::optional<RowsAsRead> of(const RowSet& set, sql::QueryResult& result);
    // Rows a screen keeps in rows of its own, read with a statement of its own (a join, more
    // columns): the set's cells as that read gave them, in the set's order.
    [[nodiscard]] static RowsAsRead held(const RowSet& set,
                                         std::vector<std::vector<base::Value>> rows);
    // A set known to hold no rows (a new record): the save refuses when another user added one.
    [[nodiscard]] static RowsAsRead none(const RowSet& set);

    // The rows read whose column `column` (named as in the set's columns) holds `key`, as a set
    // of their own narrowed to `column = key`: for a save that rewrites one row of a list the
    // screen read. Under lock that row changed or gone counts; the list's other rows do not.
    [[nodiscard]] RowsAsRead only(const QString& column, const base::Value& key) const;

    // SELECT ... ORDER BY ..., and the same with FOR UPDATE.
    QString statement() const;
    QString lockingStatement() const;

    // Adds the locked read to a save's batch: its index there.
    int lock(sql::Batch& batch) const;
    // True when the locked read at `index` ran and gave the rows as read (false too when it did
    // not run: the batch's failure then fails the save).
    bool sameAs(sql::Batch& batch, int index) const;
    // Inside saveInTransaction: reads the rows under lock now. True: as read; false: changed;
    // nothing: the read was refused (the save fails).
    [[nodiscard]] std::optional<bool> lockedNow(sql::Connection& conn) const;
    // The same as a save's decision: Write when as read, the refusal with `text` when changed,
    // Fail when the read was refused.
    [[nodiscard]] SaveDecision checkLockedNow(sql::Connection& conn,
                                              const QString& text = QString()) const;

    // Reads the rows again inside the save's transaction, after its writes: its index in the
    // batch. adopt() then keeps what it gave as the rows read, once the save has committed.
    int reread(sql::Batch& batch) const;
    void adopt(sql::Batch& batch, int index);
    // Inside saveInTransaction, after the writes: the same in one statement. False when refused.
    bool rereadNow(sql::Connection& conn);

    // The part of these rows a save rewrites: the rows whose column `key` holds one of `keys`
    // (every row when `key` is empty), with only `columns`; `key` and `columns` are among the
    // set's columns. Its statements read that part alone (the set's condition and key IN
    // keys), so that a save locks and compares only what it rewrites: another user's change to
    // a row or a column the save leaves alone is no refusal.
    [[nodiscard]] RowsAsRead part(const QStringList& columns, const QString& key = {},
                                  const std::vector<base::Value>& keys = {}) const;
    // After the save's writes, a part of every column read again (reread()/adopt(),
    // rereadNow()): its rows take the place of the rows of its keys here, those it no longer
    // holds leave, and those new here are added at the end.
    void adoptPart(const RowsAsRead& part);

    const RowSet& set() const { return set_; }
    const std::vector<std::vector<base::Value>>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

  private:
    explicit RowsAsRead(RowSet set) : set_(std::move(set)) {}
    static std::vector<std::vector<base::Value>> rowsOf(sql::QueryResult& result);

    RowSet set_;
    std::vector<std::vector<base::Value>> rows_;
    // A part's key column and keys (part()); an empty key for a whole set.
    QString key_;
    std::vector<base::Value> keys_;
};

// True when every set at its index in the batch is as read.
bool allSameAs(sql::Batch& batch, const std::vector<std::pair<const RowsAsRead*, int>>& locked);

// The text of a save refused because another user changed what it would rewrite.
QString changedByAnotherUserText();
// That refusal, as a save's decision: the save writes nothing and shows only this message.
SaveDecision changedByAnotherUser(const QString& text = changedByAnotherUserText());

}  // namespace db
