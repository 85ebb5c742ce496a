// The connection and its query results against the private MariaDB server.
#include "platform/sql/connection.h"
#include "platform/sql/errors.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using base::Decimal;
using base::Value;
using base::ValueType;
using testsupport::TestDatabase;

// Fills in the harness server's address and account and the test's own database, and returns the
// options by value, so a test can change one field (a wrong password, port 1, a read timeout of 1)
// before passing them to connect(o). TLS has to be named here because the default of
// ConnectionOptions is Required, and a session without encryption would otherwise be refused.
// Fields not set here keep their defaults.
sql::ConnectionOptions optionsFor(const TestDatabase& db) {
    sql::ConnectionOptions o;
    o.host = db.server().host;
    o.port = db.server().port;
    o.user = db.server().user;
    o.password = db.server().password;
    o.database = db.name();
    o.tls = sql::TlsMode::Off;  // the loopback test server offers no TLS
    return o;
}

// One call of the error routine, kept as it arrived. Tests check the number and, above all, how
// many of these there are, since a failure reported twice or not at all is as wrong as a false
// number.
struct Call {
    int number;
    QString text;
};

// A database of its own, a connection to it and the error routine's calls.
class SqlTest : public ::testing::Test {
  protected:
    // The database starts without tables, and a test creates those it needs. GoogleTest builds a
    // new fixture object for every test, so the list of calls starts empty too and no test depends
    // on the order in which they run.
    SqlTest() : db(TestDatabase::Schema::Empty) {}

    // The error routine given to the connection captures this fixture, so the connection must not
    // outlive it. Connections held in a test's local variables end before the fixture does.
    // Failure to open does not throw: the caller gets a connection whose isOpen() is false.
    std::unique_ptr<sql::Connection> connect(sql::ConnectionOptions o) {
        return std::make_unique<sql::Connection>(std::move(o),
                                                 [this](sql::Connection&, int n, const QString& t) {
                                                     // The routine only records. It neither asserts nor
                                                     // throws, so a test can provoke an error on purpose
                                                     // and then compare the count and the numbers.
                                                     calls.push_back({n, t});
                                                 });
    }
    std::unique_ptr<sql::Connection> connect() { return connect(optionsFor(db)); }

    // Kills the program's session from the harness's own connection, as an administrator would.
    void kill(sql::Connection& c) { db.killConnection(c.connectionId()); }

    TestDatabase db;
    // Shared by the connections a test opens, in order of arrival. Tests that go through several
    // failures clear it before the next one; otherwise an ASSERT_EQ on size 1 would count the
    // earlier reports as well.
    std::vector<Call> calls;
};

// ---------------------------------------------------------------------------------------------
// Values read back

TEST_F(SqlTest, EveryColumnTypeAndNullsReadTyped) {
    // The declared lengths matter, because they become the widths of the texts read back.
    // TIMESTAMP is declared NULL explicitly: depending on the server's settings, a bare TIMESTAMP
    // column is NOT NULL and would give row 3 a time instead of a NULL.
    db.exec(
        "CREATE TABLE tipos (id INT PRIMARY KEY, nombre VARCHAR(30), letra CHAR(5), "
        "activo TINYINT, bandera BIT(1), cantidad INT, grande BIGINT, nota DECIMAL(5,2), "
        "real_ DOUBLE, anio YEAR, fecha DATE, momento DATETIME, hora TIME, sello TIMESTAMP NULL, "
        "texto TEXT, datos BLOB) CHARACTER SET latin1 COLLATE latin1_spanish_ci");
    // The doubled backslashes reach the server as \r\n, which it turns into a real line break. The
    // text also ends in two blanks, and the blob begins with a zero byte, so a reader that trims
    // texts or stops at a zero byte fails here.
    db.exec(
        "INSERT INTO tipos VALUES (1, 'Muñoz', 'ab', 1, b'1', -42, 9000000000, 7.50, 2.25, 2024, "
        "'2024-05-13', '2024-05-13 08:30:05', '12:30:00', '2024-05-13 08:30:05', "
        "'línea 1\\r\\nlínea 2  ', UNHEX('00FF27415C0D0A'))");
    // Row 2 exists only for the zero date. It is a stored value and not a NULL, yet it must read
    // as the same empty date; row 3 covers the NULLs.
    db.exec("INSERT INTO tipos (id, fecha) VALUES (2, '0000-00-00')");
    db.exec("INSERT INTO tipos (id) VALUES (3)");
    auto c = connect();
    auto q = c->Query("SELECT * FROM tipos ORDER BY id");
    ASSERT_TRUE(q->ok());
    ASSERT_EQ(q->LastRec(), 3);

    // What one column must give in row 1 and in row 3. Row 2 has no member because only its fecha
    // is checked, on its own, between the two loops.
    struct Expect {
        const char* column;
        Value row1;
        Value row3;  // all NULL
    };
    // Short texts come padded to the column's width: 'ab' in CHAR(5) reads as "ab" and three
    // blanks. DATETIME and TIMESTAMP read as text of 19 characters and TIME as text of 10, so
    // "12:30:00" gains two blanks. A NULL reads as the empty value of the same type and width, for
    // example 30 blanks for nombre, while TEXT and BLOB have no width and read empty. The blob's
    // length of 7 is passed because its first byte is zero and a plain C string would end there.
    const Expect expects[] = {
        {"nombre", Value::text(QStringLiteral("Muñoz").leftJustified(30)),
         Value::text(QString(30, u' '))},
        {"letra", Value::text(u"ab   "_qs), Value::text(u"     "_qs)},
        {"activo", Value::logical(true), Value::logical(false)},
        {"bandera", Value::logical(true), Value::logical(false)},
        {"cantidad", Value::number(-42), Value::number(0)},
        {"grande", Value::number(Decimal::fromInt(9000000000)), Value::number(0)},
        {"nota", Value::number(*Decimal::parse(u"7.5")), Value::number(0)},
        {"real_", Value::number(*Decimal::parse(u"2.25")), Value::number(0)},
        {"anio", Value::number(2024), Value::number(0)},
        {"fecha", Value::date(QDate(2024, 5, 13)), Value::date({})},
        {"momento", Value::text(u"2024-05-13 08:30:05"_qs), Value::text(QString(19, u' '))},
        {"hora", Value::text(u"12:30:00  "_qs), Value::text(QString(10, u' '))},
        {"sello", Value::text(u"2024-05-13 08:30:05"_qs), Value::text(QString(19, u' '))},
        {"texto", Value::longText(u"línea 1\r\nlínea 2  "_qs), Value::longText({})},
        {"datos", Value::blob(QByteArray("\x00\xff\x27\x41\x5c\x0d\x0a", 7)), Value::blob({})},
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(q->value(QString::fromLatin1(e.column)), e.row1)
            << e.column << ": "
            << q->value(QString::fromLatin1(e.column)).debugString().toStdString();
    }
    // A new result already stands on its first row, so the loop above needed no positioning. This
    // step goes to row 2, the one with the zero date; ORDER BY id is what fixes that order.
    q->Skip();
    EXPECT_EQ(q->value(u"fecha"), Value::date({})) << "'0000-00-00' is the empty date";
    q->GoBottom();
    for (const Expect& e : expects) {
        EXPECT_EQ(q->value(QString::fromLatin1(e.column)), e.row3)
            << e.column << ": "
            << q->value(QString::fromLatin1(e.column)).debugString().toStdString();
    }
    // Names in any case.
    EXPECT_EQ(q->text(u"NOMBRE"), QString(30, u' '));
}

TEST_F(SqlTest, BlobsTravelByteExact) {
    // LONGBLOB is needed, since the 76,800 bytes written below exceed the 65,535 that a BLOB
    // column holds.
    db.exec("CREATE TABLE archivos (id INT PRIMARY KEY, datos LONGBLOB, texto TEXT)");
    QByteArray every;
    for (int i = 0; i < 256; ++i) every.append(char(i));
    every = every.repeated(300);  // 76,800 bytes, every value in every position
    auto c = connect();
    // Insert and Update build their statements separately, so both carry binary data here. Row 1
    // is inserted whole and then cut to 1,000 bytes, which still contain each byte value at least
    // three times (3 x 256 = 768); row 2 keeps what Insert wrote.
    ASSERT_TRUE(c->Insert("archivos", {"id", "datos"}, {Value::number(1), Value::blob(every)}));
    ASSERT_TRUE(c->Update("archivos", {"datos"}, {Value::blob(every.left(1000))}, "id = 1"));
    ASSERT_TRUE(c->Insert("archivos", {"id", "datos"}, {Value::number(2), Value::blob(every)}));
    auto q = c->Query("SELECT id, datos FROM archivos ORDER BY id");
    EXPECT_EQ(q->blob(u"datos"), every.left(1000));
    q->Skip();
    EXPECT_EQ(q->blob(u"datos"), every);
    // The length is also taken by the server over the harness's connection, so an error in writing
    // cannot be hidden by a matching error in reading.
    EXPECT_EQ(db.scalar("SELECT LENGTH(datos) FROM archivos WHERE id = 2"), u"76800"_qs);
}

// ---------------------------------------------------------------------------------------------
// Insert and Update

TEST_F(SqlTest, InsertWritesEachValueByItsType) {
    db.exec(
        "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(20), memo TEXT, "
        "num DECIMAL(8,2), fec DATE, logi TINYINT, otro VARCHAR(5))");
    struct Case {
        const char* name;
        Value value;
        const char* column;
        QString stored;  // null QString: NULL
    };
    // The value's type alone does not decide what is written. The text "  -  -    " is an empty
    // date for fec and becomes NULL, but in txt it is ordinary text and only loses its trailing
    // blanks. "13/05/24" is read with the day first and the year as 2024. A Value() without type
    // is written as '' by Insert, whereas Update writes it as NULL or 0 according to the column.
    const Case cases[] = {
        {"text loses trailing blanks only", Value::text(u" 1  "_qs), "txt", u" 1"_qs},
        {"blank text is NULL", Value::text(u"   "_qs), "txt", QString()},
        {"empty text is NULL", Value::text(QString()), "txt", QString()},
        {"quote and backslash escaped", Value::text(u"O'Brien \\ \"x\""_qs), "txt",
         u"O'Brien \\ \"x\""_qs},
        {"accents", Value::text(u"Muñoz Ñandú"_qs), "txt", u"Muñoz Ñandú"_qs},
        {"long text loses trailing blanks only", Value::longText(u" a\r\nb  "_qs), "memo",
         u" a\r\nb"_qs},
        {"empty long text is NULL", Value::longText(QString()), "memo", QString()},
        {"blank long text is NULL", Value::longText(u"   "_qs), "memo", QString()},
        {"number", Value::number(*Decimal::parse(u"-7.25")), "num", u"-7.25"_qs},
        {"date", Value::date(QDate(2024, 5, 13)), "fec", u"2024-05-13"_qs},
        {"empty date is NULL", Value::date({}), "fec", QString()},
        {"date text into a date column", Value::text(u"13-05-2024"_qs), "fec", u"2024-05-13"_qs},
        {"short date text", Value::text(u"13/05/24"_qs), "fec", u"2024-05-13"_qs},
        {"empty date text into a date column is NULL", Value::text(u"  -  -    "_qs), "fec",
         QString()},
        {"date text into a text column stays text", Value::text(u"13-05-2024"_qs), "txt",
         u"13-05-2024"_qs},
        {"empty date text into a text column stays text", Value::text(u"  -  -    "_qs), "txt",
         u"  -  -"_qs},
        {"true", Value::logical(true), "logi", u"1"_qs},
        {"false", Value::logical(false), "logi", u"0"_qs},
        {"no value is ''", Value(), "otro", u""_qs},
    };
    auto c = connect();
    for (const Case& k : cases) {
        // Emptying the table leaves exactly one row after the insert, so rows[0] is certain to be
        // this case's. The id is left out and the server generates it.
        db.exec("DELETE FROM t");
        ASSERT_TRUE(c->Insert("t", {QString::fromLatin1(k.column)}, {k.value})) << k.name;
        const auto rows =
            db.rows(QStringLiteral("SELECT %1 FROM t").arg(QString::fromLatin1(k.column)));
        ASSERT_EQ(rows.size(), 1) << k.name;
        EXPECT_EQ(rows[0][0], k.stored) << k.name;
        // In Qt a null QString compares equal to an empty one, so the comparison above cannot tell
        // NULL from ''. Without this line the case "no value is ''" would also pass if NULL had
        // been stored.
        EXPECT_EQ(rows[0][0].isNull(), k.stored.isNull()) << k.name;
    }
    EXPECT_TRUE(calls.empty());
}

// A text needs its column's type, because the same text may be a date in one column and plain text
// in another, so the first insert with a text reads the table's columns and later ones reuse them.
// Statements sent go 1, 4, 5 and stay at 5; round trips go 1, 3, 4 and stay at 4, since the two
// column reads share a trip.
TEST_F(SqlTest, InsertReadsTheColumnsOnceForATextValue) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY, fec DATE, txt VARCHAR(10))");
    auto c = connect();
    // Zeroes the count of statements as well as that of round trips, so the set-up of the session
    // does not enter the figures below.
    c->resetRoundTrips();
    ASSERT_TRUE(c->Insert("t", {"id"}, {Value::number(1)}));
    EXPECT_EQ(c->roundTrips(), 1u) << "an insert without texts is one statement";
    // The column reads are none of the statements a test can make fail: the third statement
    // from here is the third insert.
    c->failStatement(3);
    ASSERT_TRUE(c->Insert("t", {"id", "txt"}, {Value::number(2), Value::text(u"a"_qs)}));
    EXPECT_EQ(c->statementsSent(), 4u) << "the columns, their character sets, then the insert";
    EXPECT_EQ(c->roundTrips(), 3u) << "the columns and their character sets go together";
    ASSERT_TRUE(c->Insert("t", {"id", "fec"}, {Value::number(3), Value::text(u"13-05-2024"_qs)}));
    EXPECT_EQ(c->statementsSent(), 5u) << "the columns are kept";
    EXPECT_FALSE(c->Insert("t", {"id", "fec"}, {Value::number(4), Value::text(u"14-05-2024"_qs)}));
    EXPECT_EQ(c->statementsSent(), 5u) << "the failed insert is not sent";
    EXPECT_EQ(c->roundTrips(), 4u);
    ASSERT_EQ(calls.size(), 1u);
    // Read through the harness's connection: row 4 is absent because its insert was made to fail,
    // and row 3 holds the day-first text as a date.
    EXPECT_EQ(
        db.rows("SELECT id, fec, txt FROM t ORDER BY id"),
        (QList<QStringList>{
            {"1", QString(), QString()}, {"2", QString(), "a"}, {"3", "2024-05-13", QString()}}));

    // A table that does not exist: the column read is refused, once, and nothing else is sent.
    calls.clear();
    c->resetRoundTrips();
    // The value is an empty date text on purpose. Even a value that may end up as NULL needs the
    // column's type first, so the missing table is met by the column read (1146 is the server's
    // number for it) and the insert is never sent.
    EXPECT_FALSE(c->Insert("nada", {"fec"}, {Value::text(u"  -  -    "_qs)}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 1146);
    EXPECT_EQ(c->roundTrips(), 1u);
}

TEST_F(SqlTest, UpdateWritesEachValueByTheColumnsType) {
    // The defaults make the first case of a column a visible change: txt leaves 'x', num leaves 5
    // and logi leaves 1. They also give row 2 known contents, which the check after the loop uses
    // to show that the condition held.
    db.exec(
        "CREATE TABLE t (id INT PRIMARY KEY, txt VARCHAR(20) DEFAULT 'x', memo TEXT, "
        "num DECIMAL(8,2) DEFAULT 5, fec DATE DEFAULT '2000-01-01', logi TINYINT DEFAULT 1, "
        "clave CHAR(4))");
    struct Case {
        const char* name;
        const char* column;
        Value value;
        QString stored;  // null QString: NULL
    };
    // Order matters, because the cases for one column follow one another on the same row; the
    // logical ones alternate between 0 and 1 so that a lost write shows. Any number other than
    // zero becomes 1 in a logical column, so 5 is stored as 1. " 1/5/24" is trimmed and read with
    // the day first, giving 2024-05-01, while "31-02-2024" is no date and gives NULL. 3.5 reads
    // back as 3.50 because the column has two decimals.
    const Case cases[] = {
        {"text column, blank is NULL", "txt", Value::text(u" "_qs), QString()},
        {"text column, leading blanks kept", "clave", Value::text(u" 1A "_qs), u" 1A"_qs},
        {"text column, number written as text", "txt", Value::number(12), u"12"_qs},
        // Each case changes the value the case before left, so that a write that does nothing
        // fails.
        {"long text column, trailing blanks only go", "memo", Value::text(u" a\r\n  "_qs),
         u" a\r\n"_qs},
        {"long text column, empty is NULL", "memo", Value::longText(QString()), QString()},
        {"long text column, long text", "memo", Value::longText(u"x  "_qs), u"x"_qs},
        {"long text column, blank is NULL", "memo", Value::longText(u"  "_qs), QString()},
        {"number column, no value is NULL", "num", Value(), QString()},
        {"number column, decimals", "num", Value::number(*Decimal::parse(u"3.5")), u"3.50"_qs},
        {"number column, numeric text", "num", Value::text(u" 8.25 "_qs), u"8.25"_qs},
        {"date column", "fec", Value::date(QDate(2023, 12, 31)), u"2023-12-31"_qs},
        {"date column, empty is NULL", "fec", Value::date({}), QString()},
        {"date column, 8-digit form", "fec", Value::text(u"20240514"_qs), u"2024-05-14"_qs},
        {"date column, empty date text is NULL", "fec", Value::text(u"  -  -    "_qs), QString()},
        {"date column, server form", "fec", Value::text(u"2024-05-13"_qs), u"2024-05-13"_qs},
        {"date column, blank is NULL", "fec", Value::text(u"   "_qs), QString()},
        {"date column, short date text", "fec", Value::text(u" 1/5/24"_qs), u"2024-05-01"_qs},
        {"date column, impossible date is NULL", "fec", Value::text(u"31-02-2024"_qs), QString()},
        {"date column, date text", "fec", Value::text(u"13-05-2024"_qs), u"2024-05-13"_qs},
        {"date column, no value is NULL", "fec", Value(), QString()},
        {"logical column, false", "logi", Value::logical(false), u"0"_qs},
        {"logical column, number 5", "logi", Value::number(5), u"1"_qs},
        {"logical column, number 0", "logi", Value::number(0), u"0"_qs},
        {"logical column, text S", "logi", Value::text(u"S"_qs), u"1"_qs},
        {"logical column, text N", "logi", Value::text(u"N"_qs), u"0"_qs},
        {"logical column, text s", "logi", Value::text(u"s"_qs), u"1"_qs},
        {"logical column, text 0", "logi", Value::text(u"0"_qs), u"0"_qs},
        {"logical column, text 1", "logi", Value::text(u"1"_qs), u"1"_qs},
        {"logical column, blank text", "logi", Value::text(u"  "_qs), u"0"_qs},
        {"logical column, true", "logi", Value::logical(true), u"1"_qs},
        {"logical column, no value", "logi", Value(), u"0"_qs},
        {"logical column, a date", "logi", Value::date(QDate(2024, 5, 13)), u"1"_qs},
        {"logical column, the empty date", "logi", Value::date({}), u"0"_qs},
    };
    auto c = connect();
    // Two rows, although the cases touch only id 1: the second is the control for the condition.
    db.exec("INSERT INTO t (id) VALUES (1), (2)");
    for (const Case& k : cases) {
        const QString col = QString::fromLatin1(k.column);
        ASSERT_TRUE(c->Update("t", {col}, {k.value}, "id = 1")) << k.name;
        const auto rows = db.rows(QStringLiteral("SELECT %1 FROM t ORDER BY id").arg(col));
        EXPECT_EQ(rows[0][0], k.stored) << k.name;
        // Needed beside the comparison above it, since a null and an empty QString are equal in Qt
        // and NULL would pass for ''.
        EXPECT_EQ(rows[0][0].isNull(), k.stored.isNull()) << k.name;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(db.rows("SELECT txt, memo, num, fec, logi, clave FROM t WHERE id = 2"),
              (QList<QStringList>{{"x", QString(), "5.00", "2000-01-01", "1", QString()}}))
        << "the condition limits the rows";

    // Without a condition every row changes.
    ASSERT_TRUE(c->Update("t", {"txt", "num"}, {Value::text(u"todos"_qs), Value::number(1)}, ""));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t WHERE txt = 'todos' AND num = 1"), u"2"_qs);
}

TEST_F(SqlTest, UpdateReadsTheColumnsOnceAndRefusesUnknownOnesWithoutSending) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY, nombre VARCHAR(10))");
    db.exec("INSERT INTO t VALUES (1, 'a')");
    auto c = connect();
    c->resetRoundTrips();
    // The name is given in capitals and the column was created in lower case, so the check against
    // the column list must ignore case. Three statements take two trips: the two column reads
    // together, then the update.
    ASSERT_TRUE(c->Update("t", {"NOMBRE"}, {Value::text(u"b"_qs)}, "id = 1"));
    EXPECT_EQ(c->statementsSent(), 3u) << "the column list, its character sets and the update";
    EXPECT_EQ(c->roundTrips(), 2u);
    ASSERT_TRUE(c->Update("t", {"nombre"}, {Value::text(u"c"_qs)}, "id = 1"));
    EXPECT_EQ(c->statementsSent(), 4u) << "the column list is kept";

    // One unknown name stops the whole update: nombre is valid, but it must keep 'c' and not
    // become 'd'. The round trips stay at 3, which also shows that the column list is not read
    // again in the hope of finding the missing name.
    EXPECT_FALSE(c->Update("t", {"nombre", "apellido"},
                           {Value::text(u"d"_qs), Value::text(u"e"_qs)}, "id = 1"));
    EXPECT_EQ(c->statementsSent(), 4u) << "nothing sent";
    EXPECT_EQ(c->roundTrips(), 3u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, sql::kUnknownTableColumn);
    EXPECT_EQ(db.scalar("SELECT nombre FROM t"), u"c"_qs);
}

TEST_F(SqlTest, TheLayersOwnErrorsSendNothing) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    auto c = connect();
    // An operation that the layer must refuse by itself, with the number it must report. The
    // operation receives the connection as an argument, so the table of cases can be built without
    // capturing anything.
    struct Case {
        const char* name;
        std::function<bool(sql::Connection&)> op;
        int number;
    };
    // The order of the layer's own checks shows here. An update with one column and no values has
    // differing counts too, yet it must report kNoColumnsOrValues and not kCountMismatch. A
    // statement or a table name made only of blanks counts as empty.
    const Case cases[] = {
        {"empty statement", [](sql::Connection& k) { return k.Execute("  "); },
         sql::kEmptyStatement},
        {"insert without columns", [](sql::Connection& k) { return k.Insert("t", {}, {}); },
         sql::kNoColumnsOrValues},
        {"insert without table",
         [](sql::Connection& k) { return k.Insert("", {"id"}, {Value::number(1)}); },
         sql::kNoTableName},
        {"insert with more values",
         [](sql::Connection& k) {
             return k.Insert("t", {"id"}, {Value::number(1), Value::number(2)});
         },
         sql::kCountMismatch},
        {"update without values", [](sql::Connection& k) { return k.Update("t", {"id"}, {}, ""); },
         sql::kNoColumnsOrValues},
        {"update without table",
         [](sql::Connection& k) { return k.Update(" ", {"id"}, {Value::number(1)}, ""); },
         sql::kNoTableName},
        {"update with fewer values",
         [](sql::Connection& k) {
             return k.Update("t", {"id", "x"}, {Value::number(1)}, "");
         },
         sql::kCountMismatch},
    };
    c->resetRoundTrips();
    for (const Case& k : cases) {
        calls.clear();
        EXPECT_FALSE(k.op(*c)) << k.name;
        ASSERT_EQ(calls.size(), 1u) << k.name;
        EXPECT_EQ(calls[0].number, k.number) << k.name;
    }
    // Zero covers the column reads as well: the arguments are refused before the table is looked
    // up.
    EXPECT_EQ(c->roundTrips(), 0u);

    // After End, every operation is error 9039.
    c->End();
    calls.clear();
    // A connection ended by its owner is not reopened, unlike one whose session was lost. The
    // three operations therefore give three calls, and Query still returns a result that can be
    // asked for Eof().
    EXPECT_FALSE(c->Execute("SELECT 1"));
    EXPECT_FALSE(c->Update("t", {"id"}, {Value::number(1)}, ""));
    auto q = c->Query("SELECT 1 AS uno");
    EXPECT_TRUE(q->Eof());
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& call : calls) EXPECT_EQ(call.number, sql::kNoConnection);
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST_F(SqlTest, ARefusedStatementCallsTheRoutineOnceWithTheServersNumber) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY, nombre VARCHAR(10))");
    auto c = connect();
    struct Case {
        const char* statement;
        int number;
    };
    // These are the server's own numbers: 1064 for syntax, 1054 for an unknown column, 1146 for a
    // missing table and 1062 for a duplicate key. The last case fails on its second row, after the
    // first had been accepted.
    const Case cases[] = {
        {"SELEC 1", 1064},
        {"SELECT nada FROM t", 1054},
        {"INSERT INTO no_existe VALUES (1)", 1146},
        {"INSERT INTO t VALUES (1, 'a'), (1, 'b')", 1062},
    };
    for (const Case& k : cases) {
        calls.clear();
        EXPECT_FALSE(c->Execute(k.statement)) << k.statement;
        ASSERT_EQ(calls.size(), 1u) << k.statement;
        EXPECT_EQ(calls[0].number, k.number) << k.statement;
        EXPECT_EQ(c->lastError().number, k.number);
    }
    calls.clear();
    // The same key goes in without complaint, so the refused insert of two rows left nothing
    // behind. That relies on an engine that undoes a failed statement, as InnoDB does. It also
    // shows that an earlier error does not stick to the connection.
    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (1, 'a')"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SqlTest, ARefusedQueryGivesAnEmptyResultThatReadsSafely) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY, nombre VARCHAR(10), fecha DATE, ok TINYINT)");
    auto c = connect();
    // A refused query still returns an object, so callers can read it without testing for null.
    // With no columns known, a name gives a bare empty value, with no padding and no exception;
    // only ok() tells it from a query that found nothing.
    auto refused = c->Query("SELECT * FROM no_existe");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 1146);
    EXPECT_FALSE(refused->ok());
    EXPECT_TRUE(refused->Eof());
    EXPECT_TRUE(refused->Bof());
    EXPECT_EQ(refused->LastRec(), 0);
    EXPECT_EQ(refused->RecNo(), 0);
    EXPECT_EQ(refused->text(u"nombre"), QString());
    EXPECT_EQ(refused->number(u"id"), Decimal());
    EXPECT_EQ(refused->Skip(), 0);
    EXPECT_TRUE(refused->FillArray().isEmpty());

    // An empty result knows its columns: their empty values, and unknown names are an error.
    auto empty = c->Query("SELECT * FROM t");
    EXPECT_TRUE(empty->ok());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->value(u"nombre"), Value::text(QString(10, u' ')));
    EXPECT_EQ(empty->value(u"id"), Value::number(0));
    EXPECT_EQ(empty->value(u"fecha"), Value::date({}));
    EXPECT_EQ(empty->value(u"ok"), Value::logical(false));
    // Caught by hand instead of with EXPECT_THROW because the column and the number carried by the
    // exception are compared too. An unknown name is thrown to the caller and does not go through
    // the error routine.
    try {
        empty->value(u"apellido");
        FAIL() << "no exception";
    } catch (const sql::ColumnError& e) {
        EXPECT_EQ(e.column(), u"apellido"_qs);
        EXPECT_EQ(e.number(), sql::kUnknownResultColumn);
    }
    EXPECT_THROW(empty->Seek(Value::text(u"a"_qs), u"apellido"), sql::ColumnError);
    EXPECT_EQ(calls.size(), 1u) << "a programming error is not a server error";
}

// ---------------------------------------------------------------------------------------------
// Navigation and searches over rows with accents

class RowsTest : public SqlTest {
  protected:
    // The names mix accents, capitals and ñ so that a comparison that follows the collation and
    // one that is exact give different rows. codigo holds digits as text, and sorted as text its
    // order (12, 120, 125, 13, 2...) is also the order of the ids. Row 6 has the only NULL date.
    // The connection is opened last, once the table exists.
    void SetUp() override {
        db.exec(
            "CREATE TABLE alumnos (id INT PRIMARY KEY, nombre VARCHAR(30), codigo VARCHAR(6), "
            "nota DECIMAL(4,2), fecha DATE, activo TINYINT)");
        db.exec(
            "INSERT INTO alumnos VALUES "
            "(1, 'Álvarez Ana', '12', 7.5, '2024-03-01', 1),"
            "(2, 'alvarez beatriz', '120', 8, '2024-03-02', 0),"
            "(3, 'Muñoz Carlos', '125', 6, '2024-03-03', 1),"
            "(4, 'Munoz Diego', '13', 9.25, '2024-03-04', 1),"
            "(5, 'Núñez Elena', '2', 4, '2024-03-05', 0),"
            "(6, 'Pérez Fabián', '21', 10, NULL, 1),"
            "(7, 'PEREZ GABRIEL', '3', 5.5, '2024-03-07', 0),"
            "(8, 'Ñandú Hugo', '30', 7, '2024-03-08', 1),"
            "(9, 'Oviedo Inés', '4', 3, '2024-03-09', 0)");
        c = connect();
    }
    // Being a member of the derived fixture, it is destroyed before calls and db in the base,
    // which its error routine and its session still need.
    std::unique_ptr<sql::Connection> c;
};

TEST_F(RowsTest, NavigationAndItsFlags) {
    auto q = c->Query("SELECT id, nombre FROM alumnos ORDER BY id");
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->LastRec(), 9);
    EXPECT_FALSE(q->Eof());
    EXPECT_FALSE(q->Bof());

    // Skip returns the rows actually moved, not those asked for. From row 1, +3 reaches 4 and -2
    // reaches 2; -5 then finds only one row above, so it returns -1, stays on row 1 and raises
    // Bof.
    EXPECT_EQ(q->Skip(3), 3);
    EXPECT_EQ(q->toInt(u"id"), 4);
    EXPECT_EQ(q->Skip(-2), -2);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->Skip(-5), -1);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 1);

    q->GoBottom();
    EXPECT_EQ(q->RecNo(), 9);
    EXPECT_FALSE(q->Eof());
    // Eof is a flag and not a place after the last row: the position stays at 9 and its values can
    // still be read. GoTo with a number past the end does the same, and any move to an existing
    // row, such as GoTo(5), lowers the flag.
    EXPECT_EQ(q->Skip(), 0) << "past the last row";
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->toInt(u"id"), 9) << "the last row's values stay";
    EXPECT_EQ(q->text(u"nombre"), u"Oviedo Inés"_qs.leftJustified(30));

    q->GoTo(5);
    EXPECT_EQ(q->toInt(u"id"), 5);
    EXPECT_FALSE(q->Eof());
    q->GoTo(20);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 9);
    q->GoTop();
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_FALSE(q->Eof());

    // The usual walk.
    int seen = 0;
    // The loop ends because the Skip made on row 9 moves nowhere but raises Eof. It would never
    // stop if Skip at the last row only returned 0.
    for (q->GoTop(); !q->Eof(); q->Skip()) ++seen;
    EXPECT_EQ(seen, 9);
}

TEST_F(RowsTest, FillArrayFromTheCurrentRowToTheEnd) {
    auto q = c->Query("SELECT id, nota FROM alumnos ORDER BY id");
    // Rows 7, 8 and 9 remain from here, hence the size of 3. FillArray consumes them and leaves
    // the result at the end, so calling it twice without going back gives an empty list the second
    // time.
    q->GoTo(7);
    const auto rows = q->FillArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QList<Value>{Value::number(7), Value::number(*Decimal::parse(u"5.5"))}));
    EXPECT_EQ(rows[2][0], Value::number(9));
    EXPECT_TRUE(q->Eof());
    EXPECT_TRUE(q->FillArray().isEmpty()) << "at the end there is nothing left";

    auto one = c->Query("SELECT codigo FROM alumnos WHERE id <= 3 ORDER BY id");
    // FillValues gives a flat list of values for a result of one column. The texts keep their
    // padding to the six characters of codigo.
    EXPECT_EQ(one->FillValues(), (QList<Value>{Value::text(u"12    "_qs), Value::text(u"120   "_qs),
                                               Value::text(u"125   "_qs)}));
}

// The expected row is asked of the server and not written down, so the local search is held to
// whatever the collation says about accents, case and ñ. Both sides sort by nombre and then id;
// without the id, names the collation takes as equal could come in either order and "the first"
// would be undefined.
TEST_F(RowsTest, SeekFindsTheSameRowAsTheServersCollation) {
    auto q = c->Query("SELECT id, nombre FROM alumnos ORDER BY nombre, id");
    const QString keys[] = {u"alvarez"_qs, u"ÁLVAREZ B"_qs, u"muñoz"_qs,   u"MUNOZ"_qs,
                            u"nu"_qs,      u"ñ"_qs,         u"perez g"_qs, u"Pérez"_qs,
                            u"o"_qs,       u"Zapata"_qs,    u"ov"_qs,      u"ne"_qs};
    for (const QString& key : keys) {
        // QString::arg replaces only %1, so both per cent signs after it reach the server, where
        // they match the same as a single one: names that begin with the key. The keys contain no
        // quotes or wildcards, so they can be put into the text as they are.
        const QString expected = db.scalar(
            QStringLiteral(
                "SELECT id FROM alumnos WHERE nombre LIKE '%1%%' ORDER BY nombre, id LIMIT 1")
                .arg(key));
        // Seek returns a row number, while the server's answer is an id. The id is therefore read
        // from the row Seek moved to, which checks the move as well.
        const int row = q->Seek(Value::text(key), u"nombre");
        if (expected.isEmpty()) {
            EXPECT_EQ(row, 0) << key.toStdString();
        } else {
            ASSERT_GT(row, 0) << key.toStdString();
            EXPECT_EQ(q->RecNo(), row);
            EXPECT_EQ(QString::number(q->toInt(u"id")), expected) << key.toStdString();
        }
    }
}

TEST_F(RowsTest, SeekLocateAndFind) {
    // In this order the row number equals the id, so the numbers expected below can be looked up
    // directly in the inserted rows.
    auto q = c->Query("SELECT * FROM alumnos ORDER BY codigo");
    // codigo order: 12, 120, 125, 13, 2, 21, 3, 30, 4
    EXPECT_EQ(q->Seek(Value::text(u"12"_qs), u"codigo"), 1);
    EXPECT_EQ(q->Seek(Value::text(u"125"_qs), u"CODIGO"), 3);
    EXPECT_EQ(q->Seek(Value::text(u"3"_qs), u"codigo"), 7);
    q->GoTo(4);
    EXPECT_EQ(q->Seek(Value::text(u"99"_qs), u"codigo"), 0);
    EXPECT_EQ(q->RecNo(), 4) << "not found: no move";

    // Numbers as numbers; dates never found.
    EXPECT_EQ(q->Seek(Value::number(*Decimal::parse(u"9.25")), u"nota"), 4);
    // No nota is exactly 9. The row with 9.25 must not match, although as text it begins with "9".
    EXPECT_EQ(q->Seek(Value::number(9), u"nota"), 0);
    EXPECT_EQ(q->Seek(Value::date(QDate(2024, 3, 1)), u"fecha"), 0);
    EXPECT_EQ(q->Seek(Value::logical(false), u"activo"), 2);

    // Several columns.
    EXPECT_EQ(q->Locate({Value::text(u"2"_qs), Value::text(u"perez"_qs)}, {"codigo", "nombre"}), 6);
    EXPECT_EQ(q->Locate({Value::text(u"2"_qs), Value::text(u"oviedo"_qs)}, {"codigo", "nombre"}),
              0);

    // Find: plain comparison from the top, dates by equality.
    EXPECT_EQ(q->Find({Value::text(u"Pérez"_qs)}, {"nombre"}), 6);
    EXPECT_EQ(q->Find({Value::text(u"pérez"_qs)}, {"nombre"}), 0) << "case counts";
    EXPECT_EQ(q->Find({Value::text(u"PEREZ"_qs)}, {"nombre"}), 7);
    EXPECT_EQ(q->Find({Value::date(QDate(2024, 3, 8))}, {"fecha"}), 8);
    // An empty date finds the NULL date of row 6, and Find starts again from the top: the previous
    // call had left the result on row 8.
    EXPECT_EQ(q->Find({Value::date({}), Value::number(10)}, {"fecha", "nota"}), 6);
    // Both rows 3 and 4 are active and begin with "Mu", and the first is the one returned. The id
    // read next confirms that Find also moves there.
    EXPECT_EQ(q->Find({Value::logical(true), Value::text(u"Mu"_qs)}, {"activo", "nombre"}), 3);
    EXPECT_EQ(q->toInt(u"id"), 3);
}

TEST_F(RowsTest, RefreshKeepsTheRowNumberAndSetWhereRunsAgain) {
    auto q = c->Query("SELECT id, nombre FROM alumnos WHERE id > 2 ORDER BY id");
    EXPECT_EQ(q->where(), u"id > 2"_qs);
    // Row 3 of ids 3 to 9 is id 5, the one renamed below. The refresh keeps the row number and not
    // the id; here both coincide because the new row, id 10, sorts last.
    q->GoTo(3);
    db.exec("UPDATE alumnos SET nombre = 'Muñiz Diego' WHERE id = 5");
    db.exec("INSERT INTO alumnos (id, nombre) VALUES (10, 'Zapata')");
    c->resetRoundTrips();
    ASSERT_TRUE(q->Refresh());
    EXPECT_EQ(c->roundTrips(), 1u);
    EXPECT_EQ(q->LastRec(), 8);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->text(u"nombre").trimmed(), u"Muñiz Diego"_qs);

    // After the delete only ids 3 to 6 are left, so row 8 no longer exists. Refresh then stops on
    // the last row, 4, and raises Eof, so that a loop in progress ends instead of handling that
    // row once more.
    q->GoTo(8);
    db.exec("DELETE FROM alumnos WHERE id > 6");
    ASSERT_TRUE(q->Refresh());
    EXPECT_EQ(q->LastRec(), 4);
    EXPECT_EQ(q->RecNo(), 4);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->toInt(u"id"), 6);

    // Only the condition is replaced; the column list and ORDER BY stay. The new one does not add
    // to "id > 2", it takes its place, and the result starts again on row 1.
    ASSERT_TRUE(q->SetWhere("nombre LIKE 'mu%'"));
    EXPECT_EQ(q->statement(),
              u"SELECT id, nombre FROM alumnos WHERE nombre LIKE 'mu%' ORDER BY id"_qs);
    EXPECT_EQ(q->LastRec(), 3) << "Muñoz, Munoz and Muñiz";
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->toInt(u"id"), 3);

    ASSERT_TRUE(q->SetWhere(""));
    EXPECT_EQ(q->LastRec(), 6);
    // With false the new condition is stored but the result keeps its six rows; run at once, it
    // would have given a single one.
    EXPECT_TRUE(q->SetWhere("id = 1", false));
    EXPECT_EQ(q->LastRec(), 6) << "not run again";
}

TEST_F(RowsTest, EndReleasesTheResultAndTheConnectionEndsOpenOnes) {
    auto a = c->Query("SELECT id FROM alumnos");
    auto b = c->Query("SELECT nombre FROM alumnos");
    EXPECT_EQ(c->openResults(), 2);
    a->End();
    EXPECT_EQ(c->openResults(), 1);
    EXPECT_EQ(a->LastRec(), 0);
    EXPECT_FALSE(a->Refresh());
    // Ending the connection also ends the results still open. b remains a valid object that reads
    // as empty and cannot be refreshed, so code that still holds it gets no stale rows.
    c->End();
    EXPECT_EQ(c->openResults(), 0);
    EXPECT_EQ(b->LastRec(), 0);
    EXPECT_TRUE(b->Eof());
    EXPECT_FALSE(b->Refresh());
}

// ---------------------------------------------------------------------------------------------
// Ids, counters and failures made on purpose

TEST_F(SqlTest, LastInsertIdIsTheConnectionsOwnAndSurvivesAReconnection) {
    db.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, x INT)");
    db.exec("INSERT INTO t (x) VALUES (1), (2), (3)");
    auto c = connect();
    ASSERT_TRUE(c->Insert("t", {"x"}, {Value::number(4)}));
    EXPECT_EQ(c->LastInsertID(), 4u);
    db.exec("INSERT INTO t (x) VALUES (5)");  // another session's insert
    ASSERT_TRUE(c->Execute("UPDATE t SET x = 0 WHERE id = 1"));
    // The new session opened after the kill has generated no id, and the server would answer 0
    // there. The 4 can only come from the value the connection keeps itself; neither the harness's
    // insert of id 5 nor the UPDATE changes it.
    kill(*c);
    EXPECT_FALSE(c->Execute("SELECT 1"));
    EXPECT_EQ(c->LastInsertID(), 4u);
}

TEST_F(SqlTest, RoundTripsCountEveryStatementSent) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    auto c = connect();
    c->resetRoundTrips();
    c->Execute("INSERT INTO t VALUES (1)");
    auto q = c->Query("SELECT * FROM t");
    c->LastInsertID();
    q->GoBottom();
    q->Seek(Value::number(1), u"id");
    c->BeginTransaction();
    c->RollBack();
    // The four are the INSERT, the SELECT, the start of the transaction and the rollback.
    // LastInsertID, GoBottom and Seek work on what the client already has, so a screen may call
    // them freely without cost on a slow line.
    EXPECT_EQ(c->roundTrips(), 4u);
}

TEST_F(SqlTest, TheNthStatementFailsAsTheServerWouldRefuseIt) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    auto c = connect();
    // Statements are counted from this call on, and resetting the counters does not disarm it. The
    // second is the Insert, which needs no column read because its value is a number. The failure
    // happens once: the third statement runs as usual.
    c->failStatement(2, 1213, "Deadlock found");
    c->resetRoundTrips();
    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (1)"));
    EXPECT_FALSE(c->Insert("t", {"id"}, {Value::number(2)}));
    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (3)"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 1213);
    EXPECT_EQ(c->roundTrips(), 2u) << "the failed statement is not sent";
    EXPECT_EQ(db.rows("SELECT id FROM t ORDER BY id"), (QList<QStringList>{{"1"}, {"3"}}));

    // A failed Query is an empty result.
    c->failStatement(1);
    auto q = c->Query("SELECT * FROM t");
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->LastRec(), 0);
}

// ---------------------------------------------------------------------------------------------
// Batches

TEST_F(SqlTest, ABatchGoesInOneRoundTripAndItsAnswersAreReadInOrder) {
    db.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(10))");
    db.exec("INSERT INTO t (txt) VALUES ('a'), ('b')");
    auto c = connect();
    c->resetRoundTrips();
    // add returns the statement's position in the batch, and that number is later the key to its
    // answer, whether rows, a generated id or the count of rows matched.
    sql::Batch b;
    const int before = b.add("SELECT id, txt FROM t ORDER BY id");
    // insertStatement only builds the text, but a text value needs the column types, so this line
    // already costs a round trip before the batch runs. The value holds a semicolon and the
    // statements after it end in a comment and in a semicolon of their own; none of these may
    // upset the way the batch is joined and its answers are matched.
    const int insert = b.add(c->insertStatement("t", {"txt"}, {Value::text(u"c;d"_qs)}));
    const int update = b.add("UPDATE t SET txt = 'x' WHERE id <= 2 -- a comment at the end");
    const int none = b.add("UPDATE t SET txt = 'y' WHERE id = 99;");
    const int after = b.add("SELECT COUNT(*) AS n FROM t WHERE txt = 'x'");
    const quint64 lookups = c->statementsSent();  // the text value's column lookup
    EXPECT_EQ(c->roundTrips(), 1u) << "the column lookup";
    ASSERT_TRUE(c->Run(b));
    EXPECT_EQ(c->roundTrips(), 2u) << "the batch is one round trip";
    EXPECT_EQ(c->statementsSent() - lookups, 5u) << "of five statements";
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < b.size(); ++i) EXPECT_TRUE(b.done(i)) << i;
    EXPECT_EQ(b.failedAt(), -1);

    auto rows = b.take(before);
    ASSERT_TRUE(rows->ok());
    // Two rows and not three: the answer belongs to the moment the statement ran, first in the
    // batch, although it is taken after the insert had finished.
    EXPECT_EQ(rows->LastRec(), 2) << "read before the insert ran";
    EXPECT_EQ(rows->text(u"txt").trimmed(), u"a"_qs);
    EXPECT_EQ(b.insertId(insert), 3u);
    EXPECT_EQ(c->LastInsertID(), 3u);
    EXPECT_EQ(b.rowsMatched(update), 2u);
    EXPECT_EQ(b.rowsMatched(none), 0u);
    EXPECT_EQ(b.take(after)->toInt(u"n"), 2);
    // take hands the result over to the caller, so a second call finds none and gives a result
    // that is not ok, instead of sharing the first.
    EXPECT_FALSE(b.take(after)->ok()) << "taken once";
    EXPECT_EQ(db.rows("SELECT id, txt FROM t ORDER BY id"),
              (QList<QStringList>{{"1", "x"}, {"2", "x"}, {"3", "c;d"}}));
    EXPECT_EQ(c->openResults(), 1) << "the result kept, as Query keeps its own";
    EXPECT_TRUE(c->Execute("SELECT 1")) << "the connection goes on";
}

// Whatever stops a batch, the statement that met it is the one reported, with its own number,
// and the statements after it never run.
TEST_F(SqlTest, WhatStopsABatchIsReportedOnItsStatementAndTheRestDoNotRun) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    db.exec("INSERT INTO t VALUES (5)");
    // One way of stopping the second statement of a batch. arm prepares the connection just before
    // the run, and does nothing where the server itself is to refuse.
    struct Case {
        const char* name;
        std::function<void(sql::Connection&)> arm;
        int number;          // reported through the routine
        QStringList stored;  // the ids in the table afterwards
        int reconnections;
    };
    // The last case differs in what is stored. When only the answer is lost, the statement did
    // run, so 2 is in the table although its status is Failed. Failed therefore does not prove
    // that nothing was written; it says that no good answer came.
    const Case cases[] = {
        {"refused by the server", [](sql::Connection&) {}, 1062, {"1", "5"}, 0},
        {"failed on purpose",
         [](sql::Connection& c) { c.failStatement(2, 1213, "Deadlock"); },
         1213,
         {"1", "5"},
         0},
        {"answer lost",
         [](sql::Connection& c) { c.loseReplyOf(2); },
         sql::kServerLost,
         {"1", "2", "5"},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db.exec("DELETE FROM t WHERE id <> 5");
        calls.clear();
        // A new connection per case, so that neither an armed failure nor the count of
        // reconnections passes to the next one.
        auto c = connect();
        k.arm(*c);
        sql::Batch b;
        b.add("INSERT INTO t VALUES (1)");
        // Refused by the server as a duplicate; run when it is not.
        b.add(QStringLiteral("INSERT INTO t VALUES (%1)").arg(k.number == 1062 ? 5 : 2));
        b.add("INSERT INTO t VALUES (3)");
        c->resetRoundTrips();
        EXPECT_FALSE(c->Run(b));
        EXPECT_EQ(c->roundTrips(), 1u);
        EXPECT_EQ(b.status(0), sql::Batch::Status::Done);
        EXPECT_EQ(b.status(1), sql::Batch::Status::Failed);
        EXPECT_EQ(b.status(2), sql::Batch::Status::NotRun);
        EXPECT_EQ(b.failedAt(), 1);
        EXPECT_EQ(b.error().number, k.number);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].number, k.number);
        QList<QStringList> ids;
        for (const QString& id : k.stored) ids << QStringList{id};
        EXPECT_EQ(db.rows("SELECT id FROM t ORDER BY id"), ids);
        EXPECT_EQ(c->reconnections(), k.reconnections);
        EXPECT_TRUE(c->Execute("SELECT 1")) << "the connection goes on";
    }

    // Failed on purpose at the first statement: nothing is sent.
    auto c = connect();
    c->failStatement(1);
    sql::Batch b;
    b.add("INSERT INTO t VALUES (7)");
    b.add("INSERT INTO t VALUES (8)");
    c->resetRoundTrips();
    EXPECT_FALSE(c->Run(b));
    EXPECT_EQ(c->roundTrips(), 0u);
    // A statement that could not be built: nothing is sent, and only its builder spoke.
    calls.clear();
    sql::Batch unbuilt;
    unbuilt.add("INSERT INTO t VALUES (7)");
    // Values are missing, so building fails and is reported at that moment. The batch keeps the
    // place of the failed statement, which is why failedAt() gives 1 below and the sound statement
    // before it is not sent either.
    unbuilt.add(c->insertStatement("t", {"id"}, {}));
    EXPECT_FALSE(c->Run(unbuilt));
    EXPECT_EQ(c->roundTrips(), 0u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, sql::kNoColumnsOrValues);
    EXPECT_EQ(unbuilt.failedAt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t WHERE id > 5"), u"0"_qs);
}

TEST_F(SqlTest, ABatchInsideATransactionFailsItAsOneStatementWould) {
    // InnoDB is named because the test depends on row locks and on undoing writes, which an engine
    // without transactions would not do.
    db.exec("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT) ENGINE=InnoDB");
    db.exec("INSERT INTO t VALUES (1, 0)");
    auto c = connect();
    // BEGIN and a locked read, then the writes and COMMIT: a write refused.
    sql::Batch first;
    // begin() puts the start of the transaction into the batch, so locking the row and reading it
    // cost no separate trip. The position returned for the SELECT is used to take its answer.
    first.begin();
    const int locked = first.add("SELECT n FROM t WHERE id = 1 FOR UPDATE");
    ASSERT_TRUE(c->Run(first));
    EXPECT_TRUE(c->inTransaction());
    EXPECT_EQ(first.take(locked)->toInt(u"n"), 0);
    sql::Batch writes;
    writes.add("UPDATE t SET n = 1 WHERE id = 1");
    // The key 1 exists, so this is refused after the UPDATE has already run. Position 2, the
    // COMMIT, then does not run, and RollBack takes n from 1 back to 0. Until that call the
    // connection stays in the failed transaction.
    writes.add("INSERT INTO t VALUES (1, 2)");
    writes.commit();
    EXPECT_FALSE(c->Run(writes));
    EXPECT_EQ(writes.status(2), sql::Batch::Status::NotRun) << "COMMIT did not run";
    EXPECT_TRUE(c->transactionFailed());
    EXPECT_TRUE(c->inTransaction());
    // A batch with COMMIT is not even sent now.
    c->resetRoundTrips();
    sql::Batch again;
    again.commit();
    EXPECT_FALSE(c->Run(again));
    EXPECT_EQ(c->roundTrips(), 0u);
    EXPECT_TRUE(c->RollBack());
    EXPECT_EQ(db.scalar("SELECT n FROM t WHERE id = 1"), u"0"_qs);

    // The answer to a batch that carries COMMIT is lost: left to the caller, who finds the row
    // the transaction generated.
    calls.clear();
    sql::Batch begin;
    begin.begin();
    ASSERT_TRUE(c->Run(begin));
    sql::Batch stored;
    stored.add("INSERT INTO t (n) VALUES (7)");
    stored.commit();
    // The second statement is the COMMIT. The server carries it out and only its answer is lost,
    // so the connection cannot know the outcome at that moment and must not report a failure that
    // may not be one.
    c->loseReplyOf(2);
    EXPECT_FALSE(c->Run(stored));
    EXPECT_TRUE(calls.empty()) << "the caller finds out first";
    EXPECT_TRUE(c->commitOutcomeUnknown());
    c->RollBack();
    // Asked after RollBack, the connection knows that the transaction did take effect. The
    // optional is compared with a true inside, so an outcome still undecided would fail the test
    // as well.
    EXPECT_EQ(c->transactionLanded(), std::optional<bool>(true));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t WHERE n = 7"), u"1"_qs);
}

TEST_F(SqlTest, ABatchCarriesTheColumnLookupsItsWritesNeed) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY, txt VARCHAR(3), fec DATE)");
    db.exec("INSERT INTO t VALUES (1, 'a', NULL)");
    auto c = connect();
    c->resetRoundTrips();
    sql::Batch first;
    first.add("SELECT 1");
    // The lookup adds two statements, which with the SELECT make the size of 3. Once the batch has
    // run, the table's columns are known to the connection, and the update built afterwards needs
    // no trip of its own.
    c->addColumnLookup(first, "t");
    c->addColumnLookup(first, "t");
    EXPECT_EQ(first.size(), 3) << "once";
    ASSERT_TRUE(c->Run(first));
    sql::Batch writes;
    writes.add(c->updateStatement(
        "t", {"txt", "fec"}, {Value::text(u"bcd"_qs), Value::text(u"13-05-2024"_qs)}, "id = 1"));
    EXPECT_EQ(c->roundTrips(), 1u) << "the columns were known: nothing sent to build it";
    ASSERT_TRUE(c->Run(writes));
    EXPECT_EQ(db.rows("SELECT txt, fec FROM t"), (QList<QStringList>{{"bcd", "2024-05-13"}}));
    // The lengths came too: a text too long is refused before anything is sent.
    sql::Batch tooLong;
    // Four characters do not fit in VARCHAR(3), and the refusal comes while building. The two
    // round trips counted below are those of the first batch and of the writes.
    tooLong.add(c->updateStatement("t", {"txt"}, {Value::text(u"abcd"_qs)}, "id = 1"));
    EXPECT_FALSE(c->Run(tooLong));
    EXPECT_EQ(c->roundTrips(), 2u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, sql::kTextTooLong);
    c->addColumnLookup(tooLong, "t");
    EXPECT_EQ(tooLong.size(), 1) << "a known table adds nothing";
}

// ---------------------------------------------------------------------------------------------
// Reconnection

TEST_F(SqlTest, AKilledSessionIsReportedLostAndReopenedWithItsSettingsAndResults) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    db.exec("INSERT INTO t VALUES (1), (2)");
    auto c = connect();
    const QDateTime pinned(QDate(2024, 5, 13), QTime(8, 30, 0));
    // A session statement runs at once and is also kept, to be run again on a reopened session.
    // The fixed clock and the variable @marca live only in the server's session, so reading them
    // after the kill proves that both were repeated.
    ASSERT_TRUE(c->addSessionStatement(TestDatabase::clockStatement(pinned)));
    ASSERT_TRUE(c->addSessionStatement("SET @marca = 'ñandú'"));
    auto open = c->Query("SELECT id FROM t ORDER BY id");
    open->GoBottom();
    const auto firstId = c->connectionId();

    db.exec("INSERT INTO t VALUES (3)");
    kill(*c);
    c->resetRoundTrips();
    // The statement is not repeated by itself, because after a loss the client cannot tell whether
    // the server had run it, and a second run might write twice. Whoever called it decides; here
    // the same insert is made again further down and works.
    EXPECT_FALSE(c->Execute("INSERT INTO t VALUES (4)")) << "the statement that met the loss fails";
    ASSERT_EQ(calls.size(), 1u) << "and the loss is reported once";
    EXPECT_EQ(calls[0].number, sql::kServerLost);
    EXPECT_EQ(c->lastError().number, sql::kServerLost);
    EXPECT_EQ(c->reconnections(), 1);
    EXPECT_NE(c->connectionId(), firstId);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t WHERE id = 4"), u"0"_qs) << "and is not repeated";

    // The open result ran again and kept its row number.
    EXPECT_EQ(open->LastRec(), 3);
    EXPECT_EQ(open->RecNo(), 2);
    // Reconnection sent: the failed statement, the two session statements and the open result;
    // the session statements with the session's set-up.
    EXPECT_EQ(c->statementsSent(), 4u);
    EXPECT_EQ(c->roundTrips(), 3u);

    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (4)")) << "the next statement works";
    auto q = c->Query("SELECT NOW() AS ahora, @marca AS marca");
    EXPECT_EQ(q->text(u"ahora"), u"2024-05-13 08:30:00"_qs);
    EXPECT_EQ(q->text(u"marca").trimmed(), u"ñandú"_qs);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SqlTest, ASessionTheServerClosedWhileIdleIsReopenedSilently) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    db.exec("INSERT INTO t VALUES (1)");
    auto c = connect();
    // The timeout is one second and the wait below is longer, so the server closes the session by
    // itself. As a session statement it applies to the reopened session too, so the statements
    // after the loss must follow without a pause.
    ASSERT_TRUE(c->addSessionStatement("SET SESSION wait_timeout = 1"));
    auto open = c->Query("SELECT id FROM t");
    db.exec("INSERT INTO t VALUES (2)");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the server closes it
    // Silent means only that the error routine is not called. The statement still returns false
    // and was not run, and lastError gives kServerGone instead of kServerLost, so the caller can
    // tell that repeating it is harmless.
    EXPECT_FALSE(c->Execute("INSERT INTO t VALUES (3)"));
    EXPECT_EQ(c->lastError().number, sql::kServerGone);
    EXPECT_TRUE(calls.empty()) << "gone before the statement ran: silent";
    EXPECT_EQ(c->reconnections(), 1);
    EXPECT_EQ(open->LastRec(), 2) << "the open result ran again";
    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (3)"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t"), u"3"_qs);
}

TEST_F(SqlTest, AQueryOrRefreshThatMeetsTheLossIsNotRunTwice) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    db.exec("INSERT INTO t VALUES (1)");
    auto c = connect();
    auto other = c->Query("SELECT id FROM t");
    auto q = c->Query("SELECT id FROM t");
    kill(*c);
    c->resetRoundTrips();
    // Reopening runs the other open results again, but not the one whose refresh met the loss.
    // That one is left empty until its owner calls Refresh once more.
    EXPECT_FALSE(q->Refresh());
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(c->roundTrips(), 2u) << "the refresh that failed and the other open result";
    EXPECT_EQ(other->LastRec(), 1);
    EXPECT_TRUE(q->Refresh());
    EXPECT_EQ(q->LastRec(), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, sql::kServerLost);

    kill(*c);
    auto fresh = c->Query("SELECT id FROM t");
    EXPECT_TRUE(fresh->Eof()) << "a lost query is an empty result, and said so";
    EXPECT_EQ(calls.size(), 2u);
    // These are other, q and fresh. The result of a lost query counts as open like the rest.
    EXPECT_EQ(c->openResults(), 3);
}

TEST_F(SqlTest, ALossInsideATransactionFailsUntilRollBack) {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto c = connect();
    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(c->Insert("t", {"id"}, {Value::number(1)}));
    kill(*c);
    // The connection could reopen, but the first insert went with the old session. Running later
    // statements on the new one would store half of the transaction, so they are refused until
    // RollBack is called, and CommitTransaction must not return true.
    EXPECT_FALSE(c->Insert("t", {"id"}, {Value::number(2)}));
    EXPECT_TRUE(c->transactionLost());
    EXPECT_FALSE(c->Insert("t", {"id"}, {Value::number(3)})) << "every statement fails";
    EXPECT_FALSE(c->CommitTransaction());
    ASSERT_EQ(calls.size(), 1u) << "the loss is reported once, the refusals after it are not";
    EXPECT_EQ(calls[0].number, sql::kServerLost);
    EXPECT_TRUE(c->RollBack());
    EXPECT_FALSE(c->transactionLost());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t"), u"0"_qs) << "nothing half-written";
    EXPECT_TRUE(c->Insert("t", {"id"}, {Value::number(4)}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t"), u"1"_qs);
}

TEST_F(SqlTest, WhenTheSessionCannotBeReopenedEveryStatementTriesAgain) {
    // An account of this test only, so that reopening can be refused and allowed again.
    const QString account = QStringLiteral("u_%1").arg(db.name()).left(60);
    db.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw1'").arg(account));
    db.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'127.0.0.1'").arg(db.name(), account));
    db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
    auto o = optionsFor(db);
    o.host = QStringLiteral("127.0.0.1");
    o.user = account;
    o.password = QStringLiteral("pw1");
    auto c = connect(o);
    ASSERT_TRUE(c->isOpen());
    auto q = c->Query("SELECT id FROM t");

    // The password changes before the kill. An open session does not notice, but reopening it is
    // refused, and that is the state this test needs.
    db.exec(QStringLiteral("ALTER USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw2'").arg(account));
    kill(*c);
    EXPECT_FALSE(c->Execute("INSERT INTO t VALUES (1)"));
    ASSERT_EQ(calls.size(), 1u) << "the loss is reported once";
    EXPECT_EQ(calls[0].number, sql::kServerLost);
    EXPECT_FALSE(c->Execute("INSERT INTO t VALUES (2)"));
    ASSERT_EQ(calls.size(), 2u) << "the next statement's reopening failed: that is reported";
    // 1045 is the server's refusal of the account. The first failure reported the loss and this
    // one reports why there is still no session; connectionId() gives 0 while there is none.
    EXPECT_EQ(calls[1].number, 1045);
    EXPECT_EQ(c->connectionId(), 0u);

    db.exec(QStringLiteral("ALTER USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw1'").arg(account));
    db.exec("INSERT INTO t VALUES (7)");
    // This statement succeeds, unlike one that meets the loss: the session was known to be
    // missing, so it is opened first and the insert is sent only once. The open result was run
    // again before the insert, which is why it has one row, 7, and not two.
    EXPECT_TRUE(c->Execute("INSERT INTO t VALUES (3)")) << "reopened before the statement";
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(q->LastRec(), 1) << "the open result ran again";
    EXPECT_EQ(db.rows("SELECT id FROM t ORDER BY id"), (QList<QStringList>{{"3"}, {"7"}}));
    c->End();
    // The account belongs to the server and not to the test's database, so removing the database
    // would leave it behind.
    db.exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(account));
}

TEST_F(SqlTest, AStatementPastTheReadTimeoutIsReportedLost) {
    EXPECT_GE(sql::ConnectionOptions().readTimeout, 120) << "minutes by default";
    auto o = optionsFor(db);
    // One second against a SLEEP of five. The client stops waiting and cannot know what became of
    // the statement, so it is treated like a broken session: reported as lost and followed by a
    // reconnection.
    o.readTimeout = 1;
    auto c = connect(o);
    EXPECT_FALSE(c->Execute("SELECT SLEEP(5)"));
    ASSERT_EQ(calls.size(), 1u) << "never a silent failure";
    EXPECT_EQ(calls[0].number, sql::kServerLost);
    EXPECT_EQ(c->reconnections(), 1);
    EXPECT_TRUE(c->Execute("SELECT 1"));

    auto q = c->Query("SELECT SLEEP(3) AS s");
    // ok() is what separates this from a query without rows, since Eof() is true in both cases.
    // Code that looks only at Eof() would take a timeout for an empty table.
    EXPECT_FALSE(q->ok()) << "a slow query is not an empty answer";
    EXPECT_TRUE(q->Eof());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].number, sql::kServerLost);
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(SqlTest, OpeningFailuresGoThroughTheRoutine) {
    auto o = optionsFor(db);
    o.password += "x";
    auto c = connect(o);
    EXPECT_FALSE(c->isOpen());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 1045);

    calls.clear();
    // The options are built anew so that the password is right again and only the port is at
    // fault. The address is given in digits because client libraries may take "localhost" as a
    // local socket and ignore the port.
    o = optionsFor(db);
    o.host = "127.0.0.1";
    o.port = 1;  // nobody listens there
    auto d = connect(o);
    EXPECT_FALSE(d->isOpen());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 2003) << "a host that cannot be reached";
}

TEST_F(SqlTest, TlsIsRequiredUnlessTurnedOffExplicitly) {
    // Used only in the failure message below. The result expected is the same either way: with
    // Required, a session that cannot be encrypted and verified must not open.
    const bool offered = db.scalar("SELECT @@have_ssl") == u"YES";
    EXPECT_EQ(sql::ConnectionOptions().tls, sql::TlsMode::Required) << "the default";
    auto o = optionsFor(db);
    o.tls = sql::TlsMode::Off;
    auto off = connect(o);
    ASSERT_TRUE(off->isOpen());
    EXPECT_FALSE(off->encrypted());
    // Required: the test server's certificate is of a test CA the system does not know, so
    // without that CA in tlsCa the session is refused.
    o.tls = sql::TlsMode::Required;
    calls.clear();
    auto required = connect(o);
    EXPECT_FALSE(required->isOpen()) << "offered: " << offered;
    ASSERT_EQ(calls.size(), 1u);
    // 2026 is the client library's number for a failed TLS connection. Any other number would mean
    // that the session was refused for a different reason, such as the account, and that TLS had
    // not been tested at all.
    EXPECT_EQ(calls[0].number, 2026) << calls[0].text.toStdString();
}

}  // namespace
