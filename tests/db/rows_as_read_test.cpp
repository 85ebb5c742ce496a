// The rows a screen read, and the part of them a save rewrites, compared again against the
// private MariaDB server while a second session changes them.
#include "db/rows_as_read.h"
#include "db/session.h"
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

}  // namespace
