// The keep-alive (CHECKPING) when the server goes away: the tries show nothing, the give-up is
// the one message.

#include "app/keepalive.h"
#include "app/app_fixture.h"
#include "app/messages.h"
#include "app/tcp_relay.h"
#include "db/messages.h"

namespace {

const QString kGiveUp = QStringLiteral(
    "Falla en la conexión con Internet, el sistema se recuperará y se reiniciará...");

class KeepAlive : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::connectMessagesToKit();  // the error routine's messages are boxes the driver counts
        app::OMAIN().closeMainWindow = [this] { ++closes; };
    }
    void TearDown() override {
        db::setMessages(nullptr);
        AppFixture::TearDown();
    }
    // The program's connection, made through `relay`.
    void connectThrough(const TcpRelay& relay) {
        ASSERT_NE(relay.port(), 0);
        auto s = settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = relay.port();
        auto c = db::CONNECTTO(s);
        ASSERT_TRUE(c);
        db::setServer(std::move(c));
    }
    int closes = 0;
};

TEST_F(KeepAlive, AStoppedServerShowsOnlyTheGiveUpMessage) {
    TcpRelay relay(db.server().host, db.server().port);
    connectThrough(relay);
    ASSERT_TRUE(app::CHECKPING(true));
    relay.stop();  // the server is gone and refuses every reopening

    EXPECT_FALSE(app::CHECKPING(true));
    ASSERT_EQ(drv.messages().size(), 1) << "no box per try";
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Información"));
    EXPECT_EQ(drv.messages()[0].text, kGiveUp);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(db::server(), nullptr);
}

TEST_F(KeepAlive, ADroppedSessionIsReopenedByTheNextTryWithoutAWord) {
    sql::Connection& conn = connect();
    db.killConnection(conn.connectionId());
    EXPECT_TRUE(app::CHECKPING(true));
    EXPECT_TRUE(drv.messages().isEmpty());
    EXPECT_EQ(conn.reconnections(), 1);
    EXPECT_EQ(closes, 0);

    // Outside the keep-alive the same loss is reported.
    db.killConnection(conn.connectionId());
    EXPECT_FALSE(conn.Execute(QStringLiteral("SELECT 1")));
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Error: 2013"));
}

TEST_F(KeepAlive, ATickWhileAnErrorMessageShowsLeavesTheConnectionAlone) {
    sql::Connection& conn = connect();
    // The routine stands for a message box whose event loop lets the keep-alive's timer tick.
    int pinged = -1;
    conn.setErrorRoutine([&](sql::Connection&, int, const QString&) {
        conn.resetRoundTrips();
        pinged = app::CHECKPING(true) ? 1 : 0;
    });
    EXPECT_FALSE(conn.Execute(QStringLiteral("SELEC 1")));
    EXPECT_EQ(pinged, 0);
    EXPECT_EQ(conn.roundTrips(), 0u) << "nothing sent from inside the statement";
    EXPECT_EQ(db::server(), &conn) << "nor was the connection ended";
    EXPECT_TRUE(app::CHECKPING(true)) << "the next tick pings";
}

}  // namespace
