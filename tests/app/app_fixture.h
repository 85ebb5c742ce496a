#pragma once

#include "app/app.h"
#include "db/session.h"
#include "db/settings.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

// A database of its own, a settings file pointing at it (loaded by PRADELIX_CONFIG), a data
// folder of its own, the program's connection open on it and the kit's driver running.
class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("PRADELIX_CONFIG", home.filePath(QStringLiteral("pradelix.ini")).toUtf8());
        writeSettings();
        app::resetProcessValues();
    }
    void TearDown() override {
        db::endServer();
        app::resetProcessValues();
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

    // Opens the program's connection on the test database, the server clock pinned when given.
    sql::Connection& connect(const QDateTime& clock = QDateTime()) {
        auto c = db::CONNECTTO(settings(), true);
        EXPECT_TRUE(c);
        if (clock.isValid())
            c->addSessionStatement(testsupport::TestDatabase::clockStatement(clock));
        sql::Connection& ref = *c;
        db::setServer(std::move(c));
        return ref;
    }

    db::ConnectionSettings settings() const { return testsupport::connectionSettings(db); }

    QTemporaryDir home;
    testsupport::TestDatabase db;
    gui::Driver drv;
};
