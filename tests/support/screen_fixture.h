#pragma once

// The fixture of screen tests: a database of its own, the program's connection on it with the
// server's clock pinned, the process values reset, the session's messages shown in the kit's
// message boxes, and the kit's test driver running, failing the test at a box shown inside an
// open transaction. Link `pradelix_screen_fixture`.
//
//   class MyScreen : public testsupport::ScreenFixture {
//     protected:
//       void SetUp() override {
//           ScreenFixture::SetUp();
//           connect();  // 13-05-2026 10:20:30 on the server; app::FECHASIS 13-05-2026
//           db.exec("INSERT INTO personal (codigo, nombre) VALUES ('20111222', 'GÓMEZ, LAURA')");
//       }
//   };
//   TEST_F(MyScreen, SavesTheReply) {
//       drv.on("EDITANOTICIA", [&](gui::Screen& s) { s.type(102, "Gracias"); s.press(4001); });
//       services::CARGANOVEDADES();
//       EXPECT_EQ(db.scalar("SELECT leyo_profe FROM personal_aviso"), "1") << trace();
//   }

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "db/settings.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "printers.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace testsupport {

// No box waits while a save's transaction holds its locks: a refusal, and the error routine's
// message for a statement the server refused, are said after the rollback. A box shown while
// the program's connection has a transaction open fails the test, whether or not a statement
// of it failed already: until its ROLLBACK it holds the locks of its earlier writes.
inline void failBoxesInsideATransaction(gui::Driver& drv) {
    drv.watchMessages([](const gui::Message& m) {
        const sql::Connection* c = db::server();
        if (c && c->inTransaction())
            ADD_FAILURE() << "a box shown inside an open transaction: " << m.text.toStdString();
    });
}

// The texts of the boxes that tell something, without the questions.
inline QStringList noticeTexts(const gui::Driver& drv) {
    QStringList out;
    for (const gui::Message& m : drv.messages())
        if (m.kind != gui::MsgKind::YesNo && m.kind != gui::MsgKind::Choice) out << m.text;
    return out;
}

class ScreenFixture : public ::testing::Test {
  public:
    // The moment screen tests run at unless they say otherwise.
    static inline const QDateTime kClock{QDate(2026, 5, 13), QTime(10, 20, 30)};

  protected:
    // A home folder of its own (XDG_DATA_HOME, PRADELIX_CONFIG with a settings file pointing
    // at the test database), the process values reset and the messages connected to the kit.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("PRADELIX_CONFIG", home.filePath(QStringLiteral("pradelix.ini")).toUtf8());
        writeSettings();
        app::resetProcessValues();
        app::connectMessagesToKit();
        failBoxesInsideATransaction(drv);
    }
    void TearDown() override {
        db::endServer();
        app::resetProcessValues();
    }

    // Opens the program's connection (db::server()) on the test database with the server's
    // clock pinned to `clock`, and sets the program's date (app::FECHASIS) to its day.
    sql::Connection& connect(const QDateTime& clock = kClock) {
        sql::Connection& c = openConnection(clock);
        app::FECHASIS = clock.date();
        return c;
    }

    // The same without touching the program's date; an invalid `clock` leaves the server's
    // own clock.
    sql::Connection& openConnection(const QDateTime& clock) {
        auto c = db::CONNECTTO(settings(), true);
        EXPECT_TRUE(c);
        if (!c) throw std::runtime_error("no connection to the test database");
        if (clock.isValid()) c->addSessionStatement(TestDatabase::clockStatement(clock));
        sql::Connection& ref = *c;
        db::setServer(std::move(c));
        return ref;
    }

    // The settings file; `extra` is appended as it stands (further groups).
    void writeSettings(const QString& extra = QString(), const QString& checkHost = QString()) {
        const auto& s = db.server();
        QFile f(home.filePath(QStringLiteral("pradelix.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(QStringLiteral(
                    "[database]\nhost=%1\nport=%2\nuser=%3\npassword=\"%4\"\nname=%5\ntls=off\n\n"
                    "[internet]\ncheck_host=%6\n\n[contact]\naddress=contacto@example.org\n\n")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, s.password, db.name(), checkHost)
                    .toUtf8());
        f.write(extra.toUtf8());
    }

    db::ConnectionSettings settings() const { return connectionSettings(db); }

    // Statements sent on the program's connection so far, and the round trips that carried them.
    quint64 statements() const { return db::server() ? db::server()->statementsSent() : 0; }
    quint64 roundTrips() const { return db::server() ? db::server()->roundTrips() : 0; }

    // What the driver saw, for failure messages: every event, then the problems.
    std::string trace() const {
        return (drv.events() + QStringList{QStringLiteral("-- problems:")} + drv.problems())
            .join(u'\n')
            .toStdString();
    }

    QTemporaryDir home;
    TestDatabase db;
    gui::Driver drv;
};

}  // namespace testsupport
