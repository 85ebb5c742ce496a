#pragma once

#include <QString>

// The SMTP account the program sends its e-mails through, as the installation sets it in the
// [smtp] section of the settings file:
//
//   [smtp]
//   host=mail.example.org
//   port=25                ; 25 when missing
//   account=mesa@example.org
//   password="secret"      ; quote it when it holds commas, semicolons or quotes
//   sender=mesa@example.org
//   tls=try                ; try (STARTTLS when the server offers it), require, off
//   timeout=60             ; seconds for the whole exchange (60 when missing or not valid)
//
// With an account set, "try" (and a missing tls) means require: the account's password never
// crosses the network in the clear, so an attacker who strips the server's STARTTLS offer gets
// a refusal rather than the password. Only an explicit tls=off sends it without TLS.
//
// The password lives only here: it is never built into the program, logged or shown.
namespace mail {

enum class TlsMode {
    StartTlsIfOffered,  // STARTTLS when the server offers it, plain otherwise
    Require,            // refuse to send unless the session is upgraded with STARTTLS
    Off,                // never STARTTLS
};

struct SmtpSettings {
    QString host;
    int port = 25;
    QString account;   // empty: no authentication
    QString password;  // never logged or shown
    QString sender;    // address of the service mailbox
    TlsMode tls = TlsMode::StartTlsIfOffered;
    // The whole exchange, from connecting to the server's last reply: a server that accepts
    // the connection and then stalls must not hold the caller for ever.
    int timeoutSeconds = 60;
};

// The TLS level a send really uses: StartTlsIfOffered becomes Require when an account logs in.
TlsMode effectiveTls(const SmtpSettings& settings);

// The settings file: $PRADELIX_CONFIG, else ~/.config/pradelix/pradelix.ini.
QString settingsFilePath();

// The [smtp] section of the settings file at `iniPath` (the settings file when empty). Missing
// keys keep the defaults above; a port that is not a number from 1 to 65535 reads as 0, which
// the send refuses; a tls value other than try, require, off or empty reads as require, so that a
// mistyped setting never sends the password in the clear.
SmtpSettings readSmtpSettings(const QString& iniPath = {});

}  // namespace mail
