// The idle lock (CLICK, VALIZERO, SIMENSA) and the keep-alive (CHECKPING) on the kit's clock.

#include "app/activity.h"
#include "app/app.h"
#include "app/app_fixture.h"
#include "app/keepalive.h"
#include "db/messages.h"

namespace {

class IdleLock : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::CMain& m = app::OMAIN();
        m.mDOCU = QStringLiteral("20111222");
        m.mPROFE = QStringLiteral("GÓMEZ, LAURA BEATRIZ");
        m.mCLAVE = QStringLiteral("pizarra");
        m.mLOGUEADO = true;
        m.mESPERADORT = gui::Clock::now();
        m.closeMainWindow = [this] {
            ++closes;
            gui::Dialog::endAll();
        };
    }
    // Types each entry into the re-validation dialog and presses "Reingresar".
    void answers(const QStringList& typed) {
        drv.on(QStringLiteral("REVALIDA"), [typed](gui::Screen& s) {
            EXPECT_EQ(s.text(10), QStringLiteral("20111222"));
            for (const QString& t : typed) {
                if (!s.isOpen()) break;
                s.type(12, t);
                s.press(30);
            }
        });
    }
    int closes = 0;
};

// The elapsed time is compared with its fraction, from a start that is not a whole second: an
// action 299.9 seconds after the last runs, one 300.0 seconds after asks.
TEST_F(IdleLock, AsksAtThreeHundredSecondsAndNotBefore) {
    gui::Clock::advance(0.37);
    struct Case {
        double elapsed;
        bool asks;
    } cases[] = {{240, false}, {299, false},     {299.5, false}, {299.9, false},
                 {300, true},  {300.0001, true}, {720, true}};
    for (const auto& c : cases) {
        drv.clear();
        answers({QStringLiteral("pizarra")});
        app::OMAIN().mESPERADORT = gui::Clock::now();
        gui::Clock::advance(c.elapsed);
        EXPECT_TRUE(app::CLICK()) << c.elapsed;
        EXPECT_EQ(drv.dialogs().contains(QStringLiteral("REVALIDA")), c.asks) << c.elapsed;
        EXPECT_EQ(app::OMAIN().mESPERADORT, gui::Clock::now());
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(IdleLock, PasswordsAreComparedExactly) {
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {
        {QStringLiteral("pizarra   "), true}, {QStringLiteral("  pizarra"), true},
        {QStringLiteral("PIZARRA"), false},   {QStringLiteral("pizarra1"), false},
        {QStringLiteral("pizar"), false},     {QString(), false},
    };
    for (const auto& c : cases) {
        drv.clear();
        // A wrong entry is followed by the right one, so the dialog always ends.
        answers({c.typed, QStringLiteral("pizarra")});
        gui::Clock::advance(400);
        EXPECT_TRUE(app::CLICK()) << c.typed.toStdString();
        EXPECT_EQ(drv.messages().size(), c.accepted ? 0 : 1) << c.typed.toStdString();
    }
}

TEST_F(IdleLock, TwoWrongThenRightLetsTheActionRun) {
    answers({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pizarra")});
    gui::Clock::advance(300);
    EXPECT_TRUE(app::CLICK());
    ASSERT_EQ(drv.messages().size(), 2);
    EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Alert);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Intento 1"));
    EXPECT_EQ(drv.messages()[0].text,
              QStringLiteral("La Contraseña ingresada es incorrecta - Verifique...\r\n"
                             "(al tercer intento, el Sistema será BLOQUEADO!)"));
    EXPECT_EQ(drv.messages()[1].title, QStringLiteral("Intento 2"));
    EXPECT_EQ(closes, 0);
}

TEST_F(IdleLock, ThreeWrongCloseTheProgramFromInsideANestedDialog) {
    answers({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    bool actionRan = false;
    drv.on(QStringLiteral("MENSAJE"), [&](gui::Screen& s) {
        s.advance(301);
        // A button of the open dialog calls CLICK before acting.
        if (app::CLICK()) actionRan = true;
        EXPECT_FALSE(s.isOpen());  // the program-wide close ended the dialog under us
    });
    gui::MENSAJE(QStringLiteral("t"), QStringLiteral("x"));
    EXPECT_FALSE(actionRan);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(drv.messages().size(), 3);
    EXPECT_EQ(drv.messages()[2].kind, gui::MsgKind::Stop);
    EXPECT_EQ(drv.messages()[2].title, QStringLiteral("Intento 3"));
    EXPECT_EQ(drv.messages()[2].text,
              QStringLiteral("La Contraseña ingresada es incorrecta - Verifique...\r\nEl Sistema "
                             "ha sido BLOQUEADO!)"));
}

TEST_F(IdleLock, LeavingTheDialogClosesTheProgram) {
    for (int button : {31, 0}) {  // "&Salir", then Esc
        drv.clear();
        closes = 0;
        drv.on(QStringLiteral("REVALIDA"), [button](gui::Screen& s) {
            if (button)
                s.press(button);
            else
                s.close();
        });
        gui::Clock::advance(300);
        EXPECT_FALSE(app::CLICK());
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(drv.messages().isEmpty());
        app::OMAIN().mESPERADORT = gui::Clock::now();
    }
}

TEST_F(IdleLock, BeforeTheFirstLoginNothingIsAsked) {
    app::OMAIN().mLOGUEADO = false;
    gui::Clock::advance(1000);
    EXPECT_TRUE(app::CLICK());
    EXPECT_TRUE(drv.dialogs().isEmpty());
}

using KeepAlive = IdleLock;

TEST_F(KeepAlive, PingsOnlyAfterMoreThanTwoMinutes) {
    sql::Connection& conn = connect();
    app::OMAIN().mESPERADORP = gui::Clock::seconds();
    app::TIRAPING();
    conn.resetRoundTrips();
    gui::Clock::advance(105);  // ticks at 15 ... 105 s: nothing is sent
    EXPECT_EQ(conn.roundTrips(), 0u);
    gui::Clock::advance(15);  // 120 s: not more than 120
    EXPECT_EQ(conn.roundTrips(), 0u);
    gui::Clock::advance(15);  // 135 s: one ping
    EXPECT_EQ(conn.roundTrips(), 1u);
    EXPECT_TRUE(app::CHECKPING(true));
    app::stopKeepAlive();
    EXPECT_TRUE(drv.messages().isEmpty());
}

TEST_F(KeepAlive, TenFailedTriesGiveOneMessageAndClose) {
    sql::Connection& conn = connect();
    db::RecordingMessages quiet;  // the error routine's own messages of each failed try
    // Every statement fails: each try's wait re-arms the failure for the next one.
    conn.failStatement(1, 2013, QStringLiteral("Lost connection to server during query"));
    gui::Timer rearm;
    rearm.start(
        0.5,
        [&] {
            if (db::server())
                db::server()->failStatement(1, 2013, QStringLiteral("Lost connection"));
        },
        true);
    EXPECT_FALSE(app::CHECKPING(true));
    rearm.stop();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Información"));
    EXPECT_EQ(
        drv.messages()[0].text,
        QStringLiteral(
            "Falla en la conexión con Internet, el sistema se recuperará y se reiniciará..."));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(db::server(), nullptr);
}

}  // namespace
