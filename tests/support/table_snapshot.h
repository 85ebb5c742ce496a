#pragma once

#include "test_database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

// A copy of some tables kept beside them (`prefix` + name) for the life of the object: restore()
// puts their rows back, dump() reads what they hold now, in an order of its own, for comparing.
class TableSnapshot {
  public:
    TableSnapshot(TestDatabase& db, QStringList tables, QString prefix)
        : db_(db), tables_(std::move(tables)), prefix_(std::move(prefix)) {
        for (const QString& t : tables_) {
            db_.exec(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(prefix_, t));
            db_.exec(QStringLiteral("CREATE TABLE %1%2 AS SELECT * FROM %2").arg(prefix_, t));
        }
    }
    ~TableSnapshot() {
        for (const QString& t : tables_)
            db_.exec(QStringLiteral("DROP TABLE %1%2").arg(prefix_, t));
    }
    TableSnapshot(const TableSnapshot&) = delete;
    TableSnapshot& operator=(const TableSnapshot&) = delete;

    void restore() {
        for (const QString& t : tables_) {
            db_.exec(QStringLiteral("DELETE FROM %1").arg(t));
            db_.exec(QStringLiteral("INSERT INTO %2 SELECT * FROM %1%2").arg(prefix_, t));
        }
    }

    // The rows of every table; without their generated ids when `withoutGeneratedIds` (a row
    // written again gets another).
    QList<QStringList> dump(bool withoutGeneratedIds = false) {
        QList<QStringList> all;
        for (const QString& t : tables_) {
            QString columns = QStringLiteral("*");
            if (withoutGeneratedIds) {
                QStringList names;
                for (const QStringList& c : db_.rows(
                         QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND "
                                        "EXTRA NOT LIKE '%auto_increment%' ORDER BY "
                                        "ORDINAL_POSITION")
                             .arg(t)))
                    names << QStringLiteral("`%1`").arg(c.value(0));
                columns = names.join(u',');
            }
            QList<QStringList> rows = db_.rows(QStringLiteral("SELECT %1 FROM %2").arg(columns, t));
            std::sort(rows.begin(), rows.end());
            all << QStringList{t};
            all += rows;
        }
        return all;
    }

  private:
    TestDatabase& db_;
    QStringList tables_;
    QString prefix_;
};

}  // namespace testsupport
