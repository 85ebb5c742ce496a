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
};

// The settings file: $PRADELIX_CONFIG, else ~/.config/pradelix/pradelix.ini.
QString settingsFilePath();

// The [smtp] section of the settings file at `iniPath` (the settings file when empty). Missing
// keys keep the defaults above; a port that is not a number from 1 to 65535 reads as 0, which
// the send refuses; a tls value other than try, require, off or empty reads as require, so that a
// mistyped setting never sends the password in the clear.
SmtpSettings readSmtpSettings(const QString& iniPath = {});

}  // namespace mail
