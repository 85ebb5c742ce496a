// The login dialog, its password check and the steps after a right password, driven offscreen
// against the private MariaDB server.
#include "accounts_fixture.h"

#include <QApplication>
#include <QTest>

namespace {

using gui::Screen;
using Login = AccountsFixture;

// ---------------------------------------------------------------- enabling by row state

struct EnablingCase {
    const char* name;
    const char* doc;
    // enabled: 20, 4001, 30, 31, 32, 33, 34
    std::array<bool, 7> enabled;
    const char* teacher;  // the name label
    const char* shown;    // the message or notice shown, "" for none
};

class Enabling : public Login, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(Enabling, ControlsFollowThePasswordState) {
    const EnablingCase& c = GetParam();
    start();
    drv.on("ERRORCLAVE", [](Screen& s) {
        s.advance(9.5);
        EXPECT_TRUE(s.isOpen()) << "the locked notice stays for 10 seconds";
        s.advance(0.5);
        EXPECT_FALSE(s.isOpen());
    });
    std::array<bool, 7> enabled{};
    QString teacher;
    drv.on("ACCESO", [&](Screen& s) {
        EXPECT_TRUE(s.focused(10));
        for (int id : {20, 4001, 30, 31, 32, 33, 34}) EXPECT_FALSE(s.enabled(id)) << id;
        typeDocument(s, QString::fromUtf8(c.doc));
        const int ids[] = {20, 4001, 30, 31, 32, 33, 34};
        for (int i = 0; i < 7; ++i) enabled[size_t(i)] = s.enabled(ids[i]);
        teacher = s.text(26).trimmed();
        // A click on the greyed link opens nothing (the events below would show it).
        if (!s.enabled(4001)) s.clickAnyway(4001);
        s.close();
    });
    EXPECT_FALSE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(teacher, QString::fromUtf8(c.teacher));
    QStringList expected{QStringLiteral("dialog ACCESO")};
    if (*c.shown) expected << QString::fromUtf8(c.shown);
    EXPECT_EQ(drv.events(), expected);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
    EXPECT_EQ(sessionRecords(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Enabling,
    ::testing::Values(
        EnablingCase{
            "NoRow", "99999999", {false, false, false, false, false, false, false}, "", ""},
        EnablingCase{"Blank",
                     "30000001",
                     {true, false, false, true, false, false, false},
                     "BLANCO, ANA",
                     "Info|Información|Su Contraseña aún no ha sido creada en el Ciclo Lectivo "
                     "actual o está en Blanco,\r\ntenga a bien de proceder a la Creación de la "
                     "misma..."},
        EnablingCase{"Locked",
                     "30000002",
                     {true, false, false, false, false, false, true},
                     "CERRADO, LUIS",
                     "dialog ERRORCLAVE"},
        EnablingCase{"Set",
                     "20111222",
                     {true, true, true, false, true, true, true},
                     "GÓMEZ, LAURA BEATRIZ",
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- password cases

struct PasswordCase {
    const char* name;
    const char* doc;
    const char* typed;
    bool loggedIn;
    int attempts;
    const char* popup;  // control 103 of the pop-up, "" for none
};

class Passwords : public Login, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(Passwords, TheCheckComparesWholeTextExactly) {
    const PasswordCase& c = GetParam();
    db.exec(
        QStringLiteral("INSERT INTO personal (codigo, nombre, password, pregunta, respuesta) "
                       "VALUES ('30000005', 'ACENTO, ANA', 'Ñandú€', 2, 'gato'),"
                       "('30000006', 'VIEJA, EVA', '????', 2, 'gato')"));
    start();
    watchPopups();
    drv.on("ERRORCLAVE", [](Screen& s) { s.advance(10); });
    gui::Dialog login(QStringLiteral("ACCESO"));
    app::OMAIN().mDOCU = QString::fromUtf8(c.doc);
    accounts::LoginState state;
    accounts::SIEXISTE(login, state);
    state.password = QString::fromUtf8(c.typed);
    const bool close = accounts::VALIDACLA(login, state);
    EXPECT_EQ(close, c.loggedIn);
    EXPECT_EQ(state.loggedIn, c.loggedIn);
    EXPECT_EQ(state.attempts, c.attempts);
    EXPECT_EQ(popups, *c.popup ? QStringList{QString::fromUtf8(c.popup)} : QStringList());
    EXPECT_EQ(app::OMAIN().mLOGUEADO, c.loggedIn);
    EXPECT_EQ(sessionRecords(), c.loggedIn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Passwords,
    ::testing::Values(
        PasswordCase{"Right", "20111222", "pizarra", true, 1, ""},
        PasswordCase{"TrailingBlanks", "20111222", "pizarra   ", true, 1, ""},
        PasswordCase{"LeadingBlanks", "20111222", "  pizarra", true, 1, ""},
        PasswordCase{"OtherCase", "20111222", "Pizarra", false, 1, "Clave Errónea!"},
        PasswordCase{"Longer", "20111222", "pizarras", false, 1, "Clave Errónea!"},
        PasswordCase{"LockedWord", "30000002", "BLOQUEADA", false, 1, "Clave Errónea!"},
        PasswordCase{"BlankRowBlankTyped", "30000001", "", false, 1, "Clave Errónea!"},
        // Compared by the server, byte for byte in the table's latin1.
        PasswordCase{"Accented", "30000005", "Ñandú€ ", true, 1, ""},
        PasswordCase{"AccentMissing", "30000005", "Ñandu€", false, 1, "Clave Errónea!"},
        PasswordCase{"GreekIsNotTheQuestionMarks", "30000006", "ΑΒΓΔ", false, 1, "Clave Errónea!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Login, DocumentAsPasswordIsNotCountedAndLeavesOnlyCreate) {
    start();
    watchPopups();
    int attemptsSeen = -1;
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        s.type(20, QStringLiteral("20111222"));
        s.press(30);
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(s.text(20), QString());
        for (int id : {30, 4001, 26, 32, 33, 34}) EXPECT_FALSE(s.enabled(id)) << id;
        EXPECT_TRUE(s.enabled(31));
        s.clickAnyway(4001);  // greyed: opens nothing
        // Typing the document again looks the row up anew: three real attempts remain.
        typeDocument(s, QStringLiteral("20111222"));
        tryPasswords(s, {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("pizarra")});
        attemptsSeen = int(popups.size());
    });
    EXPECT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(attemptsSeen, 2);
    EXPECT_FALSE(drv.dialogs().contains(QStringLiteral("OLVIDO")));
    EXPECT_EQ(drv.messages().first().text,
              QStringLiteral("Su Contraseña coincide con el Número de Documento,\r\na partir de "
                             "ahora, deberá generar una nueva contraseña\r\nque no sea exactamente "
                             "el mismo.\r\n\r\nSepa disculpar las molestias, se trata de "
                             "cuestiones de seguridad!"));
}

// A document typed over after the password, and "&Ingresar" by its keyboard shortcut
// without leaving the field: the program never works under a document whose password was not
// the one checked.
TEST_F(Login, TheDocumentLoggedInIsTheOneWhosePasswordWasChecked) {
    db.exec(
        QStringLiteral("INSERT INTO personal (codigo, nombre, password, pregunta, respuesta) "
                       "VALUES ('20111224', 'OTRA, VERA', 'secreta', 2, 'gato')"));
    start();
    watchPopups();
    drv.answerNo();
    drv.on("ACCESO", [](Screen& s) {
        typeDocument(s, QStringLiteral("30000004"));  // FESTEJO, MARA: password "globo"
        s.type(20, QStringLiteral("globo"));
        s.type(10, QString());
        s.key(Qt::Key_Home);
        s.typeKeys(QStringLiteral("2011122"));  // seven digits: the field keeps the focus
        ASSERT_TRUE(s.focused(10));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTest::qWait(300);  // the shortcut's animated click
        if (s.isOpen()) s.close();
    });
    const bool in = accounts::ACCESO(shell::loginHandoffs());
    app::CMain& m = app::OMAIN();
    EXPECT_FALSE(in && m.mDOCU.trimmed() == QStringLiteral("20111224")) << trace();
    if (in) {
        ASSERT_TRUE(m.slot1());
        EXPECT_EQ(m.mDOCU.trimmed(), m.slot1()->text(u"codigo").trimmed()) << trace();
    }
}

// ---------------------------------------------------------------- attempts

TEST_F(Login, TwoWrongThenRightLogsInAndSetsTheSession) {
    start();
    watchPopups();
    drv.answerNo();  // not asked: no exam boards
    drv.on("ACCESO", [](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        tryPasswords(s, {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("pizarra")});
    });
    gui::Clock::advance(1000);
    ASSERT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(popups, QStringList({kWrongTitle, kWrongTitle}));
    app::CMain& m = app::OMAIN();
    EXPECT_EQ(m.mDOCU, QStringLiteral("20111222"));
    EXPECT_EQ(m.mPROFE.trimmed(), QStringLiteral("GÓMEZ, LAURA BEATRIZ"));
    EXPECT_EQ(m.mCLAVE, QStringLiteral("pizarra"));
    EXPECT_TRUE(m.mLOGUEADO);
    EXPECT_EQ(m.mESPERADORT, gui::Clock::now());
    ASSERT_TRUE(m.slot1());
    EXPECT_EQ(m.slot1()->text(u"codigo"), QStringLiteral("20111222"));
    EXPECT_EQ(app::FECHASIS, QDate(2026, 5, 13)) << "the login reads the server's date";
    EXPECT_EQ(
        m.mPUNTEROSEMAFORO,
        db.scalar(QStringLiteral("SELECT MAX(sql_rowid) FROM semaforo_pradelix")).toLongLong());
    EXPECT_EQ(drv.events().last(), kClosingDates);
}

// The eighth digit fills the document while the password field is still disabled: the teacher
// is looked up there and then, and the password typed straight after goes into its field.
TEST_F(Login, AFullDocumentLooksTheTeacherUpAndThePasswordFollows) {
    start();
    drv.answerNo();  // not asked: no exam boards
    int focused = 0;
    QString password;
    drv.on("ACCESO", [&](Screen& s) {
        s.type(10, QStringLiteral("20111222"));
        focused = s.focusedId();
        s.typeKeys(QStringLiteral("pizarra"));
        password = s.text(20);
        s.press(30);
        if (s.isOpen()) s.close();
    });
    EXPECT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(focused, 20);
    EXPECT_EQ(password, QStringLiteral("pizarra"));
    EXPECT_EQ(app::OMAIN().mPROFE.trimmed(), QStringLiteral("GÓMEZ, LAURA BEATRIZ"));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

TEST_F(Login, ThirdWrongPasswordDeniesWithoutAnyAfterLoginStep) {
    start();
    watchPopups();
    drv.on("ACCESO", [](Screen& s) {
        typeDocument(s, QStringLiteral("30000004"));  // a birthday today
        tryPasswords(s, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                         QStringLiteral("globo")});
    });
    EXPECT_FALSE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(popups, QStringList({kWrongTitle, kWrongTitle, kDeniedTitle}));
    EXPECT_EQ(drv.dialogs(), QStringList({"ACCESO", "MEN_ERROR", "MEN_ERROR", "MEN_ERROR"}));
    EXPECT_EQ(drv.messages().size(), 0);
    EXPECT_EQ(sessionRecords(), 0);
    EXPECT_FALSE(app::OMAIN().mLOGUEADO);
    EXPECT_EQ(app::OMAIN().mPUNTEROSEMAFORO, 0);
}

TEST_F(Login, BarringMessageCountsTheAttemptAndStillShowsTheBirthday) {
    start();
    watchPopups();
    QString greeting;
    QStringList notes;  // title|text of each teacher's message
    drv.on("MENSAJE", [&](Screen& s) {
        notes << s.text(104) + u'|' + s.text(101);
        s.press(102);
    });
    drv.on("CUMPLEANOS", [&](Screen& s) {
        greeting = s.text(101);
        s.press(103);
    });
    bool stayed = false;
    QString typedAfter = QStringLiteral("?");
    int focusAfter = 0;
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("30000003"));
        s.type(20, QStringLiteral("tiza1"));
        s.press(30);
        stayed = s.isOpen();
        // The barred attempt empties the field and leaves the focus in it.
        typedAfter = s.text(20);
        focusAfter = s.focusedId();
        // Typed again: shown again, second attempt; the third is denied.
        tryPasswords(s, {QStringLiteral("tiza1"), QStringLiteral("mal")});
    });
    EXPECT_FALSE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(typedAfter, QString());
    EXPECT_EQ(focusAfter, 20);
    const QString note = QStringLiteral("Al Docente: AVISADO, PEDRO|Pase por secretaría");
    EXPECT_EQ(notes, QStringList({note, note}));
    EXPECT_EQ(greeting, QStringLiteral("Feliz Cumple AVISADO, PEDRO!"));
    EXPECT_EQ(drv.dialogs(), QStringList({"ACCESO", "MENSAJE", "CUMPLEANOS", "MENSAJE",
                                          "CUMPLEANOS", "MEN_ERROR"}));
    EXPECT_EQ(popups, QStringList({kDeniedTitle}));
    EXPECT_EQ(sessionRecords(), 0);
    EXPECT_FALSE(app::OMAIN().mLOGUEADO);
}

// ---------------------------------------------------------------- secret answers by document

// Wrong secret answers count for the document they were given for: switching to another
// teacher in the same dialog neither carries nor resets a count, and a row is locked only by its
// own third wrong answer.
TEST_F(Login, WrongAnswersCountPerDocumentAndLockOnlyTheirOwnRow) {
    start();
    auto wrongAnswer = [](Screen& s) {
        s.type(13, QStringLiteral("yeso"));
        s.press(21);
        s.press(23);
    };
    drv.on("M_CONTRA", wrongAnswer);
    drv.on("OLVIDO", [](Screen& s) {
        s.type(13, QStringLiteral("yeso"));
        s.press(21);
        s.press(22);
    });
    const QString erase(8, u'\b');
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        s.press(32);
        s.click(4001);  // the forgotten-password dialog counts toward the same lock
        typeDocument(s, erase + QStringLiteral("30000004"));
        EXPECT_EQ(s.text(26).trimmed(), QStringLiteral("FESTEJO, MARA"));
        s.press(32);
        EXPECT_TRUE(s.enabled(32)) << "another teacher's first wrong answer locks nothing";
        typeDocument(s, erase + QStringLiteral("20111222"));
        s.press(32);  // the third for this document: locked
        s.close();
    });
    EXPECT_FALSE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    QStringList titles;
    for (const auto& m : drv.messages()) titles << m.title;
    EXPECT_EQ(titles, QStringList({"Intento 1", "Intento 2", "Intento 1", "Intento 3"})) << trace();
    const auto password = [&](const char* doc) {
        return db.scalar(
            QStringLiteral("SELECT password FROM personal WHERE codigo = '%1'").arg(doc));
    };
    EXPECT_EQ(password("20111222"), QStringLiteral("BLOQUEADA"));
    EXPECT_EQ(password("30000004"), QStringLiteral("globo"));
}

// ---------------------------------------------------------------- session record

TEST_F(Login, SessionRecordIsWrittenAtLoginAndClosedAtExit) {
    sql::Connection& conn = *(start(), db::server());
    drv.on("ACCESO", [](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        tryPasswords(s, {QStringLiteral("pizarra")});
    });
    ASSERT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    const QString id = QString::number(app::OMAIN().mPUNTEROSEMAFORO);
    ASSERT_NE(id, QStringLiteral("0"));
    const QString fields = QStringLiteral(
        "SELECT codigo, uso_dia_d, uso_hora_d, usando, version, uso_dia_h, uso_hora_h "
        "FROM semaforo_pradelix WHERE sql_rowid = ");
    EXPECT_EQ(db.rows(fields + id).value(0), QStringList({"20111222", "13-05-2026", "10:20:30", "S",
                                                          "26.05.13.1", QString(), QString()}));
    ASSERT_TRUE(conn.Execute(
        testsupport::TestDatabase::clockStatement(QDateTime(QDate(2026, 5, 14), QTime(0, 5, 9)))));
    const quint64 before = conn.roundTrips();
    accounts::closeSessionRecord();
    EXPECT_EQ(conn.roundTrips() - before, 1u) << "the exit takes one statement";
    const QStringList closed = db.rows(fields + id).value(0);
    EXPECT_EQ(closed.mid(3, 1), QStringList({QString()})) << "in-use flag written as NULL";
    EXPECT_EQ(closed.mid(5), QStringList({"14-05-2026", "00:05:09"}));
}

TEST_F(Login, RefusedSessionRecordKeepsNoIdAndTheLoginGoesOn) {
    sql::Connection& conn = *(start(), db::server());
    db.exec(QStringLiteral("INSERT INTO semaforo_pradelix (codigo) VALUES ('11111111')"));
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        s.type(20, QStringLiteral("pizarra"));
        conn.failStatement(2);  // the password's check (with the clock), the insert
        s.press(30);
    });
    EXPECT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(app::OMAIN().mPUNTEROSEMAFORO, 0);
    EXPECT_TRUE(drv.events().contains(QStringLiteral("dialog ACCESO")));
    ASSERT_GE(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages().first().title, QStringLiteral("Error: 1205"));
    accounts::closeSessionRecord();
    EXPECT_EQ(db.rows(QStringLiteral("SELECT codigo, usando, uso_dia_h FROM semaforo_pradelix")),
              QList<QStringList>({{"11111111", QString(), QString()}}))
        << "the other session's record is left alone";
}

// The check, the session record and the exam boards go in one round trip: a statement refused
// there is reported, and what went through before it stays.
TEST_F(Login, ARefusedStatementOfTheCheckKeepsWhatWentBeforeIt) {
    struct Case {
        const char* name;
        int refused;  // 1 the check, 2 the session record, 3 the exam boards
        bool loggedIn;
        bool recorded;
    };
    const Case cases[] = {{"Check", 1, false, false},
                          {"SessionRecord", 2, true, false},
                          {"ExamBoards", 3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::resetProcessValues();
        app::MVERSION = QStringLiteral("26.05.13.1");
        db::endServer();
        db.exec(
            QStringLiteral("DELETE FROM semaforo_pradelix;\nDELETE FROM horario_examen;\n"
                           "INSERT INTO horario_examen (colegio, c_lectivo, turnoex, fecha, "
                           "hora, curso, materia, doc_1, informado) VALUES ('0150', 2026, 1, "
                           "'2026-06-01', '08:00', ' 1', '001', '20111222', '1')"));
        drv.clear();
        sql::Connection& conn = *(start(), db::server());
        watchPopups();
        popups.clear();
        drv.answerNo();  // the exam-board offer, when made
        drv.on("ACCESO", [&](Screen& s) {
            typeDocument(s, QStringLiteral("20111222"));
            conn.failStatement(c.refused);
            tryPasswords(s, {QStringLiteral("pizarra")});
        });
        EXPECT_EQ(accounts::ACCESO(shell::loginHandoffs()), c.loggedIn) << trace();
        EXPECT_EQ(sessionRecords(), c.recorded ? 1 : 0);
        EXPECT_EQ(app::OMAIN().mPUNTEROSEMAFORO != 0, c.recorded);
        ASSERT_GE(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages().first().title, QStringLiteral("Error: 1205"));
        EXPECT_TRUE(popups.isEmpty()) << "a refused check is no wrong password";
        bool offered = false;
        for (const auto& m : drv.messages())
            offered = offered || m.title == QStringLiteral("Estimado Docente:");
        EXPECT_FALSE(offered) << "no boards were read";
    }
}

// A refused check compared nothing: it is not a wrong password, shows no "Clave Errónea!" after
// its error and uses up no attempt, so that a failing server never denies the access.
TEST_F(Login, ARefusedCheckUsesUpNoAttempt) {
    sql::Connection& conn = *(start(), db::server());
    watchPopups();
    drv.answerNo();  // not asked: no exam boards
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        s.type(20, QStringLiteral("pizarra"));
        for (int i = 0; i < 3; ++i) {
            conn.failStatement(1);
            s.press(30);
            ASSERT_TRUE(s.isOpen());
            EXPECT_EQ(s.text(20), QStringLiteral("pizarra")) << "kept for another try";
        }
        tryPasswords(s, {QStringLiteral("uno"), QStringLiteral("pizarra")});
    });
    EXPECT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(popups, QStringList{kWrongTitle}) << "only the real wrong password";
    int errors = 0;
    for (const gui::Message& m : drv.messages())
        errors += m.title.startsWith(QStringLiteral("Error:")) ? 1 : 0;
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(sessionRecords(), 1);
}

// ---------------------------------------------------------------- after-login dialogs

TEST_F(Login, AfterLoginDialogsComeInOrder) {
    start();
    db.exec(QStringLiteral(
        "INSERT INTO personal_aviso (codigo, colegio, ini, pri, med, ter, observa, leyo_profe) "
        "VALUES ('30000004', '0150', 1, 1, 0, 0, 'Reunión de padres', 0),"
        "('30000004', '0150', 0, 0, 1, 0, 'Acto escolar', 0),"
        "('30000004', '0150', 0, 0, 1, 0, 'Ya leído', 1),"
        "('30000004', '0150', 0, 0, 0, 0, 'Sin nivel', 0),"
        "('20111222', '0150', 0, 1, 0, 0, 'De otra docente', 0);\n"
        "INSERT INTO horario_examen (colegio, c_lectivo, turnoex, fecha, hora, curso, materia, "
        "doc_1, informado) VALUES ('0150', 2026, 1, '2026-06-01', '08:00', ' 1', '001', "
        "'30000004', '1')"));
    drv.on("CUMPLEANOS", [](Screen& s) {
        EXPECT_EQ(s.text(101), QStringLiteral("Feliz Cumple FESTEJO, MARA!"));
        EXPECT_EQ(s.textColor(101), QColor(255, 0, 0));
        s.press(103);
    });
    QStringList rows;
    drv.on("CONSULNOTICIAS", [&](Screen& s) {
        EXPECT_EQ(s.title(),
                  QStringLiteral("Avisos de Novedades de los Establecimientos a su cargo"));
        auto list = s.browse(100);
        EXPECT_EQ(list.header(0), QStringLiteral("Colegio/Escuela"));
        EXPECT_EQ(list.header(1), QStringLiteral("Nivel"));
        EXPECT_TRUE(list.columnHidden(2));
        EXPECT_TRUE(list.columnHidden(3));
        for (int r = 0; r < list.rows(); ++r) rows << list.cell(r, 0) + u'|' + list.cell(r, 1);
        s.press(101);
    });
    drv.answerNo();  // the exam-board offer
    // Two round trips: the document's look-up with the server's clock, then the password's
    // check with the notices, the session record and the exam boards.
    sql::Connection& conn = *db::server();
    app::FECHASIS = QDate(2026, 1, 2);
    const quint64 before = conn.roundTrips();
    drv.on("ACCESO", [&](Screen& s) {
        typeDocument(s, QStringLiteral("30000004"));
        EXPECT_EQ(conn.roundTrips() - before, 1u);
        EXPECT_EQ(app::FECHASIS, QDate(2026, 5, 13)) << "the clock is read with the document";
        tryPasswords(s, {QStringLiteral("globo")});
    });
    ASSERT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
    EXPECT_EQ(conn.roundTrips() - before, 2u);
    EXPECT_NE(app::OMAIN().mPUNTEROSEMAFORO, 0);
    EXPECT_EQ(rows, QStringList({"ESCUELA NORMAL|'Inicial','Primario'", "ESCUELA NORMAL|'Medio'"}));
    QStringList events = drv.events();
    ASSERT_EQ(events.size(), 5) << events.join(u'\n').toStdString();
    EXPECT_EQ(events.mid(0, 4), QStringList({"dialog ACCESO", "dialog CUMPLEANOS",
                                             "dialog CONSULNOTICIAS", kClosingDates}));
    EXPECT_TRUE(events[4].startsWith(QStringLiteral("YesNo|Estimado Docente:|")))
        << events[4].toStdString();
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

TEST_F(Login, YearEndCardShowsOnlyBefore2024) {
    for (const auto& [date, shown] :
         {std::pair{QDate(2023, 12, 31), true}, std::pair{QDate(2024, 1, 1), false}}) {
        app::resetProcessValues();
        db::endServer();
        drv.clear();
        start(QDateTime(date, QTime(9, 0)));
        drv.on("TARJETA_NAVIDAD", [](Screen& s) { s.press(103); });
        drv.on("ACCESO", [](Screen& s) {
            typeDocument(s, QStringLiteral("20111222"));
            tryPasswords(s, {QStringLiteral("pizarra")});
        });
        ASSERT_TRUE(accounts::ACCESO(shell::loginHandoffs())) << trace();
        EXPECT_EQ(drv.dialogs().contains(QStringLiteral("TARJETA_NAVIDAD")), shown)
            << date.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(Login, DemoBirthdayIsTheLoadDayEvenOnALeapDay) {
    db.exec(testsupport::TestDatabase::clockStatement(QDateTime(QDate(2028, 2, 29), QTime(9, 0))));
    db.execFile(testsupport::TestDatabase::sourceDir() +
                QStringLiteral("/schema/demo/10_accounts.sql"));
    EXPECT_EQ(
        db.scalar(QStringLiteral(
            "SELECT DATE_FORMAT(fechanaci, '%m-%d') FROM personal WHERE codigo = '30444666'")),
        QStringLiteral("02-29"));
}

TEST(LoginTemplates, EveryBoundControlIsInItsTemplate) {
    QStringList mine;
    for (const QString& line : gui::checkDeclaredControls()) mine << line;
    EXPECT_TRUE(mine.isEmpty()) << mine.join(u'\n').toStdString();
}

}  // namespace
