#pragma once

#include "platform/mail/smtp_settings.h"

#include <QString>
#include <QStringList>

// Plain-text e-mails sent through the SMTP account of the settings.
//
// The message is UTF-8 (Content-Type text/plain; charset=UTF-8, body in base64, subject as
// RFC 2047 encoded-words), with Date and Message-ID, CRLF line ends. The connection gives up
// after 30 seconds without reaching the server and the whole exchange after the settings'
// time-out; STARTTLS is used as the settings say (required when an account logs in), and the
// account logs in only when one is set. Sending blocks the calling thread; it shares no state,
// so it may run on a worker thread.
namespace mail {

struct Message {
    QString from;     // sender address (envelope and From header)
    QStringList to;   // recipient addresses (envelope and To header)
    QString subject;  // one line
    QString body;     // plain text; any of CRLF, LF or CR ends a line
};

// Hands `message` to the server of `settings`. Returns true when the server accepted it for
// delivery; otherwise false with the reason in `error` (never holding the password). A
// subject or address with a line break or another control character is refused before
// connecting, so nothing typed can add a header or a recipient.
bool send(const SmtpSettings& settings, const Message& message, QString* error = nullptr);

// An address send() takes: not empty, without blanks, line breaks or other control characters,
// and without "<", ">", "," or ";" (which could end it early or add another address).
bool isValidAddress(const QString& address);

// The password e-mail of the account self-service: one plain-text e-mail from `sender` to
// `recipient` through `server`:`port`, logging in as `account` with `password`; every text
// loses its trailing blanks first. `ok` is left as the caller set it when the message was
// handed to the server and becomes false when any step failed. `tls` is the setting of the
// account (SmtpSettings::tls); `error`, when given, receives the reason of a failure;
// `timeoutSeconds` bounds the whole exchange (SmtpSettings::timeoutSeconds).
void FSENDMAIL(bool& ok, const QString& server, const QString& sender, const QString& recipient,
               const QString& subject, const QString& body, const QString& account,
               const QString& password, int port, TlsMode tls, QString* error = nullptr,
               int timeoutSeconds = SmtpSettings{}.timeoutSeconds);

}  // namespace mail
