// A grade save from the demo's grid whose connection is cut at the batch that ends in COMMIT:
// the server runs the whole batch and every answer to it is lost, or the batch never reaches
// the server. The save looks its rows up on the reopened session and says once whether it was
// stored; the dialog and the grid show what the table holds, and the same user's next save of
// the row is not taken for another user's change.
#include "app/tcp_relay.h"
#include "db/transaction.h"
#include "demo_fixture.h"

using gui::Screen;

namespace {

// A grid of the demo, the dialog its first row opens, and two edits of that row: the first,
// saved with the connection cut, and another mark changed by the next save.
struct Case {
    const char* what;
    QChar level;
    const char* course;
    const char* subject;
    const char* dialog;
    int save;
    int exit;
    std::function<void(Screen&)> first;
    std::function<void(Screen&)> second;
    // Per edit, the rows that hold it; and what the dialog shows of the first edit.
    const char* firstStored;
    const char* secondStored;
    std::function<QString(Screen&)> shownFirst;
    QString firstText;
    int questions = 0;  // asked by each save, answered yes
};

class LostCommit : public DemoRoad {
  protected:
    // The program's connection, made again through the relay with the fixture's clock.
    void SetUp() override {
        DemoRoad::SetUp();
        relay = std::make_unique<TcpRelay>(db.server().host, db.server().port);
        ASSERT_NE(relay->port(), 0);
        auto s = settings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = relay->port();
        auto c = db::CONNECTTO(s, true);
        ASSERT_TRUE(c);
        c->addSessionStatement(
            testsupport::TestDatabase::clockStatement(QDateTime(kToday, QTime(10, 0))));
        conn = c.get();
        db::setServer(std::move(c));
    }

    // Opens the case's grid and its first row's dialog as often as `edits` has entries, each
    // driving one opening, of which `saves` save.
    void openFirstRow(const Case& c, const QList<std::function<void(Screen&)>>& edits, int saves) {
        drv.once("BROWMATE", [&](Screen& s) {
            gui::BrowseProbe b = s.browse(999);
            ASSERT_GE(b.rows(), 1);
            for (qsizetype i = 0; i < edits.size(); ++i) {
                b.select(0);
                b.enter();
            }
            s.press(120);
        });
        for (const auto& edit : edits) drv.once(QString::fromLatin1(c.dialog), edit);
        for (int i = 0; i < saves * c.questions; ++i) drv.answerYes();
        reg::EDITORS(
            request(c.level, QString::fromLatin1(c.course), QString::fromLatin1(c.subject)));
    }

    QString count(const char* sql) { return db.scalar(QString::fromLatin1(sql)); }

    static std::vector<Case> cases() {
        return {
            {"level P", u'P', " 1A M0001P  ", "L901", "REG_CAL_PRIMARIO", 108, 109,
             [](Screen& s) { s.choose(101, 9); },  // "ML"
             [](Screen& s) { s.choose(101, 2); },  // "E"
             "SELECT COUNT(*) FROM primario WHERE materia='L901' AND TRIM(e_1)='ML'",
             "SELECT COUNT(*) FROM primario WHERE materia='L901' AND TRIM(e_1)='E'",
             [](Screen& s) { return s.text(101); }, "ML"},
            {"level M", u'M', " 3A M0101M  ", "L901", "REG_CAL_MEDIO_NUMEROS", 4001, 4002,
             [](Screen& s) {
                 s.type(101, "2");
                 s.leave(101);
             },
             [](Screen& s) {
                 s.type(102, "3");
                 s.leave(102);
             },
             "SELECT COUNT(*) FROM medio WHERE materia='L901' AND e1_1=2",
             "SELECT COUNT(*) FROM medio WHERE materia='L901' AND e1_1=2 AND e1_2=3",
             [](Screen& s) { return s.text(101).trimmed(); }, "2"},
            {"form O at level P", u'P', " 5B T0001P  ", "L902", "VALORACION_P", 4001, 4002,
             [](Screen& s) {
                 s.select(101);
                 s.type(103, "Primero ");
             },
             [](Screen& s) {
                 s.select(101);
                 s.type(104, "Segundo ");
             },
             "SELECT COUNT(*) FROM primario WHERE materia='L902' AND rasgos_1 LIKE '%Primero%'",
             "SELECT COUNT(*) FROM primario WHERE materia='L902' AND rasgos_1 LIKE '%Primero%' "
             "AND rasgos_2 LIKE '%Segundo%'",
             [](Screen& s) {
                 s.select(101);
                 return QString(s.text(103).contains("Primero") ? "Primero" : s.text(103));
             },
             "Primero", 1},
        };
    }

    std::unique_ptr<TcpRelay> relay;
};

// The whole batch ran and its answers were lost: the save says nothing but that it saved (the
// dialog closes), reopening shows the stored mark, and changing another mark saves too.
TEST_F(LostCommit, AnsweredByNoOneButStored) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        drv.clear();
        bool firstClosed = false, secondClosed = false;
        QString shown;
        openFirstRow(c,
                     {[&](Screen& s) {
                          c.first(s);
                          relay->cutAt("\n;\nCOMMIT", TcpRelay::Cut::Answers);
                          s.press(c.save);
                          firstClosed = !s.isOpen();
                          if (s.isOpen()) s.press(c.exit);
                      },
                      [&](Screen& s) {
                          shown = c.shownFirst(s);
                          c.second(s);
                          s.press(c.save);
                          secondClosed = !s.isOpen();
                          if (s.isOpen()) s.press(c.exit);
                      }},
                     2);
        EXPECT_TRUE(relay->cutMade());
        EXPECT_TRUE(firstClosed) << "the save said it saved";
        EXPECT_EQ(shown, c.firstText) << "the reopened dialog shows the stored mark";
        EXPECT_TRUE(secondClosed) << "the same user's next save is no other user's change";
        EXPECT_EQ(noticeTexts(), QStringList()) << trace();
        EXPECT_NE(count(c.secondStored), "0");
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }
}

// The batch never reached the server: the save says once that it did not store anything, the
// dialog stays open, and after leaving it the row opens with the mark the table holds, and
// the next save of the row goes through.
TEST_F(LostCommit, NeverReachedTheServer) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        drv.clear();
        const QString before = count(c.firstStored);
        bool stayedOpen = false, secondClosed = false;
        QString shown;
        QStringList said;
        openFirstRow(c,
                     {[&](Screen& s) {
                          c.first(s);
                          relay->cutAt("\n;\nCOMMIT", TcpRelay::Cut::Request);
                          s.press(c.save);
                          stayedOpen = s.isOpen();
                          said = noticeTexts();
                          if (s.isOpen()) s.press(c.exit);
                      },
                      [&](Screen& s) {
                          shown = c.shownFirst(s);
                          c.second(s);
                          s.press(c.save);
                          secondClosed = !s.isOpen();
                          if (s.isOpen()) s.press(c.exit);
                      }},
                     2);
        EXPECT_TRUE(relay->cutMade());
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(said, QStringList({db::saveFailedText()})) << trace();
        EXPECT_EQ(count(c.firstStored), before) << "nothing stored";
        EXPECT_NE(shown, c.firstText) << "the reopened dialog shows what the table holds";
        EXPECT_TRUE(secondClosed) << "the next save of the row goes through";
        EXPECT_EQ(noticeTexts(), said) << trace();
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }
}

}  // namespace
