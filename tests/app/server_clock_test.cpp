// The server's clock: "today" and the time of day come from the server, not the computer.

#include "app/server_clock.h"
#include "app/app.h"
#include "app/app_fixture.h"
#include "app/messages.h"

namespace {

using ServerClock = AppFixture;

TEST_F(ServerClock, DateAndTimeComeFromTheServer) {
    app::connectMessagesToKit();
    sql::Connection& conn = connect(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 5)));
    app::FECHASIS = QDate(2031, 7, 9);
    QString time = QStringLiteral("        ");
    app::CALCULADIAYHORA(&time);
    EXPECT_EQ(app::FECHASIS, QDate(2024, 3, 1));
    EXPECT_EQ(time, QStringLiteral("00:00:05"));
    EXPECT_TRUE(drv.messages().isEmpty());

    // A refused clock query: its one message, and both keep what they had.
    app::FECHASIS = QDate(2031, 7, 9);
    conn.failStatement(1, 1205);
    app::CALCULADIAYHORA(&time);
    EXPECT_EQ(app::FECHASIS, QDate(2031, 7, 9));
    EXPECT_EQ(time, QStringLiteral("00:00:05"));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Error: 1205"));
}

}  // namespace
