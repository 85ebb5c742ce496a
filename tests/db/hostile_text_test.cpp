// Hostile texts through every way the program writes a literal (Insert, Update and statements
// built with CLIPVALUE2SQL), under every escaping mode and character set the server may impose,
// and the texts a latin1 column cannot hold, against the private MariaDB server.
#include "base/text.h"
#include "db/messages.h"
#include "db/session.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

using base::Value;
using testsupport::TestDatabase;

// Texts that end a literal early, or would, when escaped for the wrong mode or sent in the wrong
// character set. None has trailing blanks (the writes strip them) and all fit latin1.
const QString kCorpus[] = {
    QStringLiteral("O'Brien"),
    QStringLiteral("' OR '1'='1"),
    QStringLiteral("x'; DELETE FROM t; --x"),
    QStringLiteral("\\"),
    QStringLiteral("ends in a backslash\\"),
    QStringLiteral("\\' OR 1=1 #"),
    QStringLiteral("\\\\' OR 1=1 #"),
    QStringLiteral("''\\''"),
    QStringLiteral("double \" quote \\\""),
    QStringView(u"NUL\0inside", 10).toString(),
    QString(QChar(0)) + QStringLiteral("' OR 1=1 #"),
    QStringLiteral("Ctrl-Z \x1a here"),
    QStringLiteral("línea 1\r\nlínea 2\n\tfin"),
    // A backslash put after the last byte of a multi-byte character: in gbk or big5 it
    // would become that character's second byte and free the quote after it.
    QStringLiteral("€' OR 1=1 #"),
    QStringLiteral("a€' OR 1=1 #"),
    QStringLiteral("¿' OR 1=1 #"),
    QStringLiteral("ÿ\\' OR 1=1 #"),
    QStringLiteral("Muñoz Ñandú ü ç"),
    QStringLiteral("%_*?`x`"),
    QStringLiteral("\\0\\n\\Z"),
};

// Two sessions take part: the writes under test go through the connection a test opens, while the
// fixture's own t seeds the rows and checks them from outside. A fault in the tested session's
// escaping or character set therefore cannot hide itself in those outside checks.
class HostileText : public ::testing::Test {
  protected:
    void SetUp() override {
        // The columns are latin1 while the session speaks utf8mb4, so the server converts each
        // text both on writing and on reading. The ten characters of corto serve the length
        // refusal.
        t.exec(
            "CREATE TABLE t (id INT PRIMARY KEY, txt VARCHAR(60), memo TEXT, "
            "corto VARCHAR(10)) CHARACTER SET latin1 COLLATE latin1_spanish_ci");
        // Row 2 is the target of the updates. Rows 1 and 3 are its neighbours: a text that broke
        // out of its literal with OR 1=1 would reach them too.
        t.exec("INSERT INTO t (id, txt) VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')");
    }

    std::unique_ptr<sql::Connection> connect(db::ConnectionSettings s) {
        auto c = db::CONNECTTO(s);
        // ADD_FAILURE is used because gtest's ASSERT macros only compile in functions returning
        // void. The null pointer still goes back, so callers assert it before use.
        if (!c) ADD_FAILURE() << "no connection";
        return c;
    }

    // Every hostile text, through every writer, touching only its own row.
    void roundTrip(sql::Connection& c, const char* mode) {
        for (const QString& text : kCorpus) {
            SCOPED_TRACE(std::string(mode) + ": " + text.toStdString());
            t.exec("DELETE FROM t WHERE id > 3");
            // ELT picks by id, so row 2 gets 'dos' again. The rows above 3 are deleted first,
            // since ELT(4, ...) would give them NULL.
            t.exec("UPDATE t SET txt = ELT(id, 'uno', 'dos', 'tres'), memo = NULL");
            auto untouched = [&] {
                EXPECT_EQ(t.rows("SELECT id, txt, memo FROM t WHERE id <= 3 AND id <> 2 "
                                 "ORDER BY id"),
                          (QList<QStringList>{{"1", "uno", QString()}, {"3", "tres", QString()}}));
            };
            // Reads back through the connection under test. Trimming on the right loses nothing,
            // as no corpus text ends in a blank, and "<no row>" keeps a missing row apart from an
            // empty text.
            auto stored = [&](int id, const char* column) {
                auto q = c.Query(QStringLiteral("SELECT %1 FROM t WHERE id = %2")
                                     .arg(QLatin1String(column))
                                     .arg(id));
                return q->LastRec() == 1 ? base::trimRight(q->text(QString::fromLatin1(column)))
                                         : QStringLiteral("<no row>");
            };

            // A failed ASSERT leaves only roundTrip, not the test that called it: the remaining
            // texts are skipped and the caller carries on.
            ASSERT_TRUE(c.Insert("t", {"id", "txt", "memo"},
                                 {Value::number(4), Value::text(text), Value::longText(text)}));
            EXPECT_EQ(stored(4, "txt"), text);
            EXPECT_EQ(stored(4, "memo"), text);
            // Three seeded rows and the inserted one. A DELETE smuggled in by a text, or a second
            // inserted row, would change the count.
            EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM t"), u"4"_qs);

            ASSERT_TRUE(c.Update("t", {"txt", "memo"}, {Value::text(text), Value::longText(text)},
                                 "id = 2"));
            EXPECT_EQ(stored(2, "txt"), text);
            EXPECT_EQ(stored(2, "memo"), text);
            untouched();

            // Row 2 already holds the text from the Update above. Without this reset the next
            // checks would pass even if the statement wrote nothing.
            t.exec("UPDATE t SET txt = 'dos', memo = NULL WHERE id = 2");
            // Both literals go in through one two-argument arg(), which substitutes in a single
            // pass, so a percent sequence inside the first is never taken for a placeholder.
            ASSERT_TRUE(c.Execute(
                QStringLiteral("UPDATE t SET txt = %1, memo = %2 WHERE id = 2")
                    .arg(db::CLIPVALUE2SQL(text), db::CLIPVALUE2SQL(Value::longText(text)))));
            EXPECT_EQ(stored(2, "txt"), text);
            EXPECT_EQ(stored(2, "memo"), text);
            untouched();
            // A search built the same way finds exactly that row.
            auto q = c.Query(QStringLiteral("SELECT id FROM t WHERE txt = %1 AND id <= 3")
                                 .arg(db::CLIPVALUE2SQL(text)));
            // Row 4 holds the same text, and the id <= 3 in the search keeps it out, leaving row 2
            // alone.
            EXPECT_EQ(q->LastRec(), 1);
            EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM t"), u"4"_qs);

            // The same writes and search sent together in one batch.
            t.exec("DELETE FROM t WHERE id > 3");
            t.exec("UPDATE t SET txt = 'dos', memo = NULL WHERE id = 2");
            // Order matters in the batch: the three writes come before the two searches, which
            // must see their effect. add() returns the position by which take() later fetches that
            // statement's result.
            sql::Batch b;
            b.add(c.insertStatement("t", {"id", "txt", "memo"},
                                    {Value::number(4), Value::text(text), Value::longText(text)}));
            b.add(c.updateStatement("t", {"txt"}, {Value::text(text)}, "id = 2"));
            b.add(QStringLiteral("UPDATE t SET memo = %1 WHERE id = 2")
                      .arg(db::CLIPVALUE2SQL(Value::longText(text))));
            const int found =
                b.add(QStringLiteral("SELECT id FROM t WHERE txt = %1 AND memo = %2")
                          .arg(db::CLIPVALUE2SQL(text), db::CLIPVALUE2SQL(Value::longText(text))));
            const int count = b.add(QStringLiteral("SELECT COUNT(*) AS n FROM t"));
            ASSERT_TRUE(c.Run(b));
            // This search has no id limit, so it finds row 4 from the insert and row 2, whose txt
            // and memo were set by two separate updates.
            EXPECT_EQ(b.take(found)->LastRec(), 2) << "the row inserted and the row updated";
            EXPECT_EQ(b.take(count)->toInt(u"n"), 4) << "every statement as it was built";
            EXPECT_EQ(stored(4, "txt"), text);
            EXPECT_EQ(stored(4, "memo"), text);
            EXPECT_EQ(stored(2, "txt"), text);
            EXPECT_EQ(stored(2, "memo"), text);
            untouched();
        }
    }

    TestDatabase t;
    db::RecordingMessages shown;
};

TEST_F(HostileText, RoundTripInTheServersDefaultMode) {
    auto c = connect(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->escaping(), sql::Escaping::Backslash);
    roundTrip(*c, "default");
    // A refused statement raises a message, as the refusal test below shows, so an empty list
    // means that every write went through quietly.
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(HostileText, RoundTripWhenASessionTurnsBackslashEscapesOff) {
    auto c = connect(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    // The mode changes through an ordinary statement, after the connection was set up, so the
    // escaping chosen at connect time no longer applies. With backslash escapes off, O\'Brien
    // would end its literal right after the backslash; the quote has to be doubled instead.
    ASSERT_TRUE(c->Execute("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,NO_ENGINE_SUBSTITUTION'"));
    EXPECT_EQ(c->escaping(), sql::Escaping::QuotesOnly) << "read from the server's status";
    // CLIPVALUE2SQL is given no connection, so the escaping that is readable without one has to
    // follow the session as well.
    EXPECT_EQ(sql::currentEscaping(), sql::Escaping::QuotesOnly);
    roundTrip(*c, "NO_BACKSLASH_ESCAPES");
    EXPECT_TRUE(shown.shown.isEmpty());
    ASSERT_TRUE(c->Execute("SET SESSION sql_mode = DEFAULT"));
}

// The server's init_connect sets a multi-byte character set and turns backslash escapes off for
// every session of an ordinary account: the session pins its own and checks them.
TEST_F(HostileText, TheSessionPinsItsCharacterSetAndModeOverTheServers) {
    const QString account = QStringLiteral("h_%1").arg(t.name()).left(60);
    // The server skips init_connect for accounts with administrative privileges. This one gets
    // rights on the test database only, so the setting does run for it.
    t.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'pw1'").arg(account));
    t.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'127.0.0.1'").arg(t.name(), account));
    // The setting belongs to the whole server and would reach the sessions of later tests, so its
    // old value is kept for the restore.
    const QString before = t.scalar("SELECT @@global.init_connect");
    t.exec(
        "SET GLOBAL init_connect = 'SET NAMES gbk; SET SESSION "
        "sql_mode=''NO_BACKSLASH_ESCAPES,ANSI_QUOTES'''");
    // Restores from a destructor, so a failed ASSERT that leaves the test early still undoes the
    // setting and the account. It is declared before the connection c and so destroyed after it:
    // the session is closed by the time its user is dropped. The old value has its quotes doubled
    // because it is pasted into a literal.
    struct Restore {
        TestDatabase& t;
        QString before, account;
        ~Restore() {
            t.exec(QStringLiteral("SET GLOBAL init_connect = '%1'").arg(before));
            t.exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(account));
        }
    } restore{t, QString(before).replace(u'\'', QStringLiteral("''")), account};

    auto s = testsupport::connectionSettings(t);
    s.host = QStringLiteral("127.0.0.1");
    s.user = account;
    s.password = QStringLiteral("pw1");
    auto c = connect(s);
    ASSERT_TRUE(c);
    auto q = c->Query(
        "SELECT @@character_set_client, @@character_set_connection, @@character_set_results, "
        "@@sql_mode");
    EXPECT_EQ(q->text(u"@@character_set_client").trimmed(), u"utf8mb4"_qs);
    EXPECT_EQ(q->text(u"@@character_set_connection").trimmed(), u"utf8mb4"_qs);
    EXPECT_EQ(q->text(u"@@character_set_results").trimmed(), u"utf8mb4"_qs);
    // ANSI_QUOTES and NO_BACKSLASH_ESCAPES are both gone. No strict mode is set either, and
    // without one the server cuts an overlong text or stores "?" with a mere warning, which is why
    // the refusals tested below matter.
    EXPECT_EQ(q->text(u"@@sql_mode").trimmed(), u"NO_ENGINE_SUBSTITUTION"_qs);
    q.reset();
    roundTrip(*c, "init_connect gbk");

    // A reopened session is pinned again.
    t.killConnection(c->connectionId());
    // The result is left unchecked because this statement meets the killed session and may fail.
    // It is here to make the connection notice the loss and reopen.
    c->Execute("SELECT 1");
    // Drops whatever the lost session reported, so the last check speaks only for the writes made
    // after reopening.
    shown.shown.clear();
    roundTrip(*c, "init_connect gbk, reopened");
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(HostileText, TextsTheColumnCannotHoldAreRefusedNamingTheField) {
    auto c = connect(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    struct Case {
        const char* name;
        const char* column;
        QString text;
        int number;
        QString message;
    };
    // The message names the first character that does not fit: in "Contraseña Ωμέγα" the ñ passes
    // and Ω is reported. The emoji takes two UTF-16 units but is named as one code point, U+1F600.
    const Case cases[] = {
        {"Greek", "txt", QStringLiteral("Contraseña Ωμέγα"), sql::kCharacterNotHeld,
         QStringLiteral("El campo txt no admite el carácter \"Ω\" (U+03A9): corrija el texto "
                        "antes de grabar.")},
        {"CJK", "memo", QStringLiteral("漢字"), sql::kCharacterNotHeld,
         QStringLiteral("El campo memo no admite el carácter \"漢\" (U+6F22): corrija el texto "
                        "antes de grabar.")},
        {"emoji", "txt", QStringLiteral("ok 😀"), sql::kCharacterNotHeld,
         QStringLiteral("El campo txt no admite el carácter \"😀\" (U+1F600): corrija el texto "
                        "antes de grabar.")},
        {"eleven characters in ten", "corto", QStringLiteral("12345678901"), sql::kTextTooLong,
         QStringLiteral("El campo corto admite 10 caracteres como máximo y el texto tiene 11: "
                        "acórtelo antes de grabar.")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Value v =
            QLatin1String(k.column) == u"memo" ? Value::longText(k.text) : Value::text(k.text);
        // Insert, Update, and a statement of the program's own whose literal is built for
        // its column.
        for (int writer = 0; writer < 3; ++writer) {
            // Cleared for each writer, so the size check below proves that one refusal gives
            // exactly one message.
            shown.shown.clear();
            c->resetRoundTrips();
            bool ok = false;
            if (writer == 0) {
                ok = c->Update("t", {k.column}, {v}, "id = 1");
            } else if (writer == 1) {
                ok = c->Insert("t", {"id", k.column}, {Value::number(9), v});
            } else if (const auto literal = c->valueFor("t", k.column, v)) {
                ok = c->Execute(QStringLiteral("UPDATE t SET %1 = %2 WHERE id IN (1)")
                                    .arg(QLatin1String(k.column), *literal));
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(c->lastError().number, k.number);
            ASSERT_EQ(shown.shown.size(), 1);
            EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: %1").arg(k.number));
            EXPECT_EQ(shown.shown[0].text, k.message);
        }
    }
    // Id 9 is the row the inserts tried to add, so finding row 1 alone, still as seeded, covers
    // all three writers.
    EXPECT_EQ(t.rows("SELECT id, txt, memo, corto FROM t WHERE id = 1 OR id = 9"),
              (QList<QStringList>{{"1", "uno", QString(), QString()}}))
        << "nothing written";
    // What fits is written: ten characters, trailing blanks beyond them, the Windows-1252
    // characters of the server's latin1.
    EXPECT_TRUE(c->Update("t", {"corto", "txt"},
                          {Value::text(u"1234567890   "_qs), Value::text(u"€ œ Ÿ ‰ “x”"_qs)},
                          "id = 1"));
    // The text for corto had 13 characters, three of them trailing blanks. Ten come back, so those
    // blanks do not count towards the column's limit.
    EXPECT_EQ(t.rows("SELECT corto, txt FROM t WHERE id = 1"),
              (QList<QStringList>{{"1234567890", "€ œ Ÿ ‰ “x”"}}));
    const auto fits = c->valueFor("t", "memo", Value::longText(u"O'Brien\\ ñ  "_qs));
    ASSERT_TRUE(fits);
    EXPECT_TRUE(c->Execute(QStringLiteral("UPDATE t SET memo = %1 WHERE id = 2").arg(*fits)));
    EXPECT_EQ(t.scalar("SELECT memo FROM t WHERE id = 2"), QStringLiteral("O'Brien\\ ñ"));
    shown.shown.clear();
    // The text "x" would fit in any of the columns. What is refused is the column name, which the
    // table does not have.
    EXPECT_FALSE(c->valueFor("t", "nada", Value::text("x")));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 9012"));
}

// The characters the program says latin1 holds are those the server converts without "?".
TEST_F(HostileText, Latin1AsTheServerConvertsIt) {
    auto c = connect(testsupport::connectionSettings(t));
    ASSERT_TRUE(c);
    QString all;
    for (char32_t u = 0x20; u < 0x2200; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        all += QString::fromUcs4(&u, 1);
    }
    // Adds one character beyond the loop's range and one outside the basic plane, which makes 8674
    // characters in all.
    all += QStringLiteral("漢😀");
    // HEX turns the converted bytes into plain digits, so they reach the client untouched by the
    // conversion of results to utf8mb4.
    auto q = c->Query(QStringLiteral("SELECT HEX(CONVERT(%1 USING latin1)) AS h")
                          .arg(db::CLIPVALUE2SQL(Value::longText(all))));
    const QByteArray bytes = QByteArray::fromHex(q->text(u"h").toLatin1());
    // Counted in code points, since latin1 gives one byte for each and the emoji would count twice
    // in UTF-16. The sizes must agree for byte i to belong to character i.
    const QList<uint> codes = all.toUcs4();
    ASSERT_EQ(bytes.size(), codes.size());
    int differences = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t code = codes[i];
        // The server puts "?" for what it cannot convert, so that byte means a loss unless the
        // character was itself a question mark. Ω comes back as "?" and counts as not held.
        const bool serverHolds = bytes[i] != '?' || code == u'?';
        const bool weHold = sql::firstCharacterNotHeld(QString::fromUcs4(&code, 1), u"latin1") == 0;
        // The counter advances at each disagreement, but only the first nine are printed; the
        // check after the loop gives the total.
        if (serverHolds != weHold && ++differences < 10)
            ADD_FAILURE() << "U+" << std::hex << uint(code) << " server " << serverHolds;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
