#pragma once

#include "base/value.h"
#include "db/transaction.h"
#include "platform/sql/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What a save writes to rows it read under lock: each row by its id (sql_rowid), and each column as
// the save read it and as it writes it. When the answer to its COMMIT is lost (that of COMMIT alone
// or of the whole batch that ends in it), landed() reads those rows again on the reopened
// session and tells whether the server stored the save, so that the save says "stored" or "not
// stored" once instead of the lost-connection message.
//
//   db::WrittenRows written(QStringLiteral("primario"));
//   db::saveInTwoBatches(conn, checks, lockedReads,
//       [&](sql::Batch& first, sql::Batch& writes) {
//           ...
//           written.add(rowId, "e_1", lockedValue, newValue);
//           writes.add(update);
//           return db::SaveDecision::Write;
//       },
//       db::OnFailure::SaveFailedNotice, written.check());
namespace db {

class WrittenRows {
  public:
    explicit WrittenRows(QString table) : table_(std::move(table)) {}

    // A column of the row whose sql_rowid is `id`: as read under lock, and as the save writes it.
    // A column written twice keeps the value read and takes the last one written.
    void add(qint64 id, const QString& column, const base::Value& before,
             const base::Value& written);

    // Reads the rows now. True when every column the save changes holds what it wrote, or when
    // it changes none (the rows hold what it wrote either way); false when every one holds what
    // it held before. Nothing when they disagree (a column as neither: another user's write
    // meanwhile), a row is gone, or the read was refused.
    std::optional<bool> landed(sql::Connection& conn) const;
    // landed() as the check a save takes. The rows are read when it is called: the save's steps
    // may add them until COMMIT is sent.
    LandedCheck check() const;

  private:
    struct Column {
        QString name;
        base::Value before;
        base::Value written;
    };

    QString table_;
    QHash<qint64, QList<Column>> rows_;
    QList<qint64> order_;  // the row ids in the order they were added
};

}  // namespace db
