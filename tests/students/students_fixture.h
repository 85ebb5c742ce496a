#pragma once

// The program's session on a test database of its own, for the student records' tests.

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "program_connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace studentstest {

class SessionTest : public ::testing::Test {
  protected:
    // Opens the program's connection; `clock`, when valid, pins the server's clock.
    void openSession(const QDateTime& clock = {}) {
        app::resetProcessValues();
        app::connectMessagesToKit();
        auto conn = db::CONNECTTO(testsupport::connectionSettings(t));
        ASSERT_TRUE(conn);
        if (clock.isValid()) {
            ASSERT_TRUE(
                conn->addSessionStatement(testsupport::TestDatabase::clockStatement(clock)));
        }
        db::setServer(std::move(conn));
    }
    void TearDown() override {
        app::resetProcessValues();
        db::endServer();
    }

    testsupport::TestDatabase t;
};

}  // namespace studentstest
