// The notices list, the notice dialog and the save of a reply, driven offscreen against the
// private MariaDB server.
#include "services/notices.h"
#include "services/notice_queries.h"

#include "app/app.h"
#include "app/messages.h"
#include "db/session.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "read_sweep.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gui::Driver;
using gui::MsgKind;
using gui::Screen;
using services::NoticeRow;
using testsupport::TestDatabase;

// The code under which the fixture stores its teacher; notice() uses it as the default owner, so a
// notice for anyone else has to name another code.
const QString kTeacher = QStringLiteral("20111222");
// The heading expected above a reply. Its name has no leading space although the stored one does,
// and its date and time are those the connection is set to in SetUp.
const QString kStamp =
    QStringLiteral("GÓMEZ, LAURA BEATRIZ (el día: 13-05-2026, a las: 10:20:30) dijo:");
// Compared in full by successes(), so a changed wording would make a sent reply look like one that
// was not sent.
const QString kSent = QStringLiteral("El mensaje fue enviado con éxito");

// Gives each test a logged-in teacher, one named school and helpers that write and read
// personal_aviso directly, so results are checked against the stored rows and not just against the
// screen.
class Notices : public testsupport::ScreenFixture {
  protected:
    // The order matters: the session has to exist and the teacher's row has to be stored before
    // the SELECT that fills slot1, or that slot would hold no teacher.
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();  // 13-05-2026 10:20:30
        // The teacher's name is stored with a leading space, so the stamp matches kStamp only if
        // the name is trimmed. Just school 0150 gets a name; a notice from another code has none
        // to show.
        t.exec(QStringLiteral(
            "INSERT INTO personal (codigo, nombre) VALUES ('20111222', ' GÓMEZ, LAURA BEATRIZ'), "
            "('23456789', 'PEÑA, JOSÉ MARÍA');\n"
            "INSERT INTO parametros (codigo, colegio) VALUES ('0150', 'ESCUELA NORMAL')"));
        // Takes the place of a login. CARGANOVEDADES has no parameters, so the teacher it lists
        // has to come from this shared state.
        app::OMAIN().mDOCU = kTeacher;
        app::OMAIN().slot1() =
            db::server()->Query(QStringLiteral("SELECT * FROM personal WHERE codigo = '20111222'"));
    }
    // Adds a notice of the teacher and gives its row id.
    long long notice(const QString& school, const QString& flags, const QString& text,
                     int teacherRead = 0, int schoolRead = 1, const QString& teacher = kTeacher) {
        // flags holds four digits in the order ini, pri, med, ter: "0110" becomes "0, 1, 1, 0" and
        // fills %3. The first arg call fills %1 to %4, the next two %5 and %6. The text goes in
        // unescaped, so it must hold no quote, no backslash and no % followed by a digit.
        t.exec(
            QStringLiteral("INSERT INTO personal_aviso (codigo, colegio, ini, pri, med, ter, "
                           "observa, leyo_profe, leyo_cole) VALUES ('%1', '%2', %3, '%4', %5, %6)")
                .arg(teacher, school,
                     QStringList{flags.mid(0, 1), flags.mid(1, 1), flags.mid(2, 1), flags.mid(3, 1)}
                         .join(QStringLiteral(", ")),
                     text)
                .arg(teacherRead)
                .arg(schoolRead));
        // Relies on row ids growing and on nothing else inserting in between; the highest id is
        // then the row just added.
        return t.scalar(QStringLiteral("SELECT MAX(sql_rowid) FROM personal_aviso")).toLongLong();
    }
    // Gives the text, the teacher's read mark and the school's read mark as strings, in that
    // order. A missing row gives an empty list, so a comparison fails instead of an index going
    // out of range.
    QStringList stored(long long id) {
        const auto r = t.rows(QStringLiteral("SELECT observa, leyo_profe, leyo_cole FROM "
                                             "personal_aviso WHERE sql_rowid = %1")
                                  .arg(id));
        return r.value(0);
    }
    // Collects titles rather than a count, so comparing with a one-item list checks both that
    // success was shown once and under which title.
    static QStringList successes(const Driver& drv) {
        QStringList out;
        for (const auto& m : drv.messages())
            if (m.text == kSent) out << m.title;
        return out;
    }

    // A second name for the inherited database object; it opens nothing of its own.
    TestDatabase& t = db;
};

TEST(Templates, HoldTheControlsTheScreensBind) {
    const QStringList problems = gui::checkDeclaredControls();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Each name keeps its own quotes and the names are joined by a comma without a space. With no flag
// set the result is empty, not a pair of quotes.
TEST(LevelsText, NamesTheSetFlagsInOrder) {
    EXPECT_EQ(services::levelsText(true, true, false, false), "'Inicial','Primario'");
    EXPECT_EQ(services::levelsText(false, false, true, false), "'Medio'");
    EXPECT_EQ(services::levelsText(true, true, true, true),
              "'Inicial','Primario','Medio','Terciario/Superior'");
    EXPECT_EQ(services::levelsText(false, false, false, true), "'Terciario/Superior'");
    EXPECT_EQ(services::levelsText(false, false, false, false), "");
}

// Five notices are stored and three are expected: the one without a level and the one of the other
// teacher must be left out.
TEST_F(Notices, ListShowsTheTeachersNoticesOfSomeLevel) {
    notice("0150", "1100", "Primera", 1, 0);
    notice("0150", "0010", "Segunda", 0, 1);
    notice("0150", "0000", "Sin niveles");
    // School 0999 has no row in parametros. The notice must still be listed, with a blank school
    // cell; a join that demands a match would lose it.
    notice("0999", "0001", "De una escuela sin parametros");
    // It has all the levels and a known school, so the teacher's code is the one reason for it to
    // be missing from the list.
    notice("0150", "1111", "De otro docente", 0, 1, "23456789");

    Driver drv;
    QList<QStringList> shown;
    // The handler runs while CARGANOVEDADES has the dialog open, so it must be registered before
    // that call and must close the dialog for the call to return.
    drv.on("CONSULNOTICIAS", [&](Screen& s) {
        EXPECT_EQ(s.title(), "Avisos de Novedades de los Establecimientos a su cargo");
        auto b = s.browse(100);
        EXPECT_EQ(b.header(0), "Colegio/Escuela");
        EXPECT_EQ(b.header(1), "Nivel");
        EXPECT_EQ(b.header(4), "Leído?");
        EXPECT_EQ(b.header(5), "Leído Establec.?");
        // The hidden columns can still be read through cell(); column 2 holds the notice's text,
        // which the tests use to tell rows apart.
        EXPECT_TRUE(b.columnHidden(2));
        EXPECT_TRUE(b.columnHidden(3));
        EXPECT_EQ(b.frozenColumns(), 1);
        for (int r = 0; r < b.rows(); ++r)
            shown << QStringList{b.cell(r, 0).trimmed(), b.cell(r, 1), b.cell(r, 2), b.cell(r, 4),
                                 b.cell(r, 5)};
        s.press(101);
    });
    services::CARGANOVEDADES();
    // Sorting by the text keeps the test independent of the order in which the list shows its
    // rows.
    std::sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return a[2] < b[2]; });
    // Written in the sorted order. "Primera" was stored with the marks 1 and 0, hence "SI" for the
    // teacher and "NO" for the school.
    const QList<QStringList> expected = {
        {"", "'Terciario/Superior'", "De una escuela sin parametros", "NO", "SI"},
        {"ESCUELA NORMAL", "'Inicial','Primario'", "Primera", "SI", "NO"},
        {"ESCUELA NORMAL", "'Medio'", "Segunda", "NO", "SI"},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(drv.dialogs(), QStringList{"CONSULNOTICIAS"});
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// A row does exist, but none of its level flags is set, so it counts as no notice: one message
// appears and no list is opened.
TEST_F(Notices, NoNoticeShowsTheNoticeAndNoList) {
    notice("0150", "0000", "Sin niveles");
    Driver drv;
    services::CARGANOVEDADES();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, "Atención");
    EXPECT_EQ(drv.messages()[0].text,
              "Los Datos ingresados, no tienen cargos definidos o cargos activos - Verifique...\r\n"
              "Consulte con el Establecimiento para que le actualice la lista de Cargos.");
    EXPECT_TRUE(drv.dialogs().isEmpty());
}

// A reply from the list: appended with the server's date and time, the read flags written and
// the list's row updated. The check box starts from the row's read cell and its state is saved.
TEST_F(Notices, ReplyFromTheListIsAppendedWithTheServerClock) {
    struct Case {
        QString before;
        int readBefore;
        std::optional<bool> tick;  // the check box as the teacher leaves it; unset: untouched
        QString after;
        QString readAfter;  // leyo_profe stored and the list's cell ("1" -> "SI")
    };
    // An empty notice gets the stamp at once, while an existing text is followed by a blank line
    // first. In the third case the untouched box keeps the stored 1; in the fourth, unticking it
    // stores 0 even though a reply is sent.
    const Case cases[] = {
        {"", 0, true, kStamp + "\r\nGracias, recibido.", "1"},
        {"Escuela: reunión el viernes.", 0, true,
         "Escuela: reunión el viernes.\r\n\r\n" + kStamp + "\r\nGracias, recibido.", "1"},
        {"Aviso.", 1, std::nullopt, "Aviso.\r\n\r\n" + kStamp + "\r\nGracias, recibido.", "1"},
        {"Aviso.", 1, false, "Aviso.\r\n\r\n" + kStamp + "\r\nGracias, recibido.", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " read " + std::to_string(c.readBefore));
        // Leaves the notice of this case as the sole row, so row 0 of the list is certain to be
        // it.
        t.exec("DELETE FROM personal_aviso");
        // The school's mark starts at 1, so the 0 expected after the save shows that the save
        // changed it.
        const long long id = notice("0150", "0110", c.before, c.readBefore, 1);
        const QString cellBefore = c.readBefore ? "SI" : "NO";
        const QString cellExpected = c.readAfter == "1" ? "SI" : "NO";
        Driver drv;
        QString cellAfter;
        // This dialog opens inside the list's handler, during the double click, so the two
        // handlers run nested.
        drv.on("EDITANOTICIA", [&](Screen& s) {
            EXPECT_EQ(s.title(), "Novedades de: ESCUELA NORMAL - Nivel: 'Primario','Medio'");
            EXPECT_EQ(s.textColor(101), gui::rgb(0, 0, 94));
            EXPECT_FALSE(s.enabled(4001)) << "nothing to save yet";
            // The outer spaces are absent from the expected text: the reply has to be trimmed
            // before it is appended.
            s.type(102, "  Gracias, recibido.  ");
            EXPECT_TRUE(s.enabled(4001));
            if (c.tick) s.check(103, *c.tick);
            // The answer is set before the press because the question comes up while the press is
            // still running.
            drv.answerYes();
            s.press(4001);
            // After a save the dialog stays open with the new conversation shown, the reply
            // emptied and the focus back on it, ready for another one.
            EXPECT_EQ(s.text(101), c.after);
            EXPECT_EQ(s.text(102), "");
            EXPECT_FALSE(s.enabled(4001)) << "a further save needs a further change";
            EXPECT_EQ(s.focusedId(), 102);
            s.press(4002);
        });
        drv.on("CONSULNOTICIAS", [&](Screen& s) {
            auto b = s.browse(100);
            EXPECT_EQ(b.cell(0, 4), cellBefore);
            // The double click returns after the notice dialog has closed, so the cells read next
            // already show what the save wrote into the row.
            b.doubleClick(0);
            cellAfter = b.cell(0, 4);
            EXPECT_EQ(b.cell(0, 2), c.after);
            s.close();
        });
        services::CARGANOVEDADES();
        // The last value goes from 1 to 0: a reply marks the notice as unread for the school.
        EXPECT_EQ(stored(id), (QStringList{c.after, c.readAfter, "0"}));
        EXPECT_EQ(cellAfter, cellExpected);
        EXPECT_EQ(successes(drv), QStringList{"Información"});
        ASSERT_GE(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages()[0].kind, MsgKind::YesNo);
        EXPECT_EQ(drv.messages()[0].title, "Atención");
        EXPECT_EQ(drv.messages()[0].text, "Realmente desea enviar la respuesta al Establecimiento");
        EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
    }
}

// From the login's list (mode 2): a line the school added while the dialog was open is kept,
// and no read cell is written into the login's rows.
TEST_F(Notices, ReplyKeepsWhatTheSchoolAddedMeanwhile) {
    const long long id = notice("0150", "1000", "Escuela: primer aviso.");
    std::vector<NoticeRow> rows(1);
    // Built by hand with both read cells unset, which is how this test represents a row of the
    // login's list.
    rows[0] = {QStringLiteral("ESCUELA NORMAL"),
               QStringLiteral("'Inicial'"),
               QStringLiteral("Escuela: primer aviso."),
               id,
               std::nullopt,
               std::nullopt};
    Driver drv;
    drv.on("EDITANOTICIA", [&](Screen& s) {
        EXPECT_EQ(s.text(101), "Escuela: primer aviso.");
        // The change is made after the dialog has read its text, so the save must append to what
        // is stored now, not to what the screen shows. The doubled backslashes leave \r\n for the
        // server to turn into a line break.
        t.exec(QStringLiteral("UPDATE personal_aviso SET observa = CONCAT(observa, "
                              "'\\r\\nEscuela: segundo aviso.') WHERE sql_rowid = %1")
                   .arg(id));
        s.type(102, "Entendido");
        drv.answerYes();
        s.press(4001);
        s.press(4002);
    });
    // The third argument counts rows from 1, so 1 means rows[0].
    services::EDITANOTICIA(2, rows, 1, false);
    const QString expected =
        "Escuela: primer aviso.\r\nEscuela: segundo aviso.\r\n\r\n" + kStamp + "\r\nEntendido";
    EXPECT_EQ(stored(id), (QStringList{expected, "0", "0"}));
    // The row in memory takes the merged text too, including the school's second line, which this
    // dialog had not shown when it opened.
    EXPECT_EQ(rows[0].conversation, expected);
    EXPECT_FALSE(rows[0].teacherRead.has_value());
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join("\n").toStdString();
}

// Three spaces count as no reply: no stamp is added and the text stays the same, yet the teacher's
// mark goes from 0 to 1, the school's from 1 to 0, and success is still shown.
TEST_F(Notices, BlankReplyWritesOnlyTheReadFlags) {
    const long long id = notice("0150", "0100", "Aviso.", 0, 1);
    std::vector<NoticeRow> rows{{"ESCUELA NORMAL", "'Primario'", "Aviso.", id, "NO", "SI"}};
    Driver drv;
    drv.on("EDITANOTICIA", [&](Screen& s) {
        s.type(102, "   ");
        s.check(103, true);
        drv.answerYes();
        s.press(4001);
        EXPECT_EQ(s.text(101), "Aviso.");
        s.press(4002);
    });
    services::EDITANOTICIA(1, rows, 1, false);
    EXPECT_EQ(stored(id), (QStringList{"Aviso.", "1", "0"}));
    EXPECT_EQ(rows[0].teacherRead, "SI");
    EXPECT_EQ(successes(drv), QStringList{"Información"});
}

// Answering no must leave the stored row and the row in memory unchanged, and keep the dialog open
// with the reply, the save button and the focus as they were, so the teacher can go on.
TEST_F(Notices, DecliningTheQuestionWritesNothing) {
    const long long id = notice("0150", "0100", "Aviso.", 0, 1);
    std::vector<NoticeRow> rows{{"ESCUELA NORMAL", "'Primario'", "Aviso.", id, "NO", "SI"}};
    Driver drv;
    drv.on("EDITANOTICIA", [&](Screen& s) {
        s.type(102, "Respuesta");
        drv.answerNo();
        s.press(4001);
        EXPECT_TRUE(s.enabled(4001));
        EXPECT_EQ(s.text(102), "Respuesta");
        EXPECT_EQ(s.focusedId(), 102);
        s.press(4002);
    });
    services::EDITANOTICIA(1, rows, 1, false);
    EXPECT_EQ(stored(id), (QStringList{"Aviso.", "0", "1"}));
    EXPECT_EQ(rows[0].teacherRead, "NO");
    EXPECT_TRUE(successes(drv).isEmpty());
}

// A notice the school deletes while its dialog is open: the save says it no longer exists
// (never that the message was sent), closes the dialog and the list loses the notice; the
// other notice is left as it was.
TEST_F(Notices, ANoticeDeletedWhileOpenIsReportedAndLeavesTheList) {
    struct Case {
        services::NoticeMode mode;
        QString reply;  // blank: the read mark alone
    };
    // Covers a reply and a bare read mark, since the two are saved differently, and both kinds of
    // list.
    const Case cases[] = {{services::NoticeMode::List, "Respuesta"},
                          {services::NoticeMode::List, ""},
                          {services::NoticeMode::Unread, "Respuesta"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SCOPED_TRACE(c.reply.toStdString());
        t.exec("DELETE FROM personal_aviso");
        const long long kept = notice("0150", "0100", "Queda.");
        const long long gone = notice("0150", "0010", "Borrado.");
        // Read while both notices still exist, so the row later deleted is in memory when its
        // dialog opens. Both are unread by the teacher, so either set contains them.
        std::vector<NoticeRow> rows = services::teacherNotices(*db::server(), kTeacher,
                                                               c.mode == services::NoticeMode::List
                                                                   ? services::NoticeSet::All
                                                                   : services::NoticeSet::Unread)
                                          .value();
        // This test uses the fixture's driver for all its cases; without clearing, the messages of
        // one case would be counted in the next.
        drv.clear();
        QStringList after;
        drv.on("CONSULNOTICIAS", [&](Screen& s) {
            auto b = s.browse(100);
            // The row is found by its text because its position is not fixed; enter() then opens
            // the selected row.
            for (int r = 0; r < b.rows(); ++r)
                if (b.cell(r, 2) == "Borrado.") b.select(r);
            b.enter();
            // Runs once the notice dialog has closed, so it collects the rows that the list has
            // left.
            for (int r = 0; r < b.rows(); ++r) after << b.cell(r, 2);
            s.press(101);
        });
        drv.on("EDITANOTICIA", [&](Screen& s) {
            t.exec(QStringLiteral("DELETE FROM personal_aviso WHERE sql_rowid = %1").arg(gone));
            s.type(102, c.reply);
            // With a blank reply this tick is the one thing to save, so it must be set for the
            // save to have work to do.
            s.check(103, true);
            drv.answerYes();
            s.press(4001);  // closes the dialog
        });
        services::showNoticeList(rows, c.mode);
        EXPECT_EQ(after, QStringList{"Queda."});
        // The question and the alert, and nothing else. The check stops the test here because
        // messages()[1] is read next.
        ASSERT_EQ(drv.messages().size(), 2) << trace();
        EXPECT_EQ(drv.messages()[1].kind, MsgKind::Alert);
        EXPECT_EQ(drv.messages()[1].title, "Atención");
        EXPECT_EQ(drv.messages()[1].text,
                  "El aviso ya no existe: el Establecimiento lo ha eliminado.");
        EXPECT_TRUE(successes(drv).isEmpty());
        EXPECT_EQ(stored(kept), (QStringList{"Queda.", "0", "1"}));
        EXPECT_EQ(t.scalar("SELECT COUNT(*) FROM personal_aviso"), "1");
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }
}

// Whichever statement of a save the server refuses: the error is shown, nothing is written, no
// success is shown and the dialog keeps the reply for another try.
TEST_F(Notices, RefusedStatementLeavesTheNoticeAndTheDialog) {
    const long long id = notice("0150", "0100", "Aviso.", 0, 1);
    // Count the statements of one save on another notice first (its columns are then known).
    const long long probe = notice("0150", "0100", "Otro.", 0, 1);
    // Counting on a separate notice keeps the one under test untouched, so its stored text and
    // marks can be compared in each round.
    std::vector<NoticeRow> rows{{"E", "'Primario'", "Otro.", probe, "NO", "SI"}};
    int statements = 0;
    {
        Driver drv;
        drv.on("EDITANOTICIA", [&](Screen& s) {
            s.type(102, "x");
            drv.answerYes();
            s.press(4001);  // the first save also reads the table's columns
            s.type(102, "y");
            drv.answerYes();
            // Read after the first save, so the statements that load the columns are left out of
            // the difference.
            const quint64 before = db::server()->roundTrips();
            s.press(4001);
            statements = int(db::server()->roundTrips() - before);
            s.press(4002);
        });
        services::EDITANOTICIA(1, rows, 1, true);
    }
    // Guards the loop below: with a count of zero it would not run at all and the test would pass
    // without trying anything.
    ASSERT_GE(statements, 4);
    // Refuses the first statement in one round, the second in the next, and so on to the last.
    // Since nothing may be written in any round, a late refusal must also undo the statements
    // before it.
    for (int n = 1; n <= statements; ++n) {
        SCOPED_TRACE(n);
        rows = {{"ESCUELA NORMAL", "'Primario'", "Aviso.", id, "NO", "SI"}};
        Driver drv;
        drv.on("EDITANOTICIA", [&](Screen& s) {
            s.type(102, "Respuesta");
            s.check(103, true);
            drv.answerYes();
            // Armed just before the press, so that n counts from the save's own first statement
            // and not from those that opened the dialog.
            db::server()->failStatement(n);
            s.press(4001);
            EXPECT_TRUE(s.isOpen());
            EXPECT_EQ(s.text(101), "Aviso.");
            EXPECT_EQ(s.text(102), "Respuesta");
            EXPECT_TRUE(s.enabled(4001));
            s.press(4002);
        });
        services::EDITANOTICIA(1, rows, 1, false);
        EXPECT_EQ(stored(id), (QStringList{"Aviso.", "0", "1"}));
        EXPECT_EQ(rows[0].conversation, "Aviso.");
        EXPECT_EQ(rows[0].teacherRead, "NO");
        EXPECT_TRUE(successes(drv).isEmpty());
        // Further messages may appear beside the error, so it is enough that one of them is an
        // error box.
        bool error = false;
        for (const auto& m : drv.messages()) error |= m.kind == MsgKind::Stop;
        EXPECT_TRUE(error) << drv.events().join("\n").toStdString();
    }
}

// A blank reply writes one statement; refused, it leaves the notice, the row and the dialog.
TEST_F(Notices, RefusedReadMarkIsNotReportedAsSent) {
    const long long probe = notice("0150", "0100", "Otro.", 0, 1);
    const long long id = notice("0150", "0100", "Aviso.", 0, 1);
    std::vector<NoticeRow> rows{{"E", "'Primario'", "Otro.", probe, "NO", "SI"},
                                {"ESCUELA NORMAL", "'Primario'", "Aviso.", id, "NO", "SI"}};
    {
        Driver drv;  // a first save on another notice reads the table's columns
        drv.on("EDITANOTICIA", [&](Screen& s) {
            s.check(103, true);
            drv.answerYes();
            s.press(4001);
            s.press(4002);
        });
        services::EDITANOTICIA(1, rows, 1, false);
        // Stops the test if the first save did not succeed, because the columns might then still
        // be unread and statement 1 below would not be the write.
        ASSERT_EQ(successes(drv), QStringList{"Información"});
    }
    Driver drv;
    drv.on("EDITANOTICIA", [&](Screen& s) {
        s.check(103, true);
        drv.answerYes();
        // With the columns already known, the next statement is the update of the read marks
        // itself.
        db::server()->failStatement(1);
        s.press(4001);
        EXPECT_TRUE(s.isOpen());
        EXPECT_TRUE(s.enabled(4001));
        s.press(4002);
    });
    // Row 2, counted from 1, is rows[1]; the notice saved before was rows[0].
    services::EDITANOTICIA(1, rows, 2, false);
    EXPECT_EQ(stored(id), (QStringList{"Aviso.", "0", "1"}));
    EXPECT_EQ(rows[1].teacherRead, "NO");
    EXPECT_TRUE(successes(drv).isEmpty());
    bool error = false;
    for (const auto& m : drv.messages()) error |= m.kind == MsgKind::Stop;
    EXPECT_TRUE(error) << drv.events().join("\n").toStdString();
}

// A connection lost under the notices' read is reported once: no "no posts" notice follows,
// which would send the teacher to the school over a network fault.
TEST_F(Notices, ALostReadOfTheListIsNotNoPosts) {
    // Tries both forms of the fault: the reply to the read is lost, or the read fails with client
    // error 2013, a connection lost during a query.
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost);
        // A new driver in each pass starts with no messages, so the count of one below belongs to
        // this pass alone.
        Driver drv;
        bool listed = false;
        drv.on("CONSULNOTICIAS", [&](Screen& s) {
            listed = true;
            s.press(101);
        });
        if (lost)
            db::server()->loseReplyOf(1);
        else
            db::server()->failStatement(1, 2013, QStringLiteral("Lost connection to server"));
        services::CARGANOVEDADES();
        EXPECT_FALSE(listed);
        ASSERT_EQ(drv.messages().size(), 1) << drv.events().join("\n").toStdString();
        EXPECT_EQ(drv.messages()[0].kind, MsgKind::Stop);
    }
}

// The notices list and a notice opened from it, each read refused in turn: one error box, and
// no reply written from a list or a notice that was not read.
TEST_F(Notices, EachRefusedReadOfTheListShowsOneErrorAndWritesNothing) {
    notice("0150", "0100", "Aviso.");
    notice("0150", "0010", "Otro.", 1);
    bool write = false;
    // The handlers need the sweeper but are registered before it is built, so they reach it
    // through this pointer, which is set before run() starts.
    testsupport::ReadSweeper* sweeper = nullptr;
    drv.on("CONSULNOTICIAS", [&](Screen& s) {
        auto b = s.browse(100);
        // A refused read may leave the list empty or closed, so both the rows and the dialog are
        // checked before they are used.
        if (b.rows() > 0) b.enter();
        if (s.isOpen()) s.press(101);
    });
    drv.on("EDITANOTICIA", [&](Screen& s) {
        if (write) {
            // The sweeper is told before the reply is typed and saved, so it can tell the writing
            // part of the run from the reads before it.
            sweeper->writing();
            s.type(102, "Gracias");
            drv.answerYes();
            s.press(4001);
        }
        if (s.isOpen()) s.press(4002);
    });
    // The sweeper runs this whole path repeatedly; w says whether the notice dialog should also
    // send a reply in that run.
    testsupport::ReadSweeper sweep(t, *db::server(), drv, {"personal_aviso"}, [&](bool w) {
        write = w;
        services::CARGANOVEDADES();
    });
    sweeper = &sweep;
    const testsupport::ReadSweep r = sweep.run();
    // Without this check, a sweep that met no reads would have no faults and pass.
    EXPECT_GT(r.points, 0);
    EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
    r.print(QStringLiteral("notices list"));
}

}  // namespace
