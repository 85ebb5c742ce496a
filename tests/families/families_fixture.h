#pragma once

// A database of its own with the program's session on it (the server's clock pinned to
// 13-05-2026 10:20:30), for the planning files and the notifications.
#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace familiestest {

inline const QString kTeacher = QStringLiteral("20111222");
inline const QString kOther = QStringLiteral("30999888");

class FamiliesDb : public ::testing::Test {
  protected:
    void SetUp() override {
        app::resetProcessValues();
        app::connectMessagesToKit();
        auto c = db::CONNECTTO(testsupport::connectionSettings(t));
        ASSERT_TRUE(c);
        c->addSessionStatement(testsupport::TestDatabase::clockStatement(
            QDateTime(QDate(2026, 5, 13), QTime(10, 20, 30))));
        db::setServer(std::move(c));
        app::OMAIN().mDOCU = kTeacher;
        app::OMAIN().mPROFE = QStringLiteral("GÓMEZ, LAURA BEATRIZ          ");
        app::FECHASIS = QDate(2026, 5, 13);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        app::resetProcessValues();
        db::endServer();
    }

    sql::Connection& conn() { return *db::server(); }

    // A file of the temporary folder with the given bytes.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file of `size` bytes that are not all alike (the last ones mark the end).
    QString sizedFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        if (size >= 4) {
            f.seek(size - 4);
            f.write("FIN\n");
            f.seek(0);
            f.write("INICIO");
        }
        return path;
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the driver saw, for failure messages.
    std::string trace() const {
        return (drv.events() + QStringList{QStringLiteral("-- problems:")} + drv.problems())
            .join(u'\n')
            .toStdString();
    }

    testsupport::TestDatabase t;
    QTemporaryDir dir;
    gui::Driver drv;
};

}  // namespace familiestest
