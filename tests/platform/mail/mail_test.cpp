/*
 * Sends mail through the real sender to small SMTP servers on the loopback address and compares
 * what the server took in with what the caller asked for. The delivery tests start a sink, hand
 * its port to mail::send or mail::FSENDMAIL, then read back the recorded messages and log-in
 * attempts as JSON objects. The settings test stands apart: it writes an INI file, points
 * PRADELIX_CONFIG at it and reads it back, so it needs neither a server nor Python.
 */
#include "platform/mail/mail.h"
#include "platform/mail/smtp_settings.h"

#include <gtest/gtest.h>

#include "smtp_sink.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>

#include <cstdlib>
#include <vector>

namespace {

using testsupport::SmtpSink;

// A value that is not an array gives an empty list, so a field absent from the sink's record fails
// the comparison with the expected recipients instead of crashing.
QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& x : v.toArray()) out << x.toString();
    return out;
}

using testsupport::closedPort;

// Account, password and TLS mode keep the struct's defaults. The first delivery test relies on
// this when it expects a null login.
mail::SmtpSettings loopback(int port) {
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.sender = QStringLiteral("mesa.ayuda@escuelas.example");
    return s;
}

class MailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a build without the
        // interpreter reports this one reason rather than a row of failed sends.
        ASSERT_STRNE(PRADELIX_TEST_PYTHON, "") << "needs python3 with aiosmtpd (python3-aiosmtpd)";
    }
};

TEST_F(MailTest, SpanishMessageReachesEveryRecipientIntact) {
    SmtpSink sink;
    // Port 0 counts as a sink that did not start; going on would blame the sender for it.
    ASSERT_NE(sink.port(), 0);

    // Long enough to need several encoded-words, with two-byte characters at every boundary.
    const QString subject = QStringLiteral(
        "RECUPERACIÓN DE CONTRASEÑA Pradelix – año, niñez, ñandú, pingüino, "
        "ÁÉÍÓÚ áéíóú ¿¡ €");
    // Mixes CRLF, a lone LF and a lone CR, which must all arrive as CRLF. The line that begins
    // with a dot matters because an SMTP receiver removes a leading dot, so the text survives only
    // if the sender doubles or encodes it.
    const QString body = QStringLiteral(
        "Docente: PÉREZ, María Ñúñez\r\nContrase#a: clave\r\n"
        "Respuesta a la Pregunta Secreta: Toño\r\n\r\n"
        ".una línea con punto al comienzo\nsolo LF\rsolo CR\r\n"
        "Zorvex");
    mail::Message m;
    m.from = QStringLiteral("mesa.ayuda@escuelas.example");
    m.to = {QStringLiteral("maria.nunez@escuelas.example"), QStringLiteral("otro@example.org")};
    m.subject = subject;
    m.body = body;

    QString error;
    ASSERT_TRUE(mail::send(loopback(sink.port()), m, &error)) << error.toStdString();

    const auto got = sink.messages();
    ASSERT_EQ(got.size(), 1u);
    const QJsonObject& r = got[0];
    // The envelope is checked apart from the From and To headers below: the server delivers by the
    // envelope, and correct headers would not show that both recipients were given to it.
    EXPECT_EQ(r["mail_from"].toString(), m.from);
    EXPECT_EQ(strings(r["rcpt_tos"]), m.to);
    EXPECT_TRUE(r["login"].isNull());
    EXPECT_EQ(r["subject"].toString(), subject);
    EXPECT_EQ(r["body"].toString(),
              QStringLiteral("Docente: PÉREZ, María Ñúñez\r\nContrase#a: clave\r\n"
                             "Respuesta a la Pregunta Secreta: Toño\r\n\r\n"
                             ".una línea con punto al comienzo\r\nsolo LF\r\nsolo CR\r\n"
                             "Zorvex"));
    EXPECT_EQ(r["from"].toString(), m.from);
    EXPECT_EQ(r["to"].toString(), m.to.join(QStringLiteral(", ")));
    EXPECT_EQ(r["content_type"].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(r["charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_FALSE(r["date"].toString().isEmpty());
    EXPECT_TRUE(r["message_id"].toString().endsWith(QStringLiteral("@escuelas.example>")));
    EXPECT_TRUE(r["defects"].toArray().isEmpty())
        << QJsonDocument(r["defects"].toArray()).toJson().toStdString();

    // On the wire: 7-bit, CRLF only, and no line longer than a mail line should be.
    const QByteArray raw = QByteArray::fromBase64(r["raw"].toString().toLatin1());
    // Splitting at LF leaves the CR at the end of each piece, and the checks below count on it.
    for (const QByteArray& line : raw.split('\n')) {
        if (line.isEmpty()) continue;  // after the last CRLF
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        // 78 characters, the usual limit for a mail line, plus the CR still attached make 79.
        EXPECT_LE(line.size(), 79) << line.toStdString();
        for (char ch : line) EXPECT_EQ(static_cast<unsigned char>(ch) & 0x80, 0);
        // With the closing CR cut off, a CR that remains stands alone inside the line.
        EXPECT_FALSE(line.chopped(1).contains('\r')) << line.toStdString();
    }
}

TEST_F(MailTest, FsendmailLogsInWithTheAccount) {
    const QString account = QStringLiteral("mesa.ayuda@escuelas.example");
    const QString password = QStringLiteral("Clave,Segura;ñ");
    struct Case {
        const char* name;
        QString typedPassword;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"right password, trailing blanks trimmed", password + QStringLiteral("   "), true},
        {"wrong password", QStringLiteral("otra-clave"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case, so that the message accepted in the first is not counted in
        // the second.
        SmtpSink sink(account, password);
        ASSERT_NE(sink.port(), 0);
        // Starts as true so that the wrong-password case passes only if the call itself writes
        // false.
        bool ok = true;
        QString error;
        mail::FSENDMAIL(ok, QStringLiteral("127.0.0.1  "), account + QStringLiteral("  "),
                        QStringLiteral("docente@example.org  "),
                        QStringLiteral("BLANQUEO DE CONTRASEÑA Pradelix"),
                        QStringLiteral("Docente: Núñez\r\nDocumento: 12345678\r\n\r\nZorvex  "),
                        account + QStringLiteral(" "), c.typedPassword, sink.port(),
                        mail::TlsMode::Off, &error);
        EXPECT_EQ(ok, c.sent) << error.toStdString();

        const auto attempts = sink.authAttempts();
        ASSERT_FALSE(attempts.empty());
        // Looks at the last attempt only, leaving the sender free to make more than one.
        EXPECT_EQ(attempts.back()["login"].toString(), account);

        const auto got = sink.messages();
        if (!c.sent) {
            EXPECT_TRUE(got.empty());
            EXPECT_FALSE(error.isEmpty());
            // The reason may be shown or logged by the caller, so it must not repeat the typed
            // password.
            EXPECT_FALSE(error.contains(c.typedPassword));
            // No message exists in this case, so the checks on got[0] must not be reached.
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]["login"].toString(), account);
        EXPECT_EQ(got[0]["mail_from"].toString(), account);
        EXPECT_EQ(strings(got[0]["rcpt_tos"]), QStringList{QStringLiteral("docente@example.org")});
        EXPECT_EQ(got[0]["subject"].toString(), QStringLiteral("BLANQUEO DE CONTRASEÑA Pradelix"));
        EXPECT_EQ(got[0]["body"].toString(),
                  QStringLiteral("Docente: Núñez\r\nDocumento: 12345678\r\n\r\nZorvex"));
    }
}

// Every failure comes back as false with a reason, and nothing reaches the server: not a
// message, not a header or recipient smuggled in a line break, not the password without TLS.
TEST_F(MailTest, FailuresReportFalseAndSendNothing) {
    // One sink serves the whole list; its records are examined once, after the loop.
    SmtpSink sink(QStringLiteral("cuenta"), QStringLiteral("secreto"));
    ASSERT_NE(sink.port(), 0);
    const int down = closedPort();

    struct Case {
        const char* name;
        int port;
        mail::TlsMode tls;
        QString recipient;
        QString subject;
        QString sender;
    };
    const QString to = QStringLiteral("docente@example.org");
    const QString subject = QStringLiteral("RECUPERACIÓN DE CONTRASEÑA Pradelix");
    const QString from = QStringLiteral("mesa@example.org");
    // Each row departs from a plain message in one respect. The recipient with a line break, put
    // as it stands between the angle brackets of RCPT TO, would read as two complete commands, the
    // second naming another address.
    const std::vector<Case> cases = {
        {"server down", down, mail::TlsMode::StartTlsIfOffered, to, subject, from},
        {"TLS required, server offers no STARTTLS", sink.port(), mail::TlsMode::Require, to,
         subject, from},
        // With an account, "try" is "require": a stripped STARTTLS offer gets no password.
        {"account set, tls try, server offers no STARTTLS", sink.port(),
         mail::TlsMode::StartTlsIfOffered, to, subject, from},
        {"line break in the subject", sink.port(), mail::TlsMode::StartTlsIfOffered, to,
         subject + QStringLiteral("\r\nBcc: intruso@example.org"), from},
        {"line break in the recipient", sink.port(), mail::TlsMode::StartTlsIfOffered,
         to + QStringLiteral(">\r\nRCPT TO:<intruso@example.org"), subject, from},
        {"two recipients in one", sink.port(), mail::TlsMode::StartTlsIfOffered,
         to + QStringLiteral(",intruso@example.org"), subject, from},
        {"line break in the sender", sink.port(), mail::TlsMode::StartTlsIfOffered, to, subject,
         from + QStringLiteral("\nBcc: intruso@example.org")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        QString error;
        mail::FSENDMAIL(ok, QStringLiteral("127.0.0.1"), c.sender, c.recipient, c.subject,
                        QStringLiteral("cuerpo"), QStringLiteral("cuenta"),
                        QStringLiteral("secreto"), c.port, c.tls, &error);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("secreto")));
    }
    EXPECT_TRUE(sink.messages().empty());
    // Refusal has to come before the log-in, unlike the wrong-password case above, where an
    // attempt is expected.
    EXPECT_TRUE(sink.authAttempts().empty());
}

// A server that greets and then never answers: the send gives up after the settings' time-out
// with a reason, instead of holding the caller (and its wait box) for ever.
TEST_F(MailTest, StalledServerEndsInFailureAfterTheTimeout) {
    testsupport::StalledSmtpServer server;

    mail::SmtpSettings settings = loopback(server.port());
    // Short, to keep the run quick. The test holds no clock of its own: a send that ignored the
    // limit would show up as a test that does not end.
    settings.timeoutSeconds = 2;
    mail::Message m;
    m.from = settings.sender;
    m.to = {QStringLiteral("docente@example.org")};
    m.subject = QStringLiteral("asunto");
    m.body = QStringLiteral("cuerpo");
    QString error;
    EXPECT_FALSE(mail::send(settings, m, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MailSettings, ReadsTheSmtpSectionOfTheSettingsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pradelix.ini"));
    struct Case {
        const char* name;
        QByteArray smtpSection;
        QString host;
        int port;
        QString account;
        QString password;
        QString sender;
        mail::TlsMode tls;
    };
    using mail::TlsMode;
    // An absent value and a malformed one are told apart. Without a port line the port is 25, but
    // "smtp" gives 0; without a tls line TLS is used if offered, but the mistyped "requiere" gives
    // Require, so a typing error never lowers the protection. A password keeps its commas with or
    // without quotes: uno,dos stays one string.
    const std::vector<Case> cases = {
        {"everything set",
         "host=mail.example.org\nport=587\naccount=mesa@example.org\n"
         "password=\"a,b;c d\"\nsender=mesa@example.org\ntls=require\n",
         "mail.example.org", 587, "mesa@example.org", "a,b;c d", "mesa@example.org",
         TlsMode::Require},
        {"defaults", "host=mail.example.org\n", "mail.example.org", 25, "", "", "",
         TlsMode::StartTlsIfOffered},
        {"unquoted commas, tls off", "password=uno,dos\ntls=off\n", "", 25, "", "uno,dos", "",
         TlsMode::Off},
        {"bad port, mistyped tls", "port=smtp\ntls=requiere\n", "", 0, "", "", "",
         TlsMode::Require},
        {"tls try", "tls=try\n", "", 25, "", "", "", TlsMode::StartTlsIfOffered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        // The same path is rewritten for each case; truncating keeps the tail of a longer section
        // from leaking into the next one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The database section has its own host and password. Where a case leaves the SMTP host
        // out, the expected value is empty, so a reader that mixed up the sections would return
        // db.example.org and fail.
        f.write("[database]\nhost=db.example.org\npassword=other\n\n[smtp]\n" + c.smtpSection);
        f.close();
        // A new file takes its mode from the process umask, which often lets others read it, and
        // the password would then be ignored. Owner-only access is therefore set before reading.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        // The variable holds for the whole process and replaces a value already set, so it must be
        // in place before either call below looks for the file.
        ASSERT_EQ(setenv("PRADELIX_CONFIG", path.toLocal8Bit().constData(), 1), 0);
        EXPECT_EQ(mail::settingsFilePath(), path);
        const mail::SmtpSettings s = mail::readSmtpSettings();
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.account, c.account);
        EXPECT_EQ(s.password, c.password);
        EXPECT_EQ(s.sender, c.sender);
        EXPECT_EQ(s.tls, c.tls);
    }
    // A file that others can read: its password is known to them and is not used.
    ASSERT_TRUE(QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_TRUE(mail::readSmtpSettings().password.isEmpty());
    EXPECT_EQ(mail::readSmtpSettings().port, 25);
    // Later tests in the same process would otherwise be pointed at a file that goes away with the
    // temporary directory.
    unsetenv("PRADELIX_CONFIG");
}

}  // namespace
