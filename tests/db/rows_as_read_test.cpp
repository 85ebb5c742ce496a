// The rows a screen read, compared under lock before a save rewrites them: another user's change
// made through a second connection between the read and the save refuses the save; a part of
// them compares only the rows and columns a save rewrites. Against the private MariaDB server.
#include "db/rows_as_read.h"
#include "db/session.h"
#include "db/transaction.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

using base::Value;
using testsupport::TestDatabase;

class RowsAsReadPart : public ::testing::Test {
  protected:
    void SetUp() override {
        t.exec("CREATE TABLE r (id INT PRIMARY KEY, grupo INT, a TEXT, b TEXT)");
        t.exec("INSERT INTO r VALUES (1, 7, 'a1', 'b1'), (2, 7, 'a2', 'b2'), (3, 8, 'a3', 'b3')");
        conn = db::CONNECTTO(testsupport::connectionSettings(t));
        ASSERT_TRUE(conn);
    }
    const db::RowSet set{QStringLiteral("r"),
                         {QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b")},
                         QStringLiteral("grupo = 7"),
                         QStringLiteral("id")};
    TestDatabase t;
    std::unique_ptr<sql::Connection> conn;
};

// A part is as read while another session changes what lies outside it (another row, another
// column), and no longer once the change reaches one of its cells; a part without keys reads
// no row.
TEST_F(RowsAsReadPart, ComparesOnlyItsRowsAndColumns) {
    const auto read = db::RowsAsRead::read(*conn, set);
    ASSERT_TRUE(read);
    const db::RowsAsRead part =
        read->part({QStringLiteral("a")}, QStringLiteral("id"), {Value::number(2)});
    ASSERT_EQ(part.rows().size(), 1u);
    EXPECT_EQ(part.rows()[0], std::vector<Value>{Value::longText(QStringLiteral("a2"))});
    struct Case {
        const char* change;
        bool same;
    };
    const Case cases[] = {
        {"UPDATE r SET a = 'otro' WHERE id = 1", true},  // another row
        {"UPDATE r SET b = 'otro' WHERE id = 2", true},  // another column
        {"UPDATE r SET a = 'otro' WHERE id = 2", false},
        {"DELETE FROM r WHERE id = 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        t.exec(c.change);
        ASSERT_TRUE(conn->BeginTransaction());
        EXPECT_EQ(part.lockedNow(*conn), std::optional<bool>(c.same));
        conn->RollBack();
    }
    const db::RowsAsRead none = read->part({QStringLiteral("a")}, QStringLiteral("id"), {});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.lockedNow(*conn), std::optional<bool>(true));
}

// After a save, the part read again takes the place of its rows in the whole, which then
// compares as read; a row of the part that is gone leaves the whole.
TEST_F(RowsAsReadPart, AdoptingAPartUpdatesOnlyItsRows) {
    auto read = db::RowsAsRead::read(*conn, set);
    ASSERT_TRUE(read);
    db::RowsAsRead part = read->part(set.columns, QStringLiteral("id"), {Value::number(2)});
    t.exec("UPDATE r SET a = 'nuevo' WHERE id = 2");
    ASSERT_TRUE(part.rereadNow(*conn));
    read->adoptPart(part);
    ASSERT_EQ(read->rows().size(), 2u);
    EXPECT_EQ(read->rows()[0][1], Value::longText(QStringLiteral("a1")));
    EXPECT_EQ(read->rows()[1][1], Value::longText(QStringLiteral("nuevo")));
    EXPECT_EQ(read->lockedNow(*conn), std::optional<bool>(true));

    t.exec("DELETE FROM r WHERE id = 2");
    ASSERT_TRUE(part.rereadNow(*conn));
    read->adoptPart(part);
    ASSERT_EQ(read->rows().size(), 1u);
    EXPECT_EQ(read->rows()[0][0], Value::number(1));
}

class RowsAsRead : public ::testing::Test {
  protected:
    void SetUp() override {
        t.exec("CREATE TABLE r (id INT PRIMARY KEY, grupo CHAR(2), nombre CHAR(10), n INT)");
        t.exec("INSERT INTO r VALUES (1, 'A', 'uno', 1), (2, 'A', 'dos', 2), (3, 'B', 'tres', 3)");
        conn = db::CONNECTTO(testsupport::connectionSettings(t));
        ASSERT_TRUE(conn);
    }
    static db::RowSet groupA() { return {"r", {"id", "nombre", "n"}, "grupo = 'A'", "id"}; }

    // A save that renames row 1 after comparing `read` under lock in the batch with BEGIN.
    bool renameInTwoBatches(db::RowsAsRead& read, const QString& name) {
        int lockAt = -1;
        return db::saveInTwoBatches(
            *conn, {}, [&](sql::Batch& b) { lockAt = read.lock(b); },
            [&](sql::Batch& first, sql::Batch& writes) {
                if (!read.sameAs(first, lockAt)) return db::changedByAnotherUser();
                writes.add(QString("UPDATE r SET nombre = '%1' WHERE id = 1").arg(name));
                return db::SaveDecision::Write;
            });
    }
    // The same inside saveInTransaction, the rows read again after the write.
    bool renameInTransaction(db::RowsAsRead& read, const QString& name) {
        return db::saveInTransaction(*conn, [&] {
            const db::SaveDecision same = read.checkLockedNow(*conn);
            if (same != db::SaveDecision::Write) return same;
            if (!conn->Execute(QString("UPDATE r SET nombre = '%1' WHERE id = 1").arg(name)))
                return db::SaveDecision::Fail;
            return read.rereadNow(*conn) ? db::SaveDecision::Write : db::SaveDecision::Fail;
        });
    }

    TestDatabase t;
    std::unique_ptr<sql::Connection> conn;
    db::RecordingMessages shown;
};

// Another user's changed, added or deleted row refuses both forms of the save with the one
// message, writing nothing; a change outside the rows read does not.
TEST_F(RowsAsRead, AnotherUsersChangeBetweenTheReadAndTheSaveRefusesIt) {
    const struct {
        const char* what;
        const char* second;  // what the other user does meanwhile
        bool refused;
    } cases[] = {
        {"a value changed", "UPDATE r SET n = 20 WHERE id = 2", true},
        {"a row added", "INSERT INTO r VALUES (4, 'A', 'cuatro', 4)", true},
        {"a row deleted", "DELETE FROM r WHERE id = 2", true},
        {"a row moved out", "UPDATE r SET grupo = 'B' WHERE id = 2", true},
        {"a row outside the set", "UPDATE r SET nombre = 'otro' WHERE id = 3", false},
    };
    for (const auto& c : cases) {
        for (const bool twoBatches : {true, false}) {
            SCOPED_TRACE(QString("%1, %2")
                             .arg(c.what, twoBatches ? "two batches" : "lockedNow")
                             .toStdString());
            t.exec("DELETE FROM r");
            t.exec(
                "INSERT INTO r VALUES (1, 'A', 'uno', 1), (2, 'A', 'dos', 2), "
                "(3, 'B', 'tres', 3)");
            shown.shown.clear();
            std::optional<db::RowsAsRead> read = db::RowsAsRead::read(*conn, groupA());
            ASSERT_TRUE(read);
            ASSERT_EQ(read->rows().size(), 2u);
            t.exec(c.second);
            const bool saved =
                twoBatches ? renameInTwoBatches(*read, "mío") : renameInTransaction(*read, "mío");
            EXPECT_EQ(saved, !c.refused);
            if (c.refused) {
                ASSERT_EQ(shown.shown.size(), 1);
                EXPECT_EQ(shown.shown[0].text, db::changedByAnotherUserText());
                EXPECT_EQ(t.scalar("SELECT nombre FROM r WHERE id = 1"), "uno");
            } else {
                EXPECT_TRUE(shown.shown.isEmpty());
                EXPECT_EQ(t.scalar("SELECT nombre FROM r WHERE id = 1"), "mío");
            }
        }
    }
}

// The rows read again after the writes are what the same user's next save compares with: it is
// not "another user", while another user's change after it still is.
TEST_F(RowsAsRead, TheRowsReadAgainAfterASaveMakeTheNextSaveTheSameUsers) {
    std::optional<db::RowsAsRead> read = db::RowsAsRead::read(*conn, groupA());
    ASSERT_TRUE(read);
    // The writes and the rows read again in one batch, the rows kept before COMMIT.
    ASSERT_TRUE(db::saveInTransaction(*conn, [&] {
        if (read->lockedNow(*conn) != std::optional<bool>(true)) return db::changedByAnotherUser();
        sql::Batch writes;
        writes.add("UPDATE r SET nombre = 'uno bis' WHERE id = 1");
        const int rereadAt = read->reread(writes);
        if (!conn->Run(writes)) return db::SaveDecision::Fail;
        read->adopt(writes, rereadAt);
        return db::SaveDecision::Write;
    }));
    EXPECT_TRUE(renameInTransaction(*read, "uno ter"));
    EXPECT_TRUE(renameInTransaction(*read, "uno cuat"));
    EXPECT_TRUE(shown.shown.isEmpty());

    t.exec("UPDATE r SET n = 10 WHERE id = 1");
    EXPECT_FALSE(renameInTransaction(*read, "uno quin"));
    EXPECT_EQ(t.scalar("SELECT nombre FROM r WHERE id = 1"), "uno cuat");
}

// One row of a list read: its own change or deletion counts, the other rows' do not; a set read
// empty counts a row another user adds.
TEST_F(RowsAsRead, OneRowOfAListAndASetReadEmpty) {
    const std::optional<db::RowsAsRead> list = db::RowsAsRead::read(*conn, groupA());
    ASSERT_TRUE(list);
    const db::RowsAsRead first = list->only("id", Value::number(1));
    ASSERT_EQ(first.rows().size(), 1u);
    EXPECT_EQ(first.rows()[0], list->rows()[0]);
    EXPECT_TRUE(list->only("id", Value::number(3)).empty());  // not in the list

    const auto locked = [&](const db::RowsAsRead& rows) {
        std::optional<bool> same;
        db::saveInTransaction(*conn, [&] {
            same = rows.lockedNow(*conn);
            return db::SaveDecision::Stop;
        });
        return same;
    };
    t.exec("UPDATE r SET n = 20 WHERE id = 2");
    t.exec("INSERT INTO r VALUES (5, 'A', 'cinco', 5)");
    EXPECT_EQ(locked(first), std::optional<bool>(true));
    t.exec("UPDATE r SET nombre = 'otro' WHERE id = 1");
    EXPECT_EQ(locked(first), std::optional<bool>(false));
    t.exec("DELETE FROM r WHERE id = 1");
    EXPECT_EQ(locked(list->only("id", Value::number(1))), std::optional<bool>(false));

    const db::RowsAsRead none = db::RowsAsRead::none({"r", {"id"}, "grupo = 'C'", "id"});
    EXPECT_EQ(locked(none), std::optional<bool>(true));
    t.exec("INSERT INTO r VALUES (6, 'C', 'seis', 6)");
    EXPECT_EQ(locked(none), std::optional<bool>(false));
}

// A refused read gives nothing, never "no rows"; a refused locked read fails the save.
TEST_F(RowsAsRead, ARefusedReadGivesNothing) {
    conn->failStatement(1);
    EXPECT_FALSE(db::RowsAsRead::read(*conn, groupA()));

    sql::Batch b;
    const int at = b.add(db::RowsAsRead::none(groupA()).statement());
    conn->failStatement(1);
    conn->Run(b);
    EXPECT_FALSE(db::RowsAsRead::of(groupA(), *b.take(at)));

    std::optional<db::RowsAsRead> read = db::RowsAsRead::read(*conn, groupA());
    ASSERT_TRUE(read);
    shown.shown.clear();
    conn->failStatement(2);  // BEGIN, then the locked read
    EXPECT_FALSE(renameInTransaction(*read, "mío"));
    EXPECT_EQ(shown.shown.last().text, db::saveFailedText());
    EXPECT_EQ(t.scalar("SELECT nombre FROM r WHERE id = 1"), "uno");
}

}  // namespace
