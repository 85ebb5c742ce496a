// The session: opening and configuring it, the error routine's messages and the transaction
// convention of the saves, against the private MariaDB server.
#include "db/session.h"
#include "db/messages.h"
#include "db/transaction.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace {

using base::Value;
using db::MessageKind;
using testsupport::TestDatabase;

db::ConnectionSettings settingsFor(const TestDatabase& t) {
    return testsupport::connectionSettings(t);
}

const QString kSaveFailed =
    QStringLiteral("No pudo completar la grabación, el proceso deberá volverse a realizar...");
const QString kLost = QStringLiteral(
    "Se ha perdido la conexión con la Base de Datos, verifique la conexión a Internet y reinicie "
    "el sistema!");

TEST(MIERROR, ShowsTheMessageOfTheNumberTitledWithIt) {
    struct Case {
        int number;
        QString text;
    };
    const Case cases[] = {
        {1045, QStringLiteral("No está definido el Usuario de la Base de Datos!")},
        {1054, QStringLiteral("No encuentra uno o uno de los campos en la tabla!")},
        {1064, QStringLiteral("Error en la escritura de la sentencia!")},
        {1146, QStringLiteral("El nombre de la tabla ingresada, no existe en la Base de Datos!")},
        {2003,
         QStringLiteral(
             "Se ha producido un error en la conexión con la Base de Datos de Internet!\r\n\r\n"
             "Puede deberse a:\r\n- Corte en el Servicio de Internet en Zorvex\r\n"
             "- Mantenimiento en la Base de Datos del Sistema\r\n"
             "- Apagado del Servidor por cuestiones climáticas\r\n\r\n"
             "Estamos trabajando para reestablecer el servicio...\r\n"
             "Sepa disculparnos por las molestias ocasionadas!")},
        {2013, QStringLiteral("Se ha perdido la conexión con la Base de Datos, verifique la "
                              "conexión a Internet y reinicie el sistema!")},
        {9012, QStringLiteral("Error en la grabación de datos de la tabla!")},
        {1062, QStringLiteral("Error de conexión con la Base de Datos!")},
        {9039, QStringLiteral("Error de conexión con la Base de Datos!")},
    };
    for (const Case& c : cases) {
        db::RecordingMessages shown;
        bool connected = true;
        db::MIERROR(nullptr, c.number, false, connected, true);
        EXPECT_FALSE(connected);
        ASSERT_EQ(shown.shown.size(), 1);
        EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: %1").arg(c.number));
        EXPECT_EQ(shown.shown[0].text, c.text) << c.number;
        EXPECT_EQ(shown.shown[0].kind, MessageKind::Error);
    }
    db::RecordingMessages shown;
    bool connected = true;
    db::MIERROR(nullptr, 1064, false, connected, false);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(shown.shown.isEmpty()) << "show false shows nothing";
}

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() : t(TestDatabase::Schema::Empty) {}
    TestDatabase t;
    db::RecordingMessages shown;
};

TEST_F(SessionTest, CONNECTTOConfiguresTheSessionInOrder) {
    auto c = db::CONNECTTO(settingsFor(t));
    ASSERT_TRUE(c);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(c->sessionStatements(),
              QStringList{"SET SESSION wait_timeout=86400, SESSION interactive_timeout=28880, "
                          "SESSION sql_big_selects=1, @lower_case_table_names=1, "
                          "lc_time_names = 'es_ES'"});
    auto q = c->Query(
        "SELECT @@session.wait_timeout AS w, @@session.interactive_timeout AS i, "
        "@@session.sql_big_selects AS b, @lower_case_table_names AS l, @@session.lc_time_names AS "
        "n, "
        "DATE_FORMAT('2024-05-13', '%W %M') AS dia");
    EXPECT_EQ(q->toInt(u"w"), 86400);
    EXPECT_EQ(q->toInt(u"i"), 28880);
    EXPECT_EQ(q->text(u"n").trimmed(), QStringLiteral("es_ES"));
    EXPECT_EQ(q->text(u"dia").trimmed(), QStringLiteral("lunes mayo"));

    // The error routine stays attached: a refused statement shows its message once.
    EXPECT_FALSE(c->Execute("SELEC 1"));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1064"));
    EXPECT_EQ(shown.shown[0].text, QStringLiteral("Error en la escritura de la sentencia!"));
}

TEST_F(SessionTest, CONNECTTOGivesNothingWhenTheConnectionFails) {
    auto s = settingsFor(t);
    s.password += "-wrong";
    EXPECT_FALSE(db::CONNECTTO(s));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1045"));
    EXPECT_EQ(shown.shown[0].text,
              QStringLiteral("No está definido el Usuario de la Base de Datos!"));

    shown.shown.clear();
    EXPECT_FALSE(db::CONNECTTO(s, false));
    EXPECT_TRUE(shown.shown.isEmpty()) << "the update server's connection opens without messages";
}

TEST_F(SessionTest, ARefusedSessionStatementEndsTheConnection) {
    const char* names[] = {"wait_timeout", "interactive_timeout", "sql_big_selects=1",
                           "set @lower_case_table_names=1", "SET lc_time_names = 'es_ES'"};
    // The settings go in one statement; when it is refused each is sent on its own, and the one
    // refused then is named.
    for (int n = 1; n <= 5; ++n) {
        shown.shown.clear();
        sql::Connection::failStatementsOfNextConnection({1, 1 + n}, 1227, "Access denied");
        EXPECT_FALSE(db::CONNECTTO(settingsFor(t))) << n;
        ASSERT_EQ(shown.shown.size(), 2) << n;
        EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1227"));
        EXPECT_EQ(shown.shown[1].title, QStringLiteral("Error"));
        EXPECT_EQ(shown.shown[1].text, QStringLiteral("Error al intentar establecer ") +
                                           QString::fromLatin1(names[n - 1]));
    }
}

// One statement configures the session; when only that one is refused (each setting then goes
// through on its own) the session is configured all the same, without a message.
TEST_F(SessionTest, TheSessionIsConfiguredInOneStatement) {
    auto c = db::CONNECTTO(settingsFor(t));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->roundTrips(), 1u);

    sql::Connection::failStatementOfNextConnection(1, 1227, "Access denied");
    c = db::CONNECTTO(settingsFor(t));
    ASSERT_TRUE(c);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(c->sessionStatements().size(), 5);
    auto q = c->Query("SELECT @@session.wait_timeout AS w, @@lc_time_names AS n");
    EXPECT_EQ(q->toInt(u"w"), 86400);
    EXPECT_EQ(q->text(u"n").trimmed(), QStringLiteral("es_ES"));
}

// Schools connect with TLS required, the default. The test server serves a certificate of a
// test CA (scripts/db-start): the session is encrypted when tls_ca names that CA, and refused
// with the TLS message when it names another.
TEST_F(SessionTest, TheDefaultTlsOpensTheSessionAgainstItsCaAndRefusesAnother) {
    const QString ca = qEnvironmentVariable("PRADELIX_DB_TLS_CA");
    const QString other = qEnvironmentVariable("PRADELIX_DB_TLS_OTHER_CA");
    ASSERT_FALSE(ca.isEmpty() || other.isEmpty())
        << "the test server serves TLS: start it with scripts/db-start";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto settingsWith = [&](const QString& caFile) {
        const auto plain = settingsFor(t);
        QSettings ini(dir.filePath(QStringLiteral("pradelix.ini")), QSettings::IniFormat);
        ini.clear();
        ini.beginGroup(QStringLiteral("database"));
        ini.setValue(QStringLiteral("host"), plain.host);
        ini.setValue(QStringLiteral("port"), plain.port);
        ini.setValue(QStringLiteral("user"), plain.user);
        ini.setValue(QStringLiteral("password"), plain.password);
        ini.setValue(QStringLiteral("name"), plain.database);
        ini.setValue(QStringLiteral("tls_ca"), caFile);  // and no tls line: the default
        ini.endGroup();
        return db::ConnectionSettings::read(ini);
    };
    const auto good = settingsWith(ca);
    ASSERT_EQ(good.tls, sql::TlsMode::Required);
    auto c = db::CONNECTTO(good);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->encrypted());
    EXPECT_FALSE(
        c->Query("SHOW SESSION STATUS LIKE 'Ssl_cipher'")->text(u"Value").trimmed().isEmpty());
    EXPECT_TRUE(shown.shown.isEmpty());

    EXPECT_FALSE(db::CONNECTTO(settingsWith(other)));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 2026"));
    EXPECT_EQ(shown.shown[0].text, db::errorMessage(2026));
}

TEST(MIERROR, QuietErrorsShowNothingWhileTheyLive) {
    db::RecordingMessages shown;
    bool connected = true;
    {
        db::QuietErrors quiet;
        db::MIERROR(nullptr, 2003, false, connected, true);
        EXPECT_FALSE(connected) << "the flag is still cleared";
    }
    EXPECT_TRUE(shown.shown.isEmpty());
    db::MIERROR(nullptr, 2003, false, connected, true);
    EXPECT_EQ(shown.shown.size(), 1);
}

TEST_F(SessionTest, AKilledSessionShowsTheLostConnectionMessageOnce) {
    auto c = db::CONNECTTO(settingsFor(t));
    ASSERT_TRUE(c);
    t.killConnection(c->connectionId());
    EXPECT_FALSE(c->Execute("SELECT 1"));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 2013"));
    EXPECT_EQ(shown.shown[0].text, kLost);
    // The session was reopened and configured again: the next statement works, silently.
    EXPECT_EQ(c->Query("SELECT @@session.wait_timeout AS w")->toInt(u"w"), 86400);
    EXPECT_EQ(shown.shown.size(), 1);
}

TEST_F(SessionTest, AStatementPastTheReadTimeoutShowsTheLostConnectionMessage) {
    EXPECT_GE(db::ConnectionSettings().readTimeout, 120) << "minutes by default";
    auto s = settingsFor(t);
    s.readTimeout = 1;  // the settings may shorten it
    auto c = db::CONNECTTO(s);
    ASSERT_TRUE(c);
    auto q = c->Query("SELECT SLEEP(3) AS s");
    EXPECT_TRUE(q->Eof());
    ASSERT_EQ(shown.shown.size(), 1) << "a slow query never passes for one without rows";
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 2013"));
    EXPECT_EQ(shown.shown[0].text, kLost);
    EXPECT_EQ(c->Query("SELECT 7 AS n")->toInt(u"n"), 7);
}

TEST_F(SessionTest, TheEmptyDateConditionFindsNullAndZeroDates) {
    t.exec("CREATE TABLE examenes (id INT PRIMARY KEY, fecharindi DATE)");
    t.exec("INSERT INTO examenes VALUES (1, NULL), (2, '0000-00-00'), (3, '2024-05-13')");
    EXPECT_EQ(db::emptyDateCondition(QStringLiteral("e.fecharindi")),
              QStringLiteral("(e.fecharindi IS NULL OR e.fecharindi = '  -  -    ')"));
    EXPECT_EQ(t.rows(QStringLiteral("SELECT id FROM examenes WHERE ") +
                     db::emptyDateCondition(QStringLiteral("fecharindi")) +
                     QStringLiteral(" ORDER BY id")),
              (QList<QStringList>{{"1"}, {"2"}}));
}

class SaveTest : public SessionTest {
  protected:
    void SetUp() override {
        t.exec("CREATE TABLE notas (id INT PRIMARY KEY, nota DECIMAL(4,2)) ENGINE=InnoDB");
        c = db::CONNECTTO(settingsFor(t));
        ASSERT_TRUE(c);
    }
    bool save(int first, int second) {
        return db::saveInTransaction(*c, [&] {
            return c->Insert("notas", {"id", "nota"}, {Value::number(first), Value::number(7)}) &&
                   c->Insert("notas", {"id", "nota"}, {Value::number(second), Value::number(8)});
        });
    }
    QString count() { return t.scalar("SELECT COUNT(*) FROM notas"); }
    // A table whose rows carry a generated id, as every table of the program does.
    void createAbsences() {
        t.exec(
            "CREATE TABLE ausencias (sql_rowid INT AUTO_INCREMENT PRIMARY KEY, "
            "codigo CHAR(8), cantidad DECIMAL(4,2)) ENGINE=InnoDB");
    }
    std::unique_ptr<sql::Connection> c;
};

TEST_F(SaveTest, ASaveThatGoesThroughCommits) {
    c->resetRoundTrips();
    EXPECT_TRUE(save(1, 2));
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(c->roundTrips(), 4u) << "BEGIN, two inserts, COMMIT";
    EXPECT_FALSE(c->inTransaction());
}

TEST_F(SaveTest, ARefusedStatementRollsEverythingBackAndSaysSo) {
    struct Case {
        const char* name;
        int failing;  // 1 BEGIN, 2 and 3 the inserts, 4 COMMIT
    };
    const Case cases[] = {{"BEGIN", 1}, {"second statement", 3}, {"COMMIT", 4}};
    for (const Case& k : cases) {
        shown.shown.clear();
        c->failStatement(k.failing, 1205, "Lock wait timeout exceeded");
        EXPECT_FALSE(save(1, 2)) << k.name;
        EXPECT_EQ(count(), QStringLiteral("0")) << k.name;
        ASSERT_EQ(shown.shown.size(), 2) << k.name;
        EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1205")) << "the routine's own first";
        EXPECT_EQ(shown.shown[1].kind, MessageKind::Warning);
        EXPECT_EQ(shown.shown[1].title, QStringLiteral("Atención"));
        EXPECT_EQ(shown.shown[1].text, kSaveFailed);
        EXPECT_FALSE(c->inTransaction());
    }
    // A refusal by the server itself (duplicate key).
    shown.shown.clear();
    EXPECT_FALSE(save(5, 5));
    EXPECT_EQ(count(), QStringLiteral("0"));
    ASSERT_EQ(shown.shown.size(), 2);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1062"));
    EXPECT_EQ(shown.shown[1].text, kSaveFailed);

    EXPECT_TRUE(save(1, 2)) << "the connection is still usable";
}

TEST_F(SaveTest, AKilledSessionBetweenTwoStatementsEndsInRollback) {
    shown.shown.clear();
    const bool ok = db::saveInTransaction(*c, [&] {
        if (!c->Insert("notas", {"id", "nota"}, {Value::number(1), Value::number(7)})) return false;
        t.killConnection(c->connectionId());
        return c->Insert("notas", {"id", "nota"}, {Value::number(2), Value::number(8)});
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(count(), QStringLiteral("0"));
    ASSERT_EQ(shown.shown.size(), 2) << "the loss, then the save's own message";
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 2013"));
    EXPECT_EQ(shown.shown[0].text, kLost);
    EXPECT_EQ(shown.shown[1].text, kSaveFailed);

    // A save that ignores a failed statement still cannot commit.
    shown.shown.clear();
    const bool careless = db::saveInTransaction(*c, [&] {
        c->Insert("notas", {"id", "nota"}, {Value::number(3), Value::number(7)});
        t.killConnection(c->connectionId());
        c->Insert("notas", {"id", "nota"}, {Value::number(4), Value::number(8)});
        return true;
    });
    EXPECT_FALSE(careless);
    EXPECT_EQ(count(), QStringLiteral("0"));
    ASSERT_EQ(shown.shown.size(), 2);
    EXPECT_EQ(shown.shown[0].text, kLost);
    EXPECT_EQ(shown.shown[1].text, kSaveFailed);

    // The session came back configured.
    EXPECT_TRUE(save(1, 2));
    EXPECT_EQ(c->Query("SELECT @@session.wait_timeout AS w")->toInt(u"w"), 86400);
}

TEST_F(SaveTest, ARefusedReadInsideASaveIsNotTakenForNoRows) {
    // A save that reads, finds "nothing" because the read was refused, and writes on: nothing
    // of it may be stored, whatever the steps return.
    struct Case {
        const char* name;
        int failing;     // 2: the read; 3: the write after it
        bool stepsLook;  // whether the steps look at the read's result
    };
    const Case cases[] = {{"refused read, steps ignore it", 2, false},
                          {"refused read, steps take it for none", 2, true},
                          {"refused write, steps ignore it", 3, false}};
    for (const Case& k : cases) {
        shown.shown.clear();
        c->failStatement(k.failing, 1146, "Table 'vacunas' doesn't exist");
        const bool ok = db::saveInTransaction(*c, [&] {
            auto q = c->Query("SELECT id FROM notas WHERE id = 1");
            const bool none = q->LastRec() == 0;
            c->Insert("notas", {"id", "nota"}, {Value::number(1), Value::number(7)});
            return k.stepsLook ? none : true;
        });
        EXPECT_FALSE(ok) << k.name;
        EXPECT_EQ(count(), QStringLiteral("0")) << k.name;
        ASSERT_EQ(shown.shown.size(), 2) << k.name;
        EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1146")) << k.name;
        EXPECT_EQ(shown.shown[1].text, kSaveFailed) << k.name;
        EXPECT_FALSE(c->inTransaction()) << k.name;
    }
    // A text the column cannot hold, refused before it was sent, fails the save as well.
    t.exec(
        "CREATE TABLE nombres (id INT AUTO_INCREMENT PRIMARY KEY, nombre VARCHAR(5)) "
        "CHARACTER SET latin1 ENGINE=InnoDB");
    shown.shown.clear();
    EXPECT_FALSE(db::saveInTransaction(*c, [&] {
        c->Insert("nombres", {"nombre"}, {Value::text("Ana")});
        c->Insert("nombres", {"nombre"}, {Value::text("demasiado largo")});
        return true;
    }));
    EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM nombres"), QStringLiteral("0"));
    // And a later save on the same connection goes through.
    EXPECT_TRUE(save(1, 2));
}

// The answer of a statement of a save never arrives: of its COMMIT (the server stored the
// save) or of an earlier statement (the session ended, the server rolled back).
class LostAnswerTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        createAbsences();
        t.exec(
            "INSERT INTO ausencias (codigo, cantidad) VALUES ('40111222', 1), "
            "('40111222', 2)");
    }
    QString absences() {
        QStringList amounts;
        for (const QStringList& row : t.rows("SELECT cantidad FROM ausencias ORDER BY sql_rowid"))
            amounts << row.value(0);
        return amounts.join(u'|');
    }
};

TEST_F(LostAnswerTest, TheSavesOwnWritesTellWhetherItWasStored) {
    struct Case {
        const char* name;
        std::function<bool(sql::Connection&)> write;
        QString stored;  // the table once the write is stored
    };
    const QString before = QStringLiteral("1.00|2.00");
    const Case cases[] = {
        {"insert",
         [](sql::Connection& c) {
             return c.Insert("ausencias", {"codigo", "cantidad"},
                             {Value::text("40111222"), Value::number(3)});
         },
         QStringLiteral("1.00|2.00|3.00")},
        {"delete",
         [](sql::Connection& c) { return c.Execute("DELETE FROM ausencias WHERE sql_rowid = 2"); },
         QStringLiteral("1.00")},
        {"update",
         [](sql::Connection& c) {
             return c.Update("ausencias", {"cantidad"},
                             {Value::number(*base::Decimal::parse(QStringLiteral("0.5")))},
                             "sql_rowid = 1");
         },
         QStringLiteral("0.50|2.00")},
    };
    for (const Case& k : cases) {
        for (const bool commitAnswerLost : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (commitAnswerLost ? ", COMMIT" : ", the write"));
            t.exec("DELETE FROM ausencias");
            t.exec(
                "INSERT INTO ausencias (sql_rowid, codigo, cantidad) VALUES "
                "(1, '40111222', 1), (2, '40111222', 2)");
            shown.shown.clear();
            // 1 BEGIN, 2 the write, 3 COMMIT.
            c->loseReplyOf(commitAnswerLost ? 3 : 2);
            const bool ok = db::saveInTransaction(*c, [&] { return k.write(*c); });
            EXPECT_EQ(ok, commitAnswerLost);
            EXPECT_EQ(absences(), commitAnswerLost ? k.stored : before);
            if (commitAnswerLost) {
                EXPECT_TRUE(shown.shown.isEmpty()) << "stored: nothing said but the save's own";
            } else {
                ASSERT_FALSE(shown.shown.isEmpty());
                EXPECT_EQ(shown.shown.back().text, kSaveFailed);
            }
            EXPECT_FALSE(c->inTransaction());
        }
    }
    // The connection goes on afterwards.
    EXPECT_TRUE(save(1, 2));
}

// A save that deletes rows and writes the same rows again (an account's charges made anew), and
// a save whose writes find the values already stored: a lost answer to COMMIT is resolved as
// stored, with nothing said.
TEST_F(LostAnswerTest, RowsDeletedAndWrittenAgainOrLeftAsTheyWereAreFoundStored) {
    struct Case {
        const char* name;
        std::function<bool(sql::Connection&)> write;
        int commitAt;    // after BEGIN and the writes
        QString stored;  // the table once the save is stored
    };
    const Case cases[] = {
        {"deleted and written again",
         [](sql::Connection& c) {
             return c.Execute("DELETE FROM ausencias WHERE codigo = '40111222'") &&
                    c.Insert("ausencias", {"codigo", "cantidad"},
                             {Value::text("40111222"), Value::number(3)}) &&
                    c.Insert("ausencias", {"codigo", "cantidad"},
                             {Value::text("40111222"), Value::number(4)});
         },
         5, QStringLiteral("3.00|4.00")},
        {"the values already stored",
         [](sql::Connection& c) {
             return c.Update("ausencias", {"cantidad"}, {Value::number(2)}, "sql_rowid = 2");
         },
         3, QStringLiteral("1.00|2.00")},
    };
    ASSERT_TRUE(c->Update("ausencias", {"cantidad"}, {Value::number(1)}, "sql_rowid = 1"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        t.exec("DELETE FROM ausencias");
        t.exec(
            "INSERT INTO ausencias (sql_rowid, codigo, cantidad) VALUES "
            "(1, '40111222', 1), (2, '40111222', 2)");
        shown.shown.clear();
        c->loseReplyOf(k.commitAt);
        EXPECT_TRUE(db::saveInTransaction(*c, [&] { return k.write(*c); }));
        EXPECT_EQ(absences(), k.stored);
        EXPECT_TRUE(shown.shown.isEmpty()) << shown.shown.value(0).text.toStdString();
        EXPECT_FALSE(c->inTransaction());
    }
}

// A save of many rows is looked for in a few round trips, not one or two per row.
TEST_F(LostAnswerTest, ManyWritesAreLookedForTogether) {
    constexpr int kRows = 12;
    auto write = [&] {
        for (int i = 0; i < kRows; ++i)
            if (!c->Insert("ausencias", {"codigo", "cantidad"},
                           {Value::text("40111222"), Value::number(10 + i)}))
                return false;
        return c->Execute("DELETE FROM ausencias WHERE sql_rowid = 2");
    };
    ASSERT_TRUE(db::saveInTransaction(*c, write)) << "the table's columns are known from here";
    t.exec("DELETE FROM ausencias WHERE cantidad >= 10");
    t.exec("INSERT INTO ausencias (sql_rowid, codigo, cantidad) VALUES (2, '40111222', 2)");

    const quint64 before = c->roundTrips();
    // 1 BEGIN, the inserts, the delete, then COMMIT.
    c->loseReplyOf(kRows + 3);
    EXPECT_TRUE(db::saveInTransaction(*c, write));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(t.rows("SELECT COUNT(*) FROM ausencias WHERE cantidad >= 10").value(0).value(0),
              QString::number(kRows));
    EXPECT_EQ(t.rows("SELECT COUNT(*) FROM ausencias WHERE sql_rowid = 2").value(0).value(0),
              QStringLiteral("0"));
    // The save's own statements, then the reopening, the rollback and the look: a handful more,
    // whatever the number of rows.
    EXPECT_LE(c->roundTrips() - before, quint64(kRows + 3 + 4));
}

TEST_F(LostAnswerTest, ACommitThatNeverReachedTheSessionIsNotStored) {
    const bool ok = db::saveInTransaction(*c, [&] {
        const bool inserted = c->Insert("ausencias", {"codigo", "cantidad"},
                                        {Value::text("40111222"), Value::number(3)});
        t.killConnection(c->connectionId());
        return inserted;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(absences(), QStringLiteral("1.00|2.00"));
    ASSERT_FALSE(shown.shown.isEmpty());
    EXPECT_EQ(shown.shown.back().text, kSaveFailed);
}

TEST_F(LostAnswerTest, ASavesOwnMarkDecidesAndAnUntoldOutcomeIsNotCalledAFailure) {
    auto update = [&](const db::LandedCheck& landed) {
        return db::saveInTransaction(
            *c,
            [&] {
                // Its condition names the column it sets: the update leaves no trace.
                return c->Update("ausencias", {"cantidad"}, {Value::number(9)},
                                 "sql_rowid = 1 AND cantidad = 1");
            },
            db::OnFailure::SaveFailedNotice, landed);
    };
    int looked = 0;
    auto markNine = [&](sql::Connection& conn) -> std::optional<bool> {
        ++looked;
        auto q = conn.Query("SELECT cantidad FROM ausencias WHERE sql_rowid = 1");
        if (!q->ok()) return std::nullopt;
        return q->toInt(u"cantidad") == 9;
    };
    // The table's columns are read once, by the first update: not in the numbered save.
    ASSERT_TRUE(c->Update("ausencias", {"cantidad"}, {Value::number(1)}, "sql_rowid = 1"));
    c->loseReplyOf(3);
    EXPECT_TRUE(update(markNine));
    EXPECT_EQ(looked, 1);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(absences(), QStringLiteral("9.00|2.00"));

    // Without a mark or a trace nothing can be told: the loss is said, not "do it again".
    t.exec("UPDATE ausencias SET cantidad = 1 WHERE sql_rowid = 1");
    c->loseReplyOf(3);
    EXPECT_FALSE(update({}));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 2013"));
    EXPECT_EQ(shown.shown[0].text, kLost);
}

TEST_F(SaveTest, AnExceptionInsideTheSaveRollsBackAndGoesOn) {
    EXPECT_THROW(db::saveInTransaction(*c,
                                       [&]() -> bool {
                                           c->Insert("notas", {"id"}, {Value::number(1)});
                                           throw std::runtime_error("boom");
                                       }),
                 std::runtime_error);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(count(), QStringLiteral("0"));
}

// Every message shown, and those shown while the save's transaction was still open: on the
// program's connection, or on the server as its own session sees it.
class WatchedMessages : public db::RecordingMessages {
  public:
    WatchedMessages(TestDatabase& t, const sql::Connection& c) : t_(t), c_(c) {}
    void show(MessageKind kind, const QString& title, const QString& text) override {
        const QString open = t_.scalar(QStringLiteral("SELECT COUNT(*) FROM "
                                                      "information_schema.innodb_trx WHERE "
                                                      "trx_mysql_thread_id = %1")
                                           .arg(c_.connectionId()));
        if (c_.inTransaction() || open != u"0") shownInside << text;
        RecordingMessages::show(kind, title, text);
    }
    // "title|text" of every message, in order.
    QStringList titled() const {
        QStringList out;
        for (const Shown& m : shown) out << m.title + u'|' + m.text;
        return out;
    }
    QStringList shownInside;

  private:
    TestDatabase& t_;
    const sql::Connection& c_;
};

TEST_F(SaveTest, TheErrorRoutineSpeaksOnlyOnceTheSaveHasRolledBack) {
    t.exec("CREATE TABLE historial (id INT PRIMARY KEY) ENGINE=InnoDB");
    t.exec(
        "CREATE TRIGGER historial_cerrado BEFORE INSERT ON historial FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cerrado'");
    t.exec("CREATE TABLE renombrada (id INT PRIMARY KEY) ENGINE=InnoDB");
    t.exec("CREATE TABLE corta (id INT PRIMARY KEY, nombre VARCHAR(5)) ENGINE=InnoDB");
    t.exec("INSERT INTO notas VALUES (9, 5)");
    const QString notice = QStringLiteral("Atención|") + kSaveFailed;
    const QString other = QStringLiteral("Error de conexión con la Base de Datos!");
    auto refusedWrite = [&] { return c->Insert("historial", {"id"}, {Value::number(1)}); };
    struct Case {
        const char* name;
        std::function<bool()> refused;  // after the save's first write, which locks its row
        QStringList messages;
    };
    const Case cases[] = {
        {"a write a trigger refuses", refusedWrite, {"Error: 1644|" + other, notice}},
        {"a read of a table another user renamed",
         [&] {
             t.exec("RENAME TABLE renombrada TO renombrada_vieja");
             const bool ok = c->Query("SELECT id FROM renombrada")->ok();
             t.exec("RENAME TABLE renombrada_vieja TO renombrada");
             return ok;
         },
         {"Error: 1146|El nombre de la tabla ingresada, no existe en la Base de Datos!", notice}},
        {"a text its column cannot hold",
         [&] {
             return c->Insert("corta", {"id", "nombre"}, {Value::number(1), Value::text("largo!")});
         },
         {QStringLiteral("Error: %1|El campo nombre admite 5 caracteres como máximo y el texto "
                         "tiene 6: acórtelo antes de grabar.")
              .arg(sql::kTextTooLong),
          notice}},
        {"the session killed",
         [&] {
             t.killConnection(c->connectionId());
             return refusedWrite();
         },
         {"Error: 2013|" + kLost, notice}},
        {"a refused write, then the ROLLBACK's answer lost",
         [&] {
             c->loseReplyOf(2);  // the refused write is the first, ROLLBACK the second
             return refusedWrite();
         },
         {"Error: 1644|" + other, "Error: 2013|" + kLost, notice}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WatchedMessages watched(t, *c);
        EXPECT_FALSE(db::saveInTransaction(*c, [&] {
            return c->Update("notas", {"nota"}, {Value::number(6)}, "id = 9") && k.refused();
        }));
        EXPECT_EQ(watched.titled(), k.messages) << "the same messages as ever, in their order";
        EXPECT_EQ(watched.shownInside, QStringList()) << "shown while the save held its locks";
        EXPECT_EQ(t.scalar("SELECT nota FROM notas WHERE id = 9"), QStringLiteral("5.00"));
    }

    // The save in two round trips, and an exception out of the steps: the message kept is shown
    // before the exception leaves the save.
    {
        WatchedMessages watched(t, *c);
        EXPECT_FALSE(db::saveInTwoBatches(
            *c, {}, [](sql::Batch& b) { b.add("SELECT nota FROM notas WHERE id = 9 FOR UPDATE"); },
            [&](sql::Batch&, sql::Batch& writes) {
                writes.add("UPDATE notas SET nota = 6 WHERE id = 9");
                writes.add("INSERT INTO historial VALUES (1)");
                return db::SaveDecision::Write;
            }));
        EXPECT_THROW(db::saveInTransaction(*c,
                                           [&]() -> bool {
                                               c->Update("notas", {"nota"}, {Value::number(6)},
                                                         "id = 9");
                                               refusedWrite();
                                               throw std::runtime_error("boom");
                                           }),
                     std::runtime_error);
        EXPECT_EQ(watched.titled(),
                  (QStringList{"Error: 1644|" + other, notice, "Error: 1644|" + other}));
        EXPECT_EQ(watched.shownInside, QStringList()) << "shown while the save held its locks";
        EXPECT_EQ(t.scalar("SELECT nota FROM notas WHERE id = 9"), QStringLiteral("5.00"));
    }

    // A ROLLBACK refused before it reached the server (which keeps the transaction open): its
    // message follows the write's, and the notice comes last, as it always did.
    shown.shown.clear();
    c->failStatements({3, 4});  // the write after the update, and ROLLBACK
    EXPECT_FALSE(db::saveInTransaction(*c, [&] {
        return c->Update("notas", {"nota"}, {Value::number(6)}, "id = 9") && refusedWrite();
    }));
    ASSERT_EQ(shown.shown.size(), 3);
    EXPECT_EQ(shown.shown[0].title, QStringLiteral("Error: 1205"));
    EXPECT_EQ(shown.shown[1].title, QStringLiteral("Error: 1205"));
    EXPECT_EQ(shown.shown[2].text, kSaveFailed);
    EXPECT_FALSE(c->inTransaction());
    c->Execute("ROLLBACK");  // the one the fault kept from the server
}

// The save in two round trips: a check and BEGIN and the locked read, then the writes and
// COMMIT. Statements: 1 the check, 2 BEGIN, 3 the locked read, 4 and 5 the inserts, 6 COMMIT.
class TwoBatchSaveTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        createAbsences();
        t.exec("INSERT INTO notas VALUES (9, 5)");
    }
    bool save(db::SaveDecision decision = db::SaveDecision::Write, int first = 1, int second = 2,
              const db::LandedCheck& landed = {}) {
        return db::saveInTwoBatches(
            *c, [&](sql::Batch& b) { check = b.add("SELECT CURRENT_DATE() AS hoy"); },
            [&](sql::Batch& b) {
                locked = b.add("SELECT nota FROM notas WHERE id = 9 FOR UPDATE");
            },
            [&](sql::Batch& done, sql::Batch& writes) {
                read = done.take(locked)->toInt(u"nota");
                checked = done.take(check)->date(u"hoy").isValid();
                writes.add(c->insertStatement("notas", {"id", "nota"},
                                              {Value::number(first), Value::number(7)}));
                writes.add(c->insertStatement("ausencias", {"codigo", "cantidad"},
                                              {Value::text("40111222"), Value::number(second)}));
                return decision;
            },
            db::OnFailure::SaveFailedNotice, landed);
    }
    QString stored() {
        return t.scalar("SELECT COUNT(*) FROM notas") + u'/' +
               t.scalar("SELECT COUNT(*) FROM ausencias");
    }
    int check = -1, locked = -1, read = -1;
    bool checked = false;
};

TEST_F(TwoBatchSaveTest, ASaveThatGoesThroughTakesTwoRoundTrips) {
    c->insertStatement("ausencias", {"codigo"}, {Value::text("x")});  // its columns, read once
    c->resetRoundTrips();
    EXPECT_TRUE(save());
    EXPECT_EQ(c->roundTrips(), 2u);
    EXPECT_EQ(c->statementsSent(), 6u);
    EXPECT_TRUE(checked);
    EXPECT_EQ(read, 5);
    EXPECT_EQ(stored(), QStringLiteral("2/1"));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_FALSE(c->inTransaction());
}

TEST_F(TwoBatchSaveTest, AFailureAnywhereRollsBackAsASaveAlwaysDid) {
    struct Case {
        const char* name;
        std::function<void()> arm;
        int first;       // the first insert's id: 9 is there already
        QString number;  // the routine's message title
    };
    const Case cases[] = {
        {"the check refused", [&] { c->failStatement(1); }, 1, "Error: 1205"},
        {"BEGIN refused", [&] { c->failStatement(2); }, 1, "Error: 1205"},
        {"the locked read refused", [&] { c->failStatement(3); }, 1, "Error: 1205"},
        {"a write refused", [&] { c->failStatement(5); }, 1, "Error: 1205"},
        {"a write refused by the server", [] {}, 9, "Error: 1062"},
        {"COMMIT refused", [&] { c->failStatement(6); }, 1, "Error: 1205"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shown.shown.clear();
        k.arm();
        EXPECT_FALSE(save(db::SaveDecision::Write, k.first));
        EXPECT_EQ(stored(), QStringLiteral("1/0")) << "nothing stored";
        ASSERT_EQ(shown.shown.size(), 2);
        EXPECT_EQ(shown.shown[0].title, k.number) << "the routine's own first";
        EXPECT_EQ(shown.shown[1].title, QStringLiteral("Atención"));
        EXPECT_EQ(shown.shown[1].text, kSaveFailed);
        EXPECT_FALSE(c->inTransaction());
    }
    // The session killed between the batches: the writes and COMMIT met the loss together, so
    // whether COMMIT ran cannot be told from here; nothing says it was, and the loss is said.
    shown.shown.clear();
    EXPECT_FALSE(db::saveInTwoBatches(
        *c, {}, [](sql::Batch& b) { b.add("SELECT 1"); },
        [&](sql::Batch&, sql::Batch& writes) {
            t.killConnection(c->connectionId());
            writes.add("INSERT INTO notas VALUES (1, 1)");
            return db::SaveDecision::Write;
        }));
    EXPECT_EQ(stored(), QStringLiteral("1/0"));
    ASSERT_FALSE(shown.shown.isEmpty());
    EXPECT_EQ(shown.shown.back().text, kLost);
    EXPECT_FALSE(c->inTransaction());

    // A decision not to write: rolled back; with the notice only when it is a failure.
    shown.shown.clear();
    EXPECT_FALSE(save(db::SaveDecision::Stop));
    EXPECT_TRUE(shown.shown.isEmpty()) << "the save has said why itself";
    EXPECT_FALSE(save(db::SaveDecision::Fail));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].text, kSaveFailed);
    EXPECT_EQ(stored(), QStringLiteral("1/0"));
    EXPECT_FALSE(c->inTransaction());
    EXPECT_TRUE(save()) << "the connection goes on";
    EXPECT_EQ(stored(), QStringLiteral("2/1"));
}

TEST_F(TwoBatchSaveTest, ALostAnswerOfTheWritesIsResolvedByTheSavesRows) {
    // COMMIT ran and its answer was lost: found stored by the absence's generated row.
    c->loseReplyOf(6);
    EXPECT_TRUE(save());
    EXPECT_EQ(stored(), QStringLiteral("2/1"));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_FALSE(c->inTransaction());
    // The answer of a write was lost and COMMIT never ran: the save's own mark says so.
    int looked = 0;
    c->loseReplyOf(5);
    EXPECT_FALSE(save(db::SaveDecision::Write, 3, 2, [&](sql::Connection& conn) {
        ++looked;
        return std::optional<bool>(conn.Query("SELECT id FROM notas WHERE id = 3")->LastRec() > 0);
    }));
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(stored(), QStringLiteral("2/1"));
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].text, kSaveFailed);
}

}  // namespace
