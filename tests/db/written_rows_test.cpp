// What a save wrote to rows it locked, looked up again after its COMMIT's answer was lost:
// stored, not stored, or unknown when the rows hold neither.
#include "db/written_rows.h"
#include "db/messages.h"
#include "db/session.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

using base::Value;
using testsupport::TestDatabase;

TEST(WrittenRows, TellsStoredNotStoredOrUnknownByTheRowsAsTheyAreNow) {
    TestDatabase t(TestDatabase::Schema::Empty);
    db::RecordingMessages shown;
    t.exec(
        "CREATE TABLE notas (sql_rowid INT PRIMARY KEY, nota DECIMAL(4,2), letra CHAR(4), "
        "otra CHAR(4)) ENGINE=InnoDB");
    auto c = db::CONNECTTO(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    // Rows 1 and 2 as the save read them under lock, and what it writes: row 1's mark and
    // letter, row 2's letter; row 2's other column is written as it was.
    db::WrittenRows written(QStringLiteral("notas"));
    written.add(1, QStringLiteral("nota"), Value::number(7), Value::number(8));
    written.add(1, QStringLiteral("letra"), Value::text("MB"), Value::text("S  "));
    written.add(2, QStringLiteral("letra"), Value::text(""), Value::text("B"));
    written.add(2, QStringLiteral("otra"), Value::text("X"), Value::text("X"));

    const struct {
        const char* what;
        const char* rows;
        std::optional<bool> landed;
    } cases[] = {
        {"every write there", "(1, 8, 'S', 'Y'), (2, 0, 'B', 'X')", true},
        {"every column as read", "(1, 7, 'MB', NULL), (2, 0, NULL, 'X')", false},
        {"a column written as it was changed meanwhile", "(1, 8, 'S', NULL), (2, 0, 'B', 'Z')",
         true},
        {"another user's mark", "(1, 9, 'S', NULL), (2, 0, 'B', 'X')", std::nullopt},
        {"some written, some as read", "(1, 8, 'S', NULL), (2, 0, NULL, 'X')", std::nullopt},
        {"a row gone", "(1, 8, 'S', NULL)", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        t.exec("DELETE FROM notas");
        t.exec(QStringLiteral("INSERT INTO notas (sql_rowid, nota, letra, otra) VALUES %1")
                   .arg(QString::fromLatin1(k.rows)));
        EXPECT_EQ(written.landed(*c), k.landed);
    }
    EXPECT_EQ(db::WrittenRows(QStringLiteral("notas")).landed(*c), true) << "nothing written";
    EXPECT_TRUE(shown.shown.isEmpty());
}

}  // namespace
