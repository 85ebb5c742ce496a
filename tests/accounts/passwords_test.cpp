// Creating, changing and recovering a password, and the password e-mails, driven offscreen
// against the private MariaDB server and a real SMTP server on loopback.
#include "accounts/password_rules.h"
#include "accounts/staff_row.h"
#include "accounts_fixture.h"
#include "app/server_clock.h"
#include "base/text.h"

#include <arpa/inet.h>

namespace {

using gui::MsgKind;
using gui::Screen;

class Passwords : public AccountsFixture {
  protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        start();
        app::CALCULADIAYHORA();  // as the login dialog does before it opens
    }
    // The teacher of the login dialog, as SIEXISTE leaves it.
    void select(const QString& doc) {
        app::OMAIN().mDOCU = doc;
        accounts::staff::read(doc);
        app::OMAIN().mPROFE = base::padRight(accounts::staff::text("nombre"), 30);
    }
    // The create dialog filled in with a form that saves.
    static void fillCreateForm(Screen& s) {
        s.type(12, QStringLiteral("gatito"));
        s.type(13, QStringLiteral("gatito"));
        s.choose(14, 5);
        s.type(15, QStringLiteral("gato"));
        s.type(16, QStringLiteral("ana@example.org"));
    }
    QStringList row(const QString& doc) {
        return db
            .rows(QStringLiteral("SELECT password, pregunta, respuesta, creacion, email FROM "
                                 "personal WHERE codigo = '%1'")
                      .arg(doc))
            .value(0);
    }
    QString lastMessage() const {
        if (drv.messages().isEmpty()) return {};
        const gui::Message& m = drv.messages().last();
        return QLatin1String(gui::kindName(m.kind)) + u'|' + m.title + u'|' + m.text;
    }

    // The recovery e-mail's secret question: one answer, then "&Aceptar".
    void answerTheQuestion(const QString& answer) {
        drv.on("OLVIDO", [answer](Screen& s) {
            EXPECT_EQ(s.title(), QStringLiteral("Recuperación de Contraseña"));
            s.type(13, answer);
            s.press(21);
            if (s.isOpen()) s.press(22);
        });
    }

    gui::Dialog login{QStringLiteral("ACCESO")};
    accounts::LoginState state;
};

const QString kRuleShort =
    QStringLiteral("La Contraseña debe tener cuatro caracteres como mínimo - Verifique...");
const QString kWrong1 = QStringLiteral(
    "La Respuesta ingresada, no coincide con la registrada inicialmente - Verifique...\r\n(al "
    "tercer intento, la Contraseña será BLOQUEADA!)\r\n\r\nPOR FAVOR, SOLICITE EL BLANQUEO DE LA "
    "CONTRASEÑA\r\nANTES QUE SE BLOQUEE!!!!\r\n\r\nTENGA PRECAUCIÓN DE ANOTAR LA CONTRASEÑA Y LA "
    "RESPUESTA A LA PREGUNTA SECRETA...");
const QString kLockedNow = QStringLiteral(
    "La Respuesta ingresada, no coincide con la registrada inicialmente - Verifique...\r\nLa "
    "Contraseña ha sido BLOQUEADA!");

// ---------------------------------------------------------------- the rules of GRABCLA

struct RuleCase {
    const char* name;
    bool create;
    const char* accept;   // change: the answer given to "&Aceptar" first ("" = not pressed)
    const char* current;  // change: the current answer typed for the save (when not pressed)
    const char* password;
    const char* confirmation;
    int question;
    const char* answer;
    const char* email;    // create: typed into the empty field
    const char* message;  // kind|title|text
    int focus;
    // A message the field itself gave while typing: characters the database cannot hold are
    // refused where they are typed, before any rule of the save sees them.
    const char* refusedInField = "";
};

class Rules : public Passwords, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(Rules, FirstFailingRuleDecidesMessageAndFocus) {
    const RuleCase& c = GetParam();
    select(c.create ? QStringLiteral("30000001") : QStringLiteral("20111222"));
    const QStringList before = row(app::OMAIN().mDOCU);
    int focus = 0;
    bool open = false;
    const char* name = c.create ? "A_CONTRA" : "M_CONTRA";
    const int first = c.create ? 12 : 15;
    drv.on(name, [&](Screen& s) {
        if (!c.create && *c.accept) {
            s.type(13, QString::fromUtf8(c.accept));
            s.press(21);
        }
        if (!c.create && !*c.accept) s.type(13, QString::fromUtf8(c.current));
        s.type(first, QString::fromUtf8(c.password));
        s.type(first + 1, QString::fromUtf8(c.confirmation));
        s.choose(first + 2, c.question);
        s.type(first + 3, QString::fromUtf8(c.answer));
        if (*c.email) s.type(first + 4, QString::fromUtf8(c.email));
        s.press(c.create ? 21 : 22);
        focus = s.focusedId();
        open = s.isOpen();
        s.close();
    });
    if (c.create) {
        accounts::ALTACLA(login, state);
    } else {
        EXPECT_EQ(accounts::MODICLA(login, state), 0);
    }
    EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
    if (*c.refusedInField) {
        QStringList texts;
        for (const gui::Message& m : drv.messages()) texts << m.text;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.refusedInField)))
            << texts.join(u'\n').toStdString();
    }
    EXPECT_EQ(focus, c.focus);
    EXPECT_TRUE(open) << "a refused form keeps the dialog open";
    EXPECT_EQ(row(app::OMAIN().mDOCU), before);
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

#define ALERT "Alert|Atención|"
INSTANTIATE_TEST_SUITE_P(
    Table, Rules,
    ::testing::Values(
        RuleCase{"ShortPassword", true, "", "", "abc", "abcd", 3, "gato", "a@b.c",
                 ALERT "La Contraseña debe tener cuatro caracteres como mínimo - Verifique...", 12},
        RuleCase{"ShortConfirmation", true, "", "", "abcd", "abc", 3, "gato", "a@b.c",
                 ALERT "La Contraseña debe tener cuatro caracteres como mínimo - Verifique...", 13},
        RuleCase{"ConfirmationLonger", true, "", "", "abcd", "abcde", 3, "gato", "a@b.c",
                 ALERT "Las Contraseñas ingresadas, NO COINCIDEN - Verifique...", 12},
        RuleCase{"NoQuestion", true, "", "", "abcd", "abcd", 1, "gato", "a@b.c",
                 ALERT "Debe seleccionar una pregunta para su Respuesta Secreta - Verifique...",
                 14},
        RuleCase{"ShortAnswer", true, "", "", "abcd", "abcd", 3, "gat", "a@b.c",
                 ALERT "La Respuesta Secreta debe tener cuatro caracteres como mínimo - "
                       "Verifique...",
                 15},
        RuleCase{"PasswordIsAnswer", true, "", "", "gato", "gato", 3, "gato", "a@b.c",
                 ALERT "La Contraseña NO DEBE COINCIDIR con la Respuesta Secreta - Verifique...",
                 15},
        RuleCase{"BlankEmail", true, "", "", "abcd", "abcd", 3, "gato", "",
                 "Stop|Atención|El Correo Electrónico, es un Dato Obligatorio para la "
                 "Recuperación de la Contraseña!\r\nIngrese una dirección válida...",
                 16},
        RuleCase{"WrongCurrentAnswer", false, "", "Tiza", "nueva", "nueva", 3, "gato", "",
                 "Alert|Intento 1|La Respuesta ingresada, no coincide con la registrada "
                 "inicialmente - Verifique...\r\n(al tercer intento, la Contraseña será "
                 "BLOQUEADA!)\r\n\r\nPOR FAVOR, SOLICITE EL BLANQUEO DE LA CONTRASEÑA\r\nANTES QUE "
                 "SE BLOQUEE!!!!\r\n\r\nTENGA PRECAUCIÓN DE ANOTAR LA CONTRASEÑA Y LA RESPUESTA A "
                 "LA PREGUNTA SECRETA...",
                 13},
        RuleCase{"AcceptNotPressed", false, "", "tiza", "nueva", "nueva", 3, "gato", "",
                 ALERT "La Contraseña debe ser distinta a la registrada anteriormente - "
                       "Verifique...",
                 15},
        RuleCase{"SamePassword", false, "tiza", "tiza", "pizarra", "pizarra", 3, "gato", "",
                 ALERT "La Contraseña debe ser distinta a la registrada anteriormente - "
                       "Verifique...",
                 15},
        RuleCase{"SameAnswer", false, "tiza", "tiza", "nueva", "nueva", 3, "tiza", "",
                 ALERT "La Respuesta Secreta debe ser distinta a la registrada anteriormente - "
                       "Verifique...",
                 18},
        // Characters the latin1 table cannot hold, and the lock word.
        RuleCase{"GreekPassword", true, "", "", "κλειδί", "κλειδί", 3, "gato", "a@b.c",
                 ALERT "La Contraseña debe tener cuatro caracteres como mínimo - Verifique...", 12,
                 "El campo \"Contraseña (*)\" no admite el carácter \"κ\" (U+03BA): no se puede "
                 "guardar en la base de datos."},
        RuleCase{"CjkAnswer", false, "tiza", "tiza", "nueva", "nueva", 3, "答案答案", "",
                 ALERT "La Respuesta Secreta debe tener cuatro caracteres como mínimo - "
                       "Verifique...",
                 18,
                 "El campo \"Nueva respuesta\" no admite el carácter \"答\" (U+7B54): no se puede "
                 "guardar en la base de datos."},
        RuleCase{"LockWord", false, "tiza", "tiza", "BLOQUEADA", "BLOQUEADA", 3, "gato", "",
                 ALERT "La Contraseña no puede ser la palabra BLOQUEADA - Verifique...", 15}),
    [](const auto& info) { return std::string(info.param.name); });
#undef ALERT

// ---------------------------------------------------------------- saves

TEST_F(Passwords, CreateStoresTheRowAndEnablesTheLogin) {
    select(QStringLiteral("30000001"));
    drv.on("A_CONTRA", [](Screen& s) {
        EXPECT_EQ(s.title(), QStringLiteral("Crear contraseña de usuario"));
        s.type(12, QStringLiteral("gatito"));  // begins with the answer: allowed
        s.type(13, QStringLiteral("gatito"));
        s.choose(14, 5);
        s.type(15, QStringLiteral("gato"));
        s.type(16, QStringLiteral("Ana.Blanco@Example.org"));
        s.press(21);
    });
    drv.on("CONTRASENA", [](Screen& s) { s.press(4003); });
    EXPECT_EQ(accounts::ALTACLA(login, state), 0);
    EXPECT_EQ(row(QStringLiteral("30000001")),
              QStringList({"gatito", "5", "gato", "2026-05-13", "ana.blanco@example.org"}));
    EXPECT_TRUE(drv.messages().last().text.startsWith(
        QStringLiteral("Ahora es usuario habilitado del Sistema...\r\n\r\nRECUERDE ANOTAR")));
    EXPECT_EQ(drv.messages().last().title, QStringLiteral("Info"));
    EXPECT_EQ(drv.dialogs(), QStringList({"A_CONTRA", "CONTRASENA"}));
    for (int id : {30, 32, 33, 34}) EXPECT_TRUE(login.button(id).isEnabled()) << id;
    EXPECT_TRUE(login.label(4001).isEnabled());
    EXPECT_FALSE(login.button(31).isEnabled());
    EXPECT_TRUE(accounts::staff::passwordMatches(QStringLiteral("gatito"))) << "row read again";
    EXPECT_EQ(accounts::staff::passwordState(), accounts::staff::PasswordState::Set);
}

TEST_F(Passwords, CreateIsRefusedToARegisteredTeacher) {
    select(QStringLiteral("20111222"));
    EXPECT_EQ(accounts::ALTACLA(login, state), 0);
    EXPECT_EQ(drv.dialogs(), QStringList());
    EXPECT_EQ(
        lastMessage(),
        QStringLiteral("Alert|Atención|El Número de Documento ingresado ya es usuario "
                       "registrado del Sistema...\r\nNo necesita volver a crear el usuario."));
}

TEST_F(Passwords, ChangeShowsThePasswordAfterTheRightAnswerAndStoresTheNewOne) {
    select(QStringLiteral("20111222"));
    QString shown;
    drv.on("M_CONTRA", [&](Screen& s) {
        EXPECT_EQ(s.text(12), QStringLiteral("Personaje favorito"));
        s.type(13, QStringLiteral("tiza"));
        s.press(21);
        shown = s.text(14).trimmed();
        s.type(15, QStringLiteral("Borrador"));
        s.type(16, QStringLiteral("Borrador"));
        s.choose(17, 9);
        s.type(18, QStringLiteral("novela"));
        s.press(22);
    });
    drv.on("CONTRASENA", [](Screen& s) { s.press(4003); });
    EXPECT_EQ(accounts::MODICLA(login, state), 0);
    EXPECT_EQ(shown, QStringLiteral("pizarra"));
    EXPECT_EQ(row(QStringLiteral("20111222")),
              QStringList({"Borrador", "9", "novela", "2026-05-13", "laura@example.org"}));
    EXPECT_TRUE(drv.messages().last().text.startsWith(
        QStringLiteral("La Contraseña ha sido cambiada exitósamente...")));
}

TEST_F(Passwords, RefusedWriteIsReportedWithoutSuccessAndTheDialogStays) {
    select(QStringLiteral("30000001"));
    login.button(30).disable();
    sql::Connection& conn = *db::server();
    bool open = false;
    drv.on("A_CONTRA", [&](Screen& s) {
        fillCreateForm(s);
        conn.failStatement(1);
        s.press(21);
        open = s.isOpen();
        s.close();
    });
    accounts::ALTACLA(login, state);
    EXPECT_TRUE(open);
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_EQ(drv.messages()[0].title, QStringLiteral("Error: 1205"));
    EXPECT_EQ(drv.dialogs(), QStringList({"A_CONTRA"})) << "no reminder after a refusal";
    EXPECT_EQ(row(QStringLiteral("30000001")).value(0), QString());
    EXPECT_FALSE(login.button(30).isEnabled());
}

// Another computer changes the row while the create dialog is open. The first password is
// written only while the row still has none (blank or the document); otherwise nothing is
// written and nothing is reported as done.
struct MeddleCase {
    const char* name;
    const char* meddle;  // run on the row of 30000001 while the dialog is open
    bool created;
};

class CreateOnARowChangedMeanwhile : public Passwords,
                                     public ::testing::WithParamInterface<MeddleCase> {};

TEST_P(CreateOnARowChangedMeanwhile, WritesOnlyWhileTheRowHasNoPassword) {
    const MeddleCase& c = GetParam();
    const QString doc = QStringLiteral("30000001");
    select(doc);
    login.button(30).disable();
    QStringList meddled;
    bool open = false;
    drv.on("A_CONTRA", [&](Screen& s) {
        fillCreateForm(s);
        db.exec(QString::fromUtf8(c.meddle).arg(doc));
        meddled = row(doc);
        s.press(21);
        open = s.isOpen();
        if (open) s.close();
    });
    drv.on("CONTRASENA", [](Screen& s) { s.press(4003); });
    accounts::ALTACLA(login, state);
    ASSERT_FALSE(drv.messages().isEmpty());
    if (c.created) {
        EXPECT_EQ(row(doc), QStringList({"gatito", "5", "gato", "2026-05-13", "ana@example.org"}));
        EXPECT_TRUE(drv.messages().last().text.startsWith(
            QStringLiteral("Ahora es usuario habilitado del Sistema...")));
        EXPECT_FALSE(open);
        return;
    }
    EXPECT_EQ(row(doc), meddled) << "nothing written over the row";
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Alert|Atención|No se pudo crear la Contraseña: los datos del "
                             "docente cambiaron mientras tanto.\r\nIntente nuevamente..."));
    EXPECT_EQ(drv.messages().size(), 1) << "no success message";
    EXPECT_EQ(drv.dialogs(), QStringList({"A_CONTRA"})) << "no reminder";
    EXPECT_TRUE(open);
    EXPECT_FALSE(login.button(30).isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateOnARowChangedMeanwhile,
    ::testing::Values(
        MeddleCase{"RowDeleted", "DELETE FROM personal WHERE codigo = '%1'", false},
        MeddleCase{"PasswordCreatedElsewhere",
                   "UPDATE personal SET password = 'tiza9', pregunta = 3, respuesta = 'perro', "
                   "creacion = '2026-05-12', email = 'ana@otra.org' WHERE codigo = '%1'",
                   false},
        MeddleCase{"PasswordResetToTheDocument",
                   "UPDATE personal SET password = codigo WHERE codigo = '%1'", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the lock

TEST_F(Passwords, ThreeWrongAnswersAcrossDialogsLockOnceAndCloseTheLogin) {
    db.exec(QStringLiteral(
        "CREATE TABLE personal_writes (n INT AUTO_INCREMENT PRIMARY KEY, password VARCHAR(10));\n"
        "CREATE TRIGGER personal_written AFTER UPDATE ON personal FOR EACH ROW "
        "INSERT INTO personal_writes (password) VALUES (NEW.password)"));
    // 1: "&Aceptar"; 2: "&Grabar nueva contraseña", then "&Retornar"; 3: in the reopened dialog.
    drv.once("M_CONTRA", [](Screen& s) {
        s.type(13, QStringLiteral("yeso"));
        s.press(21);
        s.type(13, QStringLiteral("yeso"));
        s.press(22);
        EXPECT_TRUE(s.isOpen());
        s.press(23);
    });
    drv.once("M_CONTRA", [](Screen& s) {
        s.type(13, QStringLiteral("pizarron"));
        s.press(22);
        EXPECT_FALSE(s.isOpen()) << "the lock ends the change dialog";
    });
    drv.on("ACCESO", [](Screen& s) {
        typeDocument(s, QStringLiteral("20111222"));
        s.press(32);
        EXPECT_TRUE(s.isOpen());
        s.press(32);
        EXPECT_FALSE(s.isOpen()) << "a lock ends the login";
    });
    EXPECT_FALSE(accounts::ACCESO(shell::loginHandoffs()));
    QStringList titles;
    for (const auto& m : drv.messages()) titles << m.title;
    EXPECT_EQ(titles, QStringList({"Intento 1", "Intento 2", "Intento 3"}));
    // "&Aceptar" words its warning with the doubled word; the save does not.
    EXPECT_EQ(drv.messages()[0].text,
              QString(kWrong1).replace(QStringLiteral("(al tercer intento,"),
                                       QStringLiteral("(al tercer intento intento,")));
    EXPECT_EQ(drv.messages()[0].kind, MsgKind::Alert);
    EXPECT_EQ(drv.messages()[1].text, kWrong1);
    EXPECT_EQ(drv.messages()[2].text, kLockedNow);
    EXPECT_EQ(drv.messages()[2].kind, MsgKind::Stop);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT password FROM personal_writes")),
              QList<QStringList>({{"BLOQUEADA"}}));
    EXPECT_EQ(sessionRecords(), 0);

    // A fourth wrong answer, in a new login dialog: the locked message again, nothing written.
    select(QStringLiteral("20111222"));
    state.wrongAnswersOf(QStringLiteral("20111222")) = 3;
    drv.on("M_CONTRA", [](Screen& s) {
        s.type(13, QStringLiteral("tiza"));  // even the right answer opens nothing when locked
        s.press(21);
        EXPECT_EQ(s.text(14).trimmed(), QString());
        s.press(23);
    });
    EXPECT_EQ(accounts::MODICLA(login, state), 0);
    EXPECT_EQ(drv.messages().last().title, QStringLiteral("Intento 4"));
    EXPECT_EQ(drv.messages().last().text, kLockedNow);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM personal_writes")),
              QStringLiteral("1"));
}

TEST_F(Passwords, ALockThatWasNotStoredIsNotReportedAndIsTriedAgain) {
    select(QStringLiteral("20111222"));
    state.wrongAnswersOf(QStringLiteral("20111222")) = 2;
    sql::Connection& conn = *db::server();
    int result = -1;
    drv.on("M_CONTRA", [&](Screen& s) {
        s.type(13, QStringLiteral("yeso"));
        conn.failStatement(2);  // the answer's check, then the lock
        s.press(22);
        EXPECT_TRUE(s.isOpen()) << "nothing was locked";
        s.type(13, QStringLiteral("yeso"));
        s.press(22);
        result = s.isOpen() ? 1 : 2;
    });
    EXPECT_EQ(accounts::MODICLA(login, state), 2);
    EXPECT_EQ(result, 2);
    QStringList titles;
    for (const auto& m : drv.messages()) titles << m.title;
    EXPECT_EQ(titles, QStringList({"Intento 3", "Error: 1205", "Intento 4"}));
    EXPECT_EQ(row(QStringLiteral("20111222")).value(0), QStringLiteral("BLOQUEADA"));
}

TEST_F(Passwords, ForgottenPasswordDialogCountsTowardTheLock) {
    select(QStringLiteral("20111222"));
    QStringList shown;
    drv.on("OLVIDO", [&](Screen& s) {
        EXPECT_EQ(s.title(), QStringLiteral("Olvidó su contraseña?"));
        EXPECT_EQ(s.text(12), QStringLiteral("Personaje favorito"));
        for (const char* answer : {"borrador", "tiza", "Tiza", "TIZA"}) {
            s.type(13, QString::fromUtf8(answer));
            s.press(21);
            shown << s.text(14).trimmed();
        }
        s.press(22);
    });
    accounts::OLVIDO(state);
    EXPECT_EQ(shown, QStringList({"", "pizarra", "", ""}));
    EXPECT_EQ(state.wrongAnswersOf(QStringLiteral("20111222")), 3);
    QStringList titles;
    for (const auto& m : drv.messages()) titles << m.title;
    EXPECT_EQ(titles, QStringList({"Intento 1", "Intento 2", "Intento 3"}));
    EXPECT_EQ(drv.messages()[0].text, kWrong1);
    EXPECT_EQ(row(QStringLiteral("20111222")).value(0), QStringLiteral("BLOQUEADA"));
}

// A refused read of the answer's check is reported once and counts nothing: the answer was
// never checked, so no "Intento" follows and a network fault cannot lock the password.
TEST_F(Passwords, ARefusedAnswerCheckIsNotAWrongAnswer) {
    select(QStringLiteral("20111222"));
    state.wrongAnswersOf(QStringLiteral("20111222")) = 2;
    sql::Connection& conn = *db::server();
    QStringList shown;
    drv.on("OLVIDO", [&](Screen& s) {
        for (const char* answer : {"borrador", "tiza"}) {
            s.type(13, QString::fromUtf8(answer));
            conn.failStatement(1);
            s.press(21);
            shown << s.text(14).trimmed();
        }
        s.press(22);
    });
    accounts::OLVIDO(state);
    drv.on("M_CONTRA", [&](Screen& s) {
        s.type(13, QStringLiteral("yeso"));
        conn.failStatement(1);
        s.press(22);
        EXPECT_TRUE(s.isOpen());
        s.close();
    });
    accounts::MODICLA(login, state);
    EXPECT_EQ(shown, QStringList({"", ""}));
    EXPECT_EQ(state.wrongAnswersOf(QStringLiteral("20111222")), 2);
    QStringList titles;
    for (const auto& m : drv.messages()) titles << m.title;
    EXPECT_EQ(titles, QStringList({"Error: 1205", "Error: 1205", "Error: 1205"}));
    EXPECT_NE(row(QStringLiteral("20111222")).value(0), QStringLiteral("BLOQUEADA"));
}

// ---------------------------------------------------------------- addresses with line breaks

// An address pasted with a line break (a header smuggled after it) is refused in the field it is
// typed in, with our message, in every dialog that takes one; nothing is stored or sent.
TEST_F(Passwords, AnAddressWithALineBreakIsRefusedWhereItIsTyped) {
    const QString pasted = QStringLiteral("ana@example.org\r\nBcc: otro@example.org");
    const QString refused = QStringLiteral("Stop|Atención|") + accounts::kAddressNotSendable;
    QStringList stayed;
    drv.on("A_CONTRA", [&](Screen& s) {
        s.type(12, QStringLiteral("gatito"));
        s.type(13, QStringLiteral("gatito"));
        s.choose(14, 5);
        s.type(15, QStringLiteral("gato"));
        s.paste(16, pasted);
        s.press(21);
        if (s.isOpen()) stayed << s.name();
        s.close();
    });
    drv.on("M_CONTRA", [&](Screen& s) {
        s.type(13, QStringLiteral("tiza"));
        s.press(21);
        s.type(15, QStringLiteral("Borrador"));
        s.type(16, QStringLiteral("Borrador"));
        s.choose(17, 9);
        s.type(18, QStringLiteral("novela"));
        s.paste(19, pasted);
        s.press(22);
        if (s.isOpen()) stayed << s.name();
        s.close();
    });
    drv.on("BLANQUEO", [&](Screen& s) {
        s.paste(16, pasted);
        s.press(21);
        if (s.isOpen()) stayed << s.name();
        s.press(22);
    });
    QStringList shown;
    select(QStringLiteral("30000001"));
    accounts::ALTACLA(login, state);
    shown << lastMessage();
    select(QStringLiteral("20111222"));
    accounts::MODICLA(login, state);
    shown << lastMessage();
    select(QStringLiteral("30000002"));
    drv.answerYes();
    accounts::SOLIBLANQUEO(2, login, state);
    shown << lastMessage();
    EXPECT_EQ(stayed, QStringList({"A_CONTRA", "M_CONTRA", "BLANQUEO"}));
    EXPECT_EQ(shown, QStringList({refused, refused, refused})) << trace();
    EXPECT_EQ(row(QStringLiteral("30000001")).value(0), QString());
    EXPECT_EQ(row(QStringLiteral("20111222")).value(4), QStringLiteral("laura@example.org"));
    EXPECT_FALSE(drv.events().join(u'\n').contains(QStringLiteral("wait|")));
}

// ---------------------------------------------------------------- e-mails

using testsupport::closedPort;

QString crlf(QString s) {
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& x : v.toArray()) out << x.toString();
    return out;
}

const QString kMailbox = QStringLiteral("mesa.ayuda@escuelas.example");

struct MailCase {
    const char* name;
    const char* doc;
    int kind;
    const char* typedAddress;  // into "BLANQUEO", "" when it must not open
    const char* recipient;     // "" when nothing is sent
    const char* subject;
    const char* body;
    const char* wait;  // wait|title|text
    const char* last;  // the last message: kind|title|text
};

class Mails : public Passwords, public ::testing::WithParamInterface<MailCase> {};

TEST_P(Mails, ReachTheServerAsRuled) {
    ASSERT_STRNE(PRADELIX_TEST_PYTHON, "") << "needs python3 with aiosmtpd (python3-aiosmtpd)";
    const MailCase& c = GetParam();
    SmtpSink sink(QStringLiteral("mesa"), QStringLiteral("secreto"));
    ASSERT_NE(sink.port(), 0);
    useMailServer(sink.port());
    select(QString::fromUtf8(c.doc));
    const QStringList before = row(QString::fromUtf8(c.doc));
    drv.answerYes();
    if (*c.typedAddress) {
        drv.on("BLANQUEO", [&](Screen& s) {
            EXPECT_EQ(s.title(), QStringLiteral("Blanqueo de Contraseña"));
            s.type(16, QString::fromUtf8(c.typedAddress));
            s.press(21);
        });
    }
    if (c.kind == 1) answerTheQuestion("gato");
    accounts::SOLIBLANQUEO(c.kind, login, state);
    const auto got = sink.messages();
    if (*c.recipient) {
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(strings(got[0]["rcpt_tos"]), QStringList({QString::fromUtf8(c.recipient)}));
        EXPECT_EQ(got[0]["mail_from"].toString(), kMailbox);
        EXPECT_EQ(got[0]["login"].toString(), QStringLiteral("mesa"));
        EXPECT_EQ(got[0]["subject"].toString(), QString::fromUtf8(c.subject));
        EXPECT_EQ(crlf(got[0]["body"].toString()).trimmed(), crlf(QString::fromUtf8(c.body)));
        EXPECT_TRUE(drv.events().contains(QString::fromUtf8(c.wait)))
            << drv.events().join(u'\n').toStdString();
    } else {
        EXPECT_TRUE(got.empty());
    }
    EXPECT_EQ(lastMessage(), QString::fromUtf8(c.last));
    EXPECT_EQ(row(QString::fromUtf8(c.doc)), before) << "a typed address is not stored";
    EXPECT_TRUE(drv.problems().isEmpty()) << drv.problems().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mails,
    ::testing::Values(
        MailCase{"RecoveryToTheAddressOnFile", "30000004", 1, "", "mara@example.org",
                 "RECUPERACIÓN DE CONTRASEÑA Pradelix",
                 "Docente: FESTEJO, MARA\r\nContrase#a: globo\r\n\r\nZorvex",
                 "wait|Recuperación de Contraseña|Enviando Correo Electrónico a "
                 "'mara@example.org', espere mientras prepara la conexión...",
                 "Info|Información|Ha sido enviado un Correo Electrónico a 'mara@example.org' "
                 "recordando la Contraseña ingresada,\r\npor favor, verifique su casilla de "
                 "mensajes..."},
        MailCase{"ResetRequestToTheMailbox", "30000004", 2, "", "mesa.ayuda@escuelas.example",
                 "BLANQUEO DE CONTRASEÑA Pradelix",
                 "Docente: FESTEJO, MARA\r\nDocumento: 30000004\r\n\r\nZorvex",
                 "wait|Blanqueo de Contraseña|Enviando Correo Electrónico a "
                 "'mesa.ayuda@escuelas.example', espere mientras prepara la conexión...",
                 "Info|Información|Ha sido enviado un Correo Electrónico a "
                 "'mesa.ayuda@escuelas.example' solicitando el Blanqueo de la Contraseña,\r\npor "
                 "favor, aguarde a que reciba un mail, avisándole que se ha efectuado "
                 "correctamente este proceso..."},
        MailCase{"ResetRequestCarriesTheTypedAddress", "30000002", 2, "Luis.Cerrado@Example.org",
                 "mesa.ayuda@escuelas.example", "BLANQUEO DE CONTRASEÑA Pradelix",
                 "Docente: CERRADO, LUIS\r\nDocumento: 30000002\r\nE-mail: "
                 "luis.cerrado@example.org\r\n\r\nZorvex",
                 "wait|Blanqueo de Contraseña|Enviando Correo Electrónico a "
                 "'mesa.ayuda@escuelas.example', espere mientras prepara la conexión...",
                 "Info|Información|Ha sido enviado un Correo Electrónico a "
                 "'mesa.ayuda@escuelas.example' solicitando el Blanqueo de la Contraseña,\r\npor "
                 "favor, aguarde a que reciba un mail, avisándole que se ha efectuado "
                 "correctamente este proceso..."},
        MailCase{"NoRecoveryWithoutAnAddressOnFile", "30000002", 1, "", "", "", "", "",
                 "Alert|Atención|La Base de Datos no registra su dirección de e-mail, por lo que "
                 "no es posible enviarle la Contraseña.\r\nUtilice \"Solicitar blanqueo de "
                 "contraseña por e-mail\" para que los responsables del Sistema verifiquen sus "
                 "datos y realicen el Blanqueo."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Passwords, NothingIsSentWhenDeclinedOrCancelledOrTheServerIsDown) {
    SmtpSink sink(QStringLiteral("mesa"), QStringLiteral("secreto"));
    ASSERT_NE(sink.port(), 0);
    useMailServer(sink.port());
    select(QStringLiteral("30000002"));  // no address on file
    drv.answerNo();
    accounts::SOLIBLANQUEO(2, login, state);
    drv.answerYes();
    drv.on("BLANQUEO", [](Screen& s) {
        s.press(21);  // blank: refused, the dialog stays
        EXPECT_TRUE(s.isOpen());
        s.type(16, QStringLiteral("sin-arroba"));
        s.press(21);
        EXPECT_TRUE(s.isOpen());
        s.press(22);
    });
    accounts::SOLIBLANQUEO(2, login, state);
    EXPECT_TRUE(sink.messages().empty());
    QStringList texts;
    for (const auto& m : drv.messages()) texts << m.text;
    EXPECT_TRUE(
        texts.contains(QStringLiteral("La dirección de correo ingresada no es correcta (@)")))
        << texts.join(u'\n').toStdString();

    const QString notSent = QStringLiteral(
        "Alert|Atención|No se pudo enviar el mensaje,\r\nhubo un error en la "
        "Conexión, o bien, la Dirección es incorrecta...");
    drv.clear();
    useMailServer(closedPort());
    select(QStringLiteral("30000004"));
    drv.answerYes();
    answerTheQuestion("gato");
    accounts::SOLIBLANQUEO(1, login, state);
    EXPECT_EQ(lastMessage(), notSent);

    // A server that greets and then stalls: the wait box closes after the settings' time-out.
    testsupport::StalledSmtpServer stalled;
    ASSERT_NE(stalled.port(), 0);
    drv.clear();
    useMailServer(stalled.port(), QStringLiteral("timeout=2\n"));
    drv.answerYes();
    answerTheQuestion("gato");
    accounts::SOLIBLANQUEO(1, login, state);
    EXPECT_EQ(lastMessage(), notSent);
}

TEST_F(Passwords, TheRecoveryMailNeedsTheSecretAnswerFirst) {
    SmtpSink sink(QStringLiteral("mesa"), QStringLiteral("secreto"));
    ASSERT_NE(sink.port(), 0);
    useMailServer(sink.port());
    select(QStringLiteral("30000004"));
    drv.answerYes();
    drv.on("OLVIDO", [](Screen& s) {
        EXPECT_EQ(s.text(12), QStringLiteral("Nombre o apodo de familiar"));
        for (const char* wrong : {"perro", "Gato", "gat"}) {
            if (!s.isOpen()) break;
            s.type(13, QString::fromUtf8(wrong));
            s.press(21);
        }
        EXPECT_TRUE(s.isOpen());
        s.press(22);
    });
    accounts::SOLIBLANQUEO(1, login, state);
    EXPECT_TRUE(sink.messages().empty()) << "no answer, no e-mail";
    EXPECT_EQ(state.wrongAnswersOf(QStringLiteral("30000004")), 3)
        << "the wrong answers count toward the lock";
    EXPECT_EQ(row(QStringLiteral("30000004")).value(0), QStringLiteral("BLOQUEADA"));
}

// The look-up never brings the password or the answer into the program; their checks are the
// server's, byte for byte: accents exact, case exact, trailing blanks ignored, a character the
// table cannot hold never equal to the "?" it would be stored as.
TEST_F(Passwords, PasswordsAndAnswersAreComparedByTheServer) {
    db.exec(QStringLiteral(
        "INSERT INTO personal (codigo, nombre, password, pregunta, respuesta) VALUES "
        "('40000001', 'ACENTO, ANA', 'Ñandú€', 3, 'pingüino'),"
        "('40000002', 'VIEJA, EVA', '????', 3, '??'),"
        "('40000003', 'DOCE, JUAN', '40000003', 3, 'tiza')"));
    select(QStringLiteral("40000001"));
    const sql::QueryResult* r = accounts::staff::row();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->hasColumn(u"password"));
    EXPECT_FALSE(r->hasColumn(u"respuesta"));
    using accounts::staff::PasswordState;
    EXPECT_EQ(accounts::staff::passwordState(), PasswordState::Set);
    struct Case {
        const char* typed;
        bool right;
    };
    for (const Case& c : {Case{"Ñandú€", true}, Case{" Ñandú€  ", true}, Case{"ñandú€", false},
                          Case{"Nandu€", false}, Case{"Ñandú", false}, Case{"Ñandú€x", false}}) {
        EXPECT_EQ(accounts::staff::passwordMatches(QString::fromUtf8(c.typed)), c.right) << c.typed;
    }
    EXPECT_EQ(accounts::staff::passwordForAnswer(QStringLiteral("pingüino ")),
              std::optional<QString>(QStringLiteral("Ñandú€")));
    EXPECT_FALSE(accounts::staff::passwordForAnswer(QStringLiteral("PINGÜINO")));
    EXPECT_FALSE(accounts::staff::passwordForAnswer(QStringLiteral("pinguino")));

    select(QStringLiteral("40000002"));
    EXPECT_FALSE(accounts::staff::passwordMatches(QStringLiteral("ΑΒΓΔ"))) << "Greek is no ?";
    EXPECT_FALSE(accounts::staff::passwordForAnswer(QStringLiteral("漢字")));
    EXPECT_TRUE(accounts::staff::passwordMatches(QStringLiteral("????")));

    select(QStringLiteral("40000003"));
    EXPECT_EQ(accounts::staff::passwordState(), PasswordState::TheDocument);
    select(QStringLiteral("30000001"));
    EXPECT_EQ(accounts::staff::passwordState(), PasswordState::Blank);
    EXPECT_FALSE(accounts::staff::passwordMatches(QStringLiteral("x")));
    select(QStringLiteral("30000002"));
    EXPECT_EQ(accounts::staff::passwordState(), PasswordState::Locked);
    EXPECT_FALSE(accounts::staff::passwordMatches(QStringLiteral("BLOQUEADA")));
    EXPECT_FALSE(accounts::staff::passwordForAnswer(QStringLiteral("perro"))) << "locked";
}

}  // namespace
