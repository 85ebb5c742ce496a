// The start-up sequence, the main window and the exit path.

#include "shell/shell.h"

#include "app/app.h"
#include "app/app_fixture.h"
#include "db/messages.h"
#include "db/settings.h"
#include "platform/gui/main_window.h"
#include "platform/gui/pictures.h"
#include "platform/mail/smtp_settings.h"
#include "platform/os/paths.h"
#include "platform/os/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <optional>

namespace {

// Gives each test a seeded database and a shell::Startup to adjust before it calls shell::MAIN.
// Two hooks steer a run: login takes the place of the login dialog, and afterLogin acts while the
// main window is up. The hooks run inside MAIN, so tests collect what they see in local variables
// and check them once it has returned; a hook that is expected to see the window also closes it,
// which lets MAIN return. The inherited drv answers the dialogs and records them in order.
class Shell : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // An empty notice and 'N' for blocked let the start-up pass without a dialog of its own. A
        // test that needs a notice updates this same row.
        db.exec(QStringLiteral(
            "INSERT INTO permiso (version_pradelix, habilitado_pradelix, mensaje_pradelix, "
            "bloqueado_pradelix) VALUES ('', 'S', '', 'N')"));
        // The body is REPEAT('x', size), so its length equals tamano exactly. QString::arg fills
        // both places marked %2 with the one size, for example 49500 for ZORVEX.JPG.
        for (const auto& [name, size] :
             {std::pair{"ZORVEX.JPG", 49500}, {"Cumple.GIF", 34500}, {"Zorvex_2023.JPG", 75000}})
            db.exec(QStringLiteral("INSERT INTO archivos (nombre, archivo, tamano, fecha, hora) "
                                   "VALUES ('%1', REPEAT('x', %2), "
                                   "%2, '2026-03-01', '08:00:00')")
                        .arg(QLatin1String(name))
                        .arg(size));
        // Off by default, so a test does not depend on whether another copy is running. The tests
        // about a second copy turn it on themselves.
        startup.singleInstance = false;
        startup.programDate = QDate(2025, 1, 5);
    }

    // Picks the first visible QMainWindow, or nullptr when none is shown. Hidden top-level windows
    // and other kinds of widget are passed over, so callers check the result before using it.
    static QMainWindow* mainWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
        return nullptr;
    }

    shell::Startup startup;
};

TEST_F(Shell, AFailingInternetCheckIsTheOnlyThingShown) {
    // The .invalid ending is reserved and never resolves, so the check fails with or without a
    // network.
    writeSettings({}, QStringLiteral("no-such-host.invalid"));
    bool loginRan = false;
    // The assignment also yields true: had the hook run, the login would have succeeded and the
    // flag would show it.
    startup.login = [&] { return loginRan = true; };
    EXPECT_EQ(shell::MAIN(startup), 1);
    EXPECT_FALSE(loginRan);
    // The failure comes before a login and leaves no database connection behind.
    EXPECT_EQ(db::server(), nullptr);
    EXPECT_EQ(drv.events(), QStringList({QStringLiteral(
                                "Alert|Atención|Error de Conexión!\r\n"
                                "No funciona correctamente el acceso a Internet... Verifique!")}));
}

// The failures are armed before MAIN is called because they apply to the next connection that is
// opened. Both numbers are needed to reach the final message: the combined statement fails first,
// then the single setting, and each failure adds one box.
TEST_F(Shell, ARefusedSessionSettingEndsTheStartUp) {
    // The settings together, then SET lc_time_names on its own.
    sql::Connection::failStatementsOfNextConnection({1, 6});
    bool loginRan = false;
    startup.login = [&] { return loginRan = true; };
    EXPECT_EQ(shell::MAIN(startup), 1);
    EXPECT_FALSE(loginRan);
    // The error routine's own message, then the setting's.
    ASSERT_EQ(drv.messages().size(), 2);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Error: 1205"));
    EXPECT_EQ(drv.messages()[1].title, QStringLiteral("Error"));
    EXPECT_EQ(drv.messages()[1].text,
              QStringLiteral("Error al intentar establecer SET lc_time_names = 'es_ES'"));
    // A connection whose session could not be set up is not kept for later use.
    EXPECT_EQ(db::server(), nullptr);
}

TEST_F(Shell, TheMainWindowAfterLogin) {
    startup.login = [] { return true; };
    // The window's texts are copied out here because they are checked after MAIN has returned,
    // when the window has been closed.
    QString title, status;
    QStringList captions;
    startup.afterLogin = [&] {
        QMainWindow* w = mainWindow();
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        EXPECT_TRUE(app::OMAIN().mLOGUEADO);
        auto* bar = w->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        // Separators are actions too, so they are skipped in the captions. The positions 1 and 2
        // used below count the raw actions, separators included.
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) captions << a->text();
        EXPECT_EQ(bar->actions().at(2)->toolTip(),
                  bar->actions().at(1)->toolTip());  // button 3 as button 2
        // Esc asks, and No leaves the window open; the exit button closes it without a question.
        drv.answerNo();
        // An event on the stack is right for sendEvent, which does not take ownership; postEvent
        // would need one from the heap.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
        EXPECT_TRUE(w->isVisible());
        // The last action is the exit button, as the last caption confirms. The single YesNo among
        // the recorded events belongs to Esc, which proves that this button asked nothing.
        bar->actions().last()->trigger();
    };
    EXPECT_EQ(shell::MAIN(startup), 0);
    EXPECT_EQ(title, QStringLiteral("Pradelix... (v.25.01.05.1)"));
    EXPECT_EQ(captions.size(), 12);
    EXPECT_EQ(captions.first(), QStringLiteral("A/M de Alumnos"));
    EXPECT_EQ(captions.last(), QStringLiteral("Salir del Sistema"));
    // Every toolbar button, menu item and the window itself have their pictures: no badge.
    EXPECT_EQ(gui::missingPictures(), QStringList());
    // The three support files were fetched (the data folder was empty), each in its wait box.
    const QString fetch = QStringLiteral("wait||Aguarde... Descargando archivo del Sistema!");
    // The whole list is compared, so an extra dialog or another order fails as well. The three
    // fetches match the three rows that SetUp put into archivos.
    EXPECT_EQ(drv.events(),
              QStringList({fetch, fetch, fetch,
                           QStringLiteral("YesNo|Atención|Está seguro de salir del Sistema?")}));
    EXPECT_EQ(db::server(), nullptr);  // the exit path ended the connection
}

// The status bar's contact item: shown with the address of the settings, left out without one.
TEST_F(Shell, TheContactItemOnlyWithAnAddress) {
    startup.login = [] { return true; };
    // The same settings file is rewritten for each pass, first with an address and then with
    // nothing after the equals sign.
    for (const QString& address : {QStringLiteral("contacto@example.org"), QString()}) {
        QFile ini(home.filePath(QStringLiteral("pradelix.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        // The pattern stops at the line break, so only the value is replaced and the lines after
        // it stay as they were.
        const QString text = QString::fromUtf8(ini.readAll())
                                 .replace(QRegularExpression(QStringLiteral("address=[^\n]*")),
                                          QStringLiteral("address=") + address);
        // Closed before it is opened again for writing; Truncate then drops the old text, so a
        // shorter address leaves no remains of a longer one.
        ini.close();
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.close();
        QStringList links;
        // Set again in each pass because it captures links by reference, and links lives for one
        // pass only.
        startup.afterLogin = [&] {
            QMainWindow* w = mainWindow();
            ASSERT_NE(w, nullptr);
            // The label is recognised by its tooltip and not by its text. An item left in place
            // with an empty address would add an empty string to links and fail the comparison
            // with an empty list.
            for (QLabel* l : w->statusBar()->findChildren<QLabel*>())
                if (l->toolTip() == QStringLiteral("Envía Correo Electrónico a Zorvex"))
                    links << l->text();
            app::OMAIN().closeMainWindow();
        };
        EXPECT_EQ(shell::MAIN(startup), 0);
        EXPECT_EQ(links, address.isEmpty() ? QStringList() : QStringList{address});
    }
}

// The wait cursor of the start-up stays up until the login has ended; the main window then
// shows the normal one.
TEST_F(Shell, TheWaitCursorLastsUntilAfterTheLogin) {
    // An optional keeps "no override cursor" apart from every real shape. It stays empty when
    // overrideCursor() returns nullptr.
    std::optional<Qt::CursorShape> duringLogin, afterLogin;
    startup.login = [&] {
        if (const QCursor* c = QApplication::overrideCursor()) duringLogin = c->shape();
        return true;
    };
    startup.afterLogin = [&] {
        if (const QCursor* c = QApplication::overrideCursor()) afterLogin = c->shape();
        app::OMAIN().closeMainWindow();
    };
    EXPECT_EQ(shell::MAIN(startup), 0);
    // This also fails if the login hook did not run, since the optional would then still be empty.
    EXPECT_EQ(duringLogin, Qt::WaitCursor);
    EXPECT_EQ(afterLogin, std::nullopt);
    // No override is left on the application's cursor stack after the exit, so one run cannot
    // change the cursor of the next.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The toolbar's first button opens the student records of the preceptor who logged in.
TEST_F(Shell, TheStudentRecordsButtonOpensThePreceptorsLists) {
    // One course row for this preceptor in one school, with the school year set to 2026: the list
    // opened below must hold exactly one row.
    db.exec(QStringLiteral(
        "INSERT INTO parametros (codigo, colegio, c_lectivo) VALUES ('0150', 'ESCUELA', 2026);\n"
        "INSERT INTO c_prece (codigo, colegio, curso) VALUES ('20111222', '0150', ' 1A M0001P')"));
    // The hook replaces the real login, so it has to set the document number of the logged-in
    // person itself; it matches the codigo of the c_prece row.
    startup.login = [] {
        app::OMAIN().mDOCU = QStringLiteral("20111222");
        return true;
    };
    // Starting at -1 tells a screen that never opened from one that opened with an empty list.
    int courses = -1;
    // Registered before MAIN runs, because the screen opens from inside the trigger() call below.
    // The rows are counted before the button is pressed, while the screen is still open.
    drv.on(QStringLiteral("AM_ALUMNOS"), [&](gui::Screen& s) {
        courses = s.browse(101).rows();
        s.press(105);
    });
    startup.afterLogin = [&] {
        QMainWindow* w = mainWindow();
        ASSERT_NE(w, nullptr);
        auto* bar = w->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        bar->actions().first()->trigger();
        app::OMAIN().closeMainWindow();
    };
    EXPECT_EQ(shell::MAIN(startup), 0);
    EXPECT_EQ(courses, 1);
    EXPECT_TRUE(drv.dialogs().contains(QStringLiteral("AM_ALUMNOS")));
}

TEST_F(Shell, TheExitPathClosesOnlyARecordThatWasWritten) {
    // An open session record: it has a start date and time and usando 'S', while the end columns
    // are not given and so stay null.
    db.exec(QStringLiteral(
        "INSERT INTO semaforo_pradelix (codigo, uso_dia_d, uso_hora_d, usando, version) "
        "VALUES ('20111222', '17-12-2026', '08:00:00', 'S', '25.01.05.1')"));
    // The table holds just the row inserted above, so the highest id is that row's.
    const QString id = db.scalar(QStringLiteral("SELECT MAX(sql_rowid) FROM semaforo_pradelix"));
    // The order matters. The pass without a record must leave the row open, and the second pass
    // then closes that same row.
    for (bool written : {false, true}) {
        startup.login = [&] {
            // The clock is fixed from inside the login hook because db::server() is the connection
            // that MAIN opens for this run; it does not exist before the call.
            db::server()->addSessionStatement(testsupport::TestDatabase::clockStatement(
                QDateTime(QDate(2026, 12, 17), QTime(13, 45, 10))));
            // The row's id in this field is what marks a record as written. In the first pass it
            // is left alone, and the exit path then has no record to close.
            if (written) app::OMAIN().mPUNTEROSEMAFORO = id.toLongLong();
            return true;
        };
        startup.afterLogin = [] { app::OMAIN().closeMainWindow(); };
        EXPECT_EQ(shell::MAIN(startup), 0);
        // Read through the fixture's own connection, since the program's has ended by now.
        // value(0) gives an empty list instead of failing when no row comes back.
        const QStringList row = db.rows(QStringLiteral("SELECT uso_dia_h, uso_hora_h, usando FROM "
                                                       "semaforo_pradelix WHERE sql_rowid = ") +
                                        id)
                                    .value(0);
        // Without an id the record still reads as in use. With one, the end date and time come
        // from the fixed clock, 17-12-2026 and 13:45:10, and usando becomes null.
        if (!written) {
            EXPECT_TRUE(row.value(0).isNull());
            EXPECT_EQ(row.value(2), QStringLiteral("S"));
        } else {
            EXPECT_EQ(row.value(0), QStringLiteral("17-12-2026"));
            EXPECT_EQ(row.value(1), QStringLiteral("13:45:10"));
            EXPECT_TRUE(row.value(2).isNull());
        }
    }
}

TEST_F(Shell, AFailedLoginClosesTheWindowWithoutARecord) {
    startup.login = [] { return false; };
    bool after = false;
    startup.afterLogin = [&] { after = true; };
    // A login that does not succeed is an ordinary end, so the result is 0 and not the 1 of a
    // failed start-up.
    EXPECT_EQ(shell::MAIN(startup), 0);
    EXPECT_FALSE(after);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM semaforo_pradelix")),
              QStringLiteral("0"));
}

TEST_F(Shell, ASecondCopyRaisesTheFirstAndTouchesNothing) {
    // The first copy lives in this same process and only listens; the start-up under test plays
    // the second copy.
    os::SingleInstance first;
    int raised = 0;
    first.onRaise([&] { ++raised; });
    // Asserted, because without a listener there would be no running copy to find and the checks
    // below would mean nothing.
    ASSERT_TRUE(first.listen());
    writeSettings({}, QStringLiteral("no-such-host.invalid"));  // would show a message if reached
    startup.singleInstance = true;
    EXPECT_EQ(shell::MAIN(startup), 0);
    // The request to raise reaches this process through its event loop, which MAIN no longer runs,
    // so events are pumped here. The loop ends at the first raise, or after 100 rounds of up to 20
    // ms each, so a lost request fails the test and does not hang it.
    for (int i = 0; i < 100 && raised == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(drv.events().isEmpty());
}

TEST_F(Shell, ACopyStartedDuringTheStartUpDoesNotRunASecondOne) {
    // The first copy is the running one as soon as it has checked for another: a second start
    // while its general notice is still shown ends at once.
    db.exec(
        QStringLiteral("UPDATE permiso SET mensaje_pradelix = 'Aviso', bloqueado_pradelix = 'S'"));
    startup.singleInstance = true;
    bool secondRaised = false;
    // The handler runs while MAIN is waiting in the notice, which is the moment to try a second
    // copy. No login hook is set: the notice is the one dialog answered here.
    drv.once(QStringLiteral("MENSAJE"), [&](gui::Screen& s) {
        os::SingleInstance second;
        // Kept in a variable and checked after MAIN, which shows both that the handler ran and
        // that the running copy was reached.
        secondRaised = second.raiseRunningCopy();
        s.press(102);
    });
    EXPECT_EQ(shell::MAIN(startup), 0);
    EXPECT_TRUE(secondRaised);
}

// The round trips of a start, a login and an exit: the start-up reaches the login dialog after
// two statements past the connection (three when support files are missing), the login of a
// teacher with notices and boards takes at most four, and the session record keeps the
// server's date and time.
TEST_F(Shell, StartUpAndLoginKeepToTheirStatementBudgets) {
    // A teacher with two unread notices and one exam board, so that both dialogs appear after the
    // login. The board lies three days after CURDATE(), which keeps it in the future whenever the
    // test runs.
    db.exec(QStringLiteral(
        "INSERT INTO parametros (codigo, colegio) VALUES ('0150', 'ESCUELA NORMAL');\n"
        "INSERT INTO personal (codigo, nombre, password, pregunta, respuesta, mensaje, bloqueado) "
        "VALUES ('20111222', 'GÓMEZ, LAURA', 'pizarra', 2, 'tiza', '', 'N');\n"
        "INSERT INTO personal_aviso (codigo, colegio, ini, pri, med, ter, observa, leyo_profe) "
        "VALUES ('20111222', '0150', 0, 1, 0, 0, 'Reunión', 0), "
        "('20111222', '0150', 0, 0, 1, 0, 'Acto', 0);\n"
        "INSERT INTO horario_examen (colegio, c_lectivo, turnoex, fecha, hora, curso, materia, "
        "doc_1, informado) VALUES ('0150', 2026, 1, CURDATE() + INTERVAL 3 DAY, '08:00', ' 1', "
        "'001', '20111222', '1')"));
    struct Run {
        bool filesMissing;
        quint64 beforeLogin;
    };
    // The run with missing files has to come first: it fetches them into the data folder, and the
    // second run then finds them there and needs one statement less.
    for (const Run& run : {Run{true, 3}, Run{false, 2}}) {
        SCOPED_TRACE(run.filesMissing);
        // Removes the record of the previous run, so the single row read at the end belongs to
        // this one.
        db.exec(QStringLiteral("DELETE FROM semaforo_pradelix"));
        drv.clear();
        startup.login = nullptr;  // the program's own login dialog
        quint64 atDialog = 0, afterLogin = 0;
        QStringList notices;
        drv.on(QStringLiteral("ACCESO"), [&](gui::Screen& s) {
            // Taken before anything is typed, so the statements of the login itself do not count
            // towards the start-up.
            atDialog = db::server()->roundTrips();
            s.type(10, QStringLiteral("20111222"));
            // Leaves the field only if typing has not already moved the focus on.
            if (s.focused(10)) s.leave(10);
            s.type(20, QStringLiteral("pizarra"));
            s.press(30);
        });
        drv.on(QStringLiteral("CONSULNOTICIAS"), [&](gui::Screen& s) {
            for (int r = 0; r < s.browse(100).rows(); ++r) notices << s.browse(100).cell(r, 2);
            s.press(101);
        });
        drv.answerNo();  // the exam-board offer
        startup.afterLogin = [&] {
            afterLogin = db::server()->roundTrips();
            app::OMAIN().closeMainWindow();
        };
        EXPECT_EQ(shell::MAIN(startup), 0);
        EXPECT_EQ(atDialog, run.beforeLogin) << trace();
        // The difference covers the login alone. With 3 round trips at the dialog, for example,
        // the count may reach 7 by the time the main window is up.
        EXPECT_LE(afterLogin - atDialog, 4u) << trace();
        EXPECT_EQ(notices, QStringList({"Reunión", "Acto"}));
        // Looked up with contains because the first run also records the wait boxes of the fetched
        // files.
        EXPECT_TRUE(drv.events().contains(QStringLiteral(
            "YesNo|Estimado Docente:|Está incluído en una o varias Actas de Examen de los Turnos "
            "siguientes, desea consultar las mismas?")))
            << trace();
        // Opened and closed with the server's date and time, as texts.
        const QStringList record =
            db.rows(QStringLiteral("SELECT uso_dia_d = DATE_FORMAT(CURDATE(), '%d-%m-%Y'), "
                                   "uso_hora_d REGEXP '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$', "
                                   "uso_dia_h = DATE_FORMAT(CURDATE(), '%d-%m-%Y'), "
                                   "uso_hora_h REGEXP '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$', "
                                   "usando IS NULL "
                                   "FROM semaforo_pradelix"))
                .value(0);
        // The server compares the dates with its own CURDATE(), so this machine's clock plays no
        // part. Each true comparison comes back as the text 1.
        EXPECT_EQ(record, QStringList({"1", "1", "1", "1", "1"}));
    }
}

// A start-up that ends early names the settings file and the cause in one line, whatever the
// box says. A folder at the settings path is refused as it is: its mode stays.
TEST_F(Shell, AStartUpProblemNamesTheFileAndTheCause) {
    const QString path = home.filePath(QStringLiteral("pradelix.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The good text is kept so that a case can start from it and not from what the case before
    // left behind.
    const QString written = QString::fromUtf8(f.readAll());
    f.close();
    // Writes the whole file anew, readable and writable by its owner only, so that the content is
    // what differs between the cases that use it.
    auto rewrite = [&](const QString& text) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(text.toUtf8());
        f.close();
    };
    // Corresponds to mode 0755, which differs from the owner-only mode given to the file. A
    // start-up that changed the folder's mode would therefore be noticed.
    const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The cases run in this order and build on each other: the folder made by one is removed by
    // the next, and the last writes a file again. cause is the start of the text after the path; a
    // null box or detail means that it is not checked.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* cause;
        const char* box;
        const char* detail = nullptr;  // also in the line
    } cases[] = {
        {"a double quote that does not close on its line",
         [&] {
             QString text = written;
             text.replace(QStringLiteral("[database]\n"),
                          QStringLiteral("[database]\npassword=\"Tiza2026\n"));
             rewrite(text);
         },
         "line 2: the value of [database] password opens a double quote that does not close",
         "Alert|Atención|El archivo de configuración %1 tiene en la línea 2 un valor entre "
         "comillas que no se cierra ([database] password)."},
        {"a CA file that is not there",
         [&] {
             QString text = written;
             text.replace(QStringLiteral("tls=off"),
                          QStringLiteral("tls=required\ntls_ca=/no/such/folder/school-ca.pem"));
             rewrite(text);
         },
         "no encrypted connection to ", nullptr,
         "the CA certificate file /no/such/folder/school-ca.pem named by tls_ca cannot be read"},
        {"a support file the database does not hold",
         [&] {
             // The good settings come back first, because the previous case left a file that
             // cannot connect. Both the table row and the local copy must go: with the local copy
             // in place nothing would need fetching.
             rewrite(written);
             db.exec(QStringLiteral("DELETE FROM archivos WHERE nombre = 'ZORVEX.JPG'"));
             QFile::remove(QDir(os::dataDir()).filePath(QStringLiteral("ZORVEX.JPG")));
         },
         "the support file ZORVEX.JPG is not in the table archivos",
         "Alert|Atención|No pudo descargarse el Archivo 'ZORVEX.JPG', el Sistema se detendrá...",
         "scripts/load-support-files"},
        {"a folder at the path",
         [&] {
             // The file has to be removed before a folder can take its name. The mode is set
             // afterwards because mkdir applies the process's umask.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
             ASSERT_TRUE(QFile::setPermissions(path, folderMode));
         },
         "not a file", "Alert|Atención|El archivo de configuración %1 no es un archivo."},
        {"no file", [&] { ASSERT_TRUE(QDir().rmdir(path)); }, "missing", nullptr},
        {"a database name the server does not have",
         [&] {
             QString text = written;
             text.replace(QStringLiteral("name=") + db.name(),
                          QStringLiteral("name=no_such_school"));
             rewrite(text);
         },
         "no connection to database no_such_school on ", nullptr,
         "Unknown database 'no_such_school' (error 1049)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        drv.clear();
        QStringList lines;
        // Set in each round because it captures lines, which is new for every case.
        startup.problemLine = [&](const QString& line) { lines << line; };
        bool loginRan = false;
        startup.login = [&] { return loginRan = true; };
        EXPECT_EQ(shell::MAIN(startup), 1);
        EXPECT_FALSE(loginRan);
        EXPECT_EQ(db::server(), nullptr);
        // Asserted before lines[0] is read. It also proves that the cause is given once and not
        // repeated by a later step.
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        // Both values go into one arg call, so a percent sign in the path would not be taken for a
        // place marker.
        EXPECT_TRUE(lines[0].startsWith(
            QStringLiteral("pradelix: settings file %1: %2").arg(path, QLatin1String(c.cause))))
            << lines[0].toStdString();
        if (c.detail)
            EXPECT_TRUE(lines[0].contains(QLatin1String(c.detail))) << lines[0].toStdString();
        QStringList boxes = drv.events();
        // Wait boxes are dropped because they depend on which support files are still to be
        // fetched, not on the problem under test.
        boxes.removeIf([](const QString& e) { return e.startsWith(u"wait|"); });
        if (c.box) EXPECT_EQ(boxes, QStringList(QString::fromUtf8(c.box).arg(path)));
        // True only for the case with a folder at the path. The mask keeps the owner, group and
        // other bits and leaves out Qt's separate bits for the current user, which a query reports
        // but the mode above does not name.
        if (QFileInfo(path).isDir())
            EXPECT_EQ(QFile::permissions(path) & 0x7077, folderMode & 0x7077) << "mode unchanged";
    }
}

// The example settings file of docs/, copied as it is, sets nothing but the defaults: no
// placeholder of it takes effect before the school fills it in. Each group is read through the
// program's own reader.
TEST(ExampleSettings, AsCopiedHoldsOnlyTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pradelix.ini"));
    ASSERT_TRUE(QFile::copy(
        qEnvironmentVariable("PRADELIX_SOURCE_DIR") + QStringLiteral("/docs/pradelix.example.ini"),
        path));
    // The copy takes over the permissions of the source file, so they are narrowed here; exposed
    // is expected to be false below.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // Points the program's readers at the copy. It is unset at the end, since the temporary folder
    // goes away with this test.
    qputenv("PRADELIX_CONFIG", QFile::encodeName(path));
    EXPECT_FALSE(db::unclosedQuote(path).has_value());
    db::RecordingMessages shown;
    // Starts as true so that the first call has to clear it; a reader that never wrote the flag
    // would fail.
    bool exposed = true;
    // A default-constructed object supplies the expected port and timeouts, so the test follows
    // the defaults and repeats no numbers.
    const db::ConnectionSettings defaults;
    for (const QString group : {QStringLiteral("database"), QStringLiteral("update")}) {
        SCOPED_TRACE(group.toStdString());
        const db::ConnectionSettings d = db::loadConnectionSettings(group, &exposed);
        EXPECT_FALSE(exposed);
        EXPECT_TRUE(d.host.isEmpty());
        EXPECT_EQ(d.port, defaults.port);
        EXPECT_TRUE(d.user.isEmpty()) << "the account's default is the program's own";
        EXPECT_TRUE(d.password.isEmpty());
        EXPECT_TRUE(d.database.isEmpty());
        // Compared with the value itself and not with defaults.tls, so changing the default would
        // also show up here.
        EXPECT_EQ(d.tls, sql::TlsMode::Required);
        EXPECT_TRUE(d.tlsCa.isEmpty());
        EXPECT_EQ(d.connectTimeout, defaults.connectTimeout);
        EXPECT_EQ(d.readTimeout, defaults.readTimeout);
        EXPECT_EQ(d.writeTimeout, defaults.writeTimeout);
    }
    EXPECT_TRUE(shown.shown.isEmpty());
    // Opened directly to prove that some keys are absent altogether. A reader that returns an
    // empty text cannot tell a missing key from an empty one.
    QSettings ini(path, QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("internet/check_host")))
        << "the Internet check resolves the database host";
    const shell::ShellSettings sh = shell::readShellSettings(QString());
    EXPECT_TRUE(sh.internetCheckHost.isEmpty());
    EXPECT_TRUE(sh.contactAddress.isEmpty());
    const mail::SmtpSettings m = mail::readSmtpSettings();
    const mail::SmtpSettings smtpDefaults;
    EXPECT_TRUE(m.host.isEmpty());
    EXPECT_EQ(m.port, smtpDefaults.port);
    EXPECT_TRUE(m.account.isEmpty());
    EXPECT_TRUE(m.password.isEmpty());
    EXPECT_TRUE(m.sender.isEmpty());
    EXPECT_EQ(m.tls, smtpDefaults.tls);
    EXPECT_EQ(m.timeoutSeconds, smtpDefaults.timeoutSeconds);
    EXPECT_FALSE(ini.contains(QStringLiteral("tools/calculator")));
    EXPECT_FALSE(ini.contains(QStringLiteral("update/public_key")));
    qunsetenv("PRADELIX_CONFIG");
}

// The version is year, month and day in two digits each, followed by .1, so 13 May 2024 gives
// 24.05.13.1. In the link, spaces become %20 and cc and bcc are present but empty.
TEST(ShellText, VersionAndContactLink) {
    EXPECT_EQ(shell::versionOf(QDate(2025, 1, 5)), QStringLiteral("25.01.05.1"));
    EXPECT_EQ(shell::versionOf(QDate(2024, 5, 13)), QStringLiteral("24.05.13.1"));
    EXPECT_EQ(shell::contactMailto(QStringLiteral("a@b.org")),
              QStringLiteral("mailto:a@b.org?cc=&bcc=&subject=Contacto%20con%20ZORVEX&body=Escriba%"
                             "20sus%20Dudas%20o%20Recomendaciones"));
    // Horizontally the picture is centred: (1000 - 400) / 2 = 300. Vertically the centre would be
    // (700 - 200) / 2 = 250, and the result lies 20 above it, at 230.
    EXPECT_EQ(gui::MainWindow::backgroundPosition(QSize(1000, 700), QSize(400, 200)),
              QPoint(300, 230));
}

}  // namespace
