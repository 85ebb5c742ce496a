/*
 * Sends one plain-text e-mail over SMTP by building the message text itself and letting libcurl
 * carry it. FSENDMAIL trims its arguments and passes them to send(), which checks host, port,
 * addresses and subject before it loads the library or connects. Those checks must come first,
 * because buildMessage() copies addresses into the headers as they are. The finished bytes then
 * wait in an Upload, from which readUpload() feeds the transfer piece by piece. Between calls only
 * the function table of curlApi() is kept, and it is filled once.
 */
#include "platform/mail/mail.h"

#include "base/text.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace mail {

namespace {

// An upper limit: send() uses the whole exchange's time-out instead when that is shorter.
constexpr long kConnectTimeoutSeconds = 30;
// 52 base64 characters: a word is 64 long, and "Subject: " plus one fits in 76.
constexpr qsizetype kEncodedWordBytes = 39;
// A multiple of 4, so each full line is whole base64 groups and decodes by itself to 57 bytes.
constexpr qsizetype kBase64LineLength = 76;

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A tab passes here, but isPlainHeaderText() turns it down, so a subject with a tab travels as
// encoded-words.
bool hasControl(const QString& s) {
    for (QChar c : s) {
        if (isControl(c) && c != u'\t') return true;
    }
    return false;
}

// A host name, an IPv4 address or an IPv6 address (bare or in brackets) as it goes in the URL.
QString urlHost(const QString& host) {
    // An empty result means "not usable" throughout; send() refuses it and messageIdDomain() falls
    // back to another name.
    if (host.isEmpty()) return {};
    QString bare = host;
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed) bare = host.mid(1, host.size() - 2);
    const bool ipv6 = bare.contains(u':');
    if (bracketed && !ipv6) return {};
    for (QChar c : bare) {
        const char16_t u = c.unicode();
        // Only these ASCII characters pass, so "/", "@", "?" or "%" in a host cannot change the
        // other parts of the URL, and the callers' toLatin1() loses nothing.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '.' || u == '-' ||
                        (ipv6 ? u == ':' : u == '_');
        if (!ok) return {};
    }
    // The colons of a bare IPv6 address would run into the port, so "fe80::1" becomes "[fe80::1]".
    return ipv6 ? u'[' + bare + u']' : bare;
}

bool isPlainHeaderText(const QString& s) {
    // Text holding "=?" is encoded even when it is ASCII, since a mail reader could take it for an
    // encoded-word and decode it. 60 characters after "Subject: " make a line of 69.
    if (s.size() > 60 || s.contains(QLatin1String("=?"))) return false;
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    }
    return true;
}

// The subject as printable ASCII: as it is when it already is, else RFC 2047 encoded-words in
// UTF-8 and base64, one per folded line, never splitting a character between two words.
QByteArray encodeSubject(const QString& subject) {
    if (isPlainHeaderText(subject)) return subject.toLatin1();
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < subject.size();) {
        // A surrogate pair is taken as one step of 2, because either half converted alone would
        // not give the character's UTF-8 bytes.
        const qsizetype n = subject.at(i).isHighSurrogate() && i + 1 < subject.size() &&
                                    subject.at(i + 1).isLowSurrogate()
                                ? 2
                                : 1;
        const QByteArray bytes = subject.mid(i, n).toUtf8();
        // A character that no longer fits starts the next word. With 14 characters of 3 bytes, 13
        // fill the 39 bytes and the last goes into a second word. A character has at most 4 bytes,
        // so an empty chunk is never pushed.
        if (chunk.size() + bytes.size() > kEncodedWordBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += n;
    }
    if (!chunk.isEmpty()) words << chunk;
    for (QByteArray& w : words) w = "=?UTF-8?B?" + w.toBase64() + "?=";
    // The blank after the line break marks a continued header line; decoders drop the white space
    // between neighbouring encoded-words, so the subject comes back unbroken.
    return words.join("\r\n ");
}

QByteArray encodeBody(const QString& body) {
    QString text = body;
    // CRLF must shrink to LF before lone CRs are replaced, or each CRLF would become two line
    // ends. "a\r\nb\rc" passes through "a\nb\nc" and ends as "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray b64 = text.toUtf8().toBase64();
    QByteArray out;
    // Two bytes for each full line and two for a last short one: 100 characters need 100 + 2 + 2 =
    // 104.
    out.reserve(b64.size() + b64.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += kBase64LineLength) {
        out += b64.mid(i, kBase64LineLength);
        out += "\r\n";
    }
    return out;
}

QByteArray messageIdDomain(const QString& from) {
    // Without an "@", lastIndexOf() gives -1 and the whole text is taken as the domain; the
    // contains() test below then sends that case to "localhost".
    const QString domain = from.mid(from.lastIndexOf(u'@') + 1);
    const QString host = urlHost(domain);
    if (from.contains(u'@') && !host.isEmpty() && !host.startsWith(u'[')) return host.toLatin1();
    return "localhost";
}

// Addresses go in unescaped, so the caller must have passed each through isValidAddress(); a line
// break in one would start a new header.
QByteArray buildMessage(const Message& m) {
    QByteArray to;
    for (const QString& r : m.to) {
        // One recipient per folded line keeps a long list from making one very long header line.
        if (!to.isEmpty()) to += ",\r\n ";
        to += r.toUtf8();
    }
    QByteArray out;
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + m.from.toUtf8() + "\r\n";
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodeSubject(m.subject) + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
           messageIdDomain(m.from) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    // The empty line ends the headers; everything after it is body.
    out += "\r\n";
    out += encodeBody(m.body);
    return out;
}

// The message and how much of it has been handed over; it must stay alive until easyPerform()
// returns.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// libcurl calls this repeatedly until it returns 0, which marks the end. With 100 bytes of data
// and room for 64, the calls return 64, 36 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, up->data.size() - up->pos);
    if (n <= 0) return 0;
    memcpy(buffer, up->data.constData() + up->pos, static_cast<size_t>(n));
    up->pos += n;
    return static_cast<size_t>(n);
}

// The SMTP client library, loaded the first time a message is sent: with it come TLS,
// Kerberos and LDAP libraries that the rest of the program never needs in memory.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    // Variadic, so the compiler converts nothing to the type an option expects: numbers must be
    // passed as long or curl_off_t exactly, hence the 1L and the casts in send().
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};

// Null when the library or one of its functions is missing.
const CurlApi* curlApi() {
    // The initialiser of a local static runs once even when several threads arrive together, which
    // also keeps globalInit() to a single call. A failure is remembered too: later sends get null
    // without another try.
    static const CurlApi* const loaded = []() -> const CurlApi* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        // Static, because its address is handed out and used after the lambda has returned.
        static CurlApi api;
        bool complete = true;
        // Takes the pointer type from the field itself, and one missing function leaves `complete`
        // false for good.
        const auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            complete = complete && fn;
        };
        bind(api.globalInit, "curl_global_init");
        bind(api.easyInit, "curl_easy_init");
        bind(api.easySetopt, "curl_easy_setopt");
        bind(api.easyPerform, "curl_easy_perform");
        bind(api.easyGetinfo, "curl_easy_getinfo");
        bind(api.easyStrerror, "curl_easy_strerror");
        bind(api.easyCleanup, "curl_easy_cleanup");
        bind(api.slistAppend, "curl_slist_append");
        bind(api.slistFreeAll, "curl_slist_free_all");
        // The order matters: globalInit may be null unless `complete` holds.
        if (!complete || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &api;
    }();
    return loaded;
}

// curlApi() cannot be null here: a handle exists only after it gave a table, and unique_ptr skips
// the deleter for a null pointer.
struct CurlDeleter {
    void operator()(CURL* c) const { curlApi()->easyCleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curlApi()->slistFreeAll(l); }
};

long curlTlsLevel(TlsMode mode) {
    // Off never upgrades; Require refuses to go on without STARTTLS.
    switch (mode) {
        case TlsMode::Require:
            return CURLUSESSL_ALL;
        case TlsMode::Off:
            return CURLUSESSL_NONE;
        case TlsMode::StartTlsIfOffered:
            break;
    }
    // Goes on in plain text when the server offers no STARTTLS. As send() passes the result of
    // effectiveTls(), this is reached only without an account.
    return CURLUSESSL_TRY;
}

}  // namespace

TlsMode effectiveTls(const SmtpSettings& settings) {
    if (settings.tls == TlsMode::StartTlsIfOffered && !settings.account.isEmpty())
        return TlsMode::Require;
    return settings.tls;
}

// An address goes into the envelope as <address> and into a header as it is: anything that
// could end it early, add a line or add another address is refused.
bool isValidAddress(const QString& address) {
    if (address.isEmpty()) return false;
    for (QChar c : address) {
        if (isControl(c) || c.isSpace() || c == u'<' || c == u'>' || c == u',' || c == u';')
            return false;
    }
    return true;
}

bool send(const SmtpSettings& settings, const Message& message, QString* error) {
    const QString host = urlHost(settings.host);
    if (host.isEmpty()) {
        setError(error, QStringLiteral("SMTP server host not set or not valid"));
        return false;
    }
    // Port 0 is also how readSmtpSettings() reports a port it could not accept.
    if (settings.port < 1 || settings.port > 65535) {
        setError(error, QStringLiteral("SMTP server port not valid"));
        return false;
    }
    // The sender is taken from the message; settings.sender is not read here, so a caller must
    // copy it over as FSENDMAIL does.
    if (!isValidAddress(message.from)) {
        setError(error, QStringLiteral("sender address not valid: \"%1\"").arg(message.from));
        return false;
    }
    if (message.to.isEmpty()) {
        setError(error, QStringLiteral("no recipient"));
        return false;
    }
    for (const QString& r : message.to) {
        if (!isValidAddress(r)) {
            setError(error, QStringLiteral("recipient address not valid: \"%1\"").arg(r));
            return false;
        }
    }
    // The body needs no such check, since base64 leaves no line of it that could pass for a header
    // or an SMTP command.
    if (hasControl(message.subject)) {
        setError(error, QStringLiteral("subject holds a line break or control character"));
        return false;
    }

    const CurlApi* api = curlApi();
    if (!api) {
        setError(error, QStringLiteral("cannot load the SMTP client library (libcurl)"));
        return false;
    }
    // The recipient list outlives the handle that uses it.
    std::unique_ptr<curl_slist, SlistDeleter> recipients;
    for (const QString& r : message.to) {
        const QByteArray item = "<" + r.toUtf8() + ">";
        // The library copies the string, so `item` may go after each round. On failure the old
        // list is untouched and `recipients` frees it.
        curl_slist* grown = api->slistAppend(recipients.get(), item.constData());
        if (!grown) {
            setError(error, QStringLiteral("out of memory"));
            return false;
        }
        if (!recipients) recipients.reset(grown);  // later items keep the same head
    }

    std::unique_ptr<CURL, CurlDeleter> curl(api->easyInit());
    if (!curl) {
        setError(error, QStringLiteral("cannot start the SMTP client"));
        return false;
    }
    CURL* c = curl.get();

    const QByteArray url = "smtp://" + host.toLatin1() + ":" + QByteArray::number(settings.port);
    const QByteArray from = "<" + message.from.toUtf8() + ">";
    const QByteArray user = settings.account.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    Upload upload{buildMessage(message)};
    char curlError[CURL_ERROR_SIZE] = {};

    api->easySetopt(c, CURLOPT_URL, url.constData());
    api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // Keeps libcurl from using signals for its time-outs, which matters when the send runs on a
    // worker thread.
    api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    // A setting of 60 gives 30 here, 10 gives 10, and 0 or less gives 1, because libcurl does not
    // read 0 as "at once" but as its own default.
    api->easySetopt(c, CURLOPT_CONNECTTIMEOUT,
                    std::min<long>(kConnectTimeoutSeconds, std::max(1, settings.timeoutSeconds)));
    api->easySetopt(c, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, settings.timeoutSeconds)));
    api->easySetopt(c, CURLOPT_USE_SSL, curlTlsLevel(effectiveTls(settings)));
    if (!user.isEmpty()) {
        api->easySetopt(c, CURLOPT_USERNAME, user.constData());
        api->easySetopt(c, CURLOPT_PASSWORD, password.constData());
    }
    api->easySetopt(c, CURLOPT_MAIL_FROM, from.constData());
    api->easySetopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    api->easySetopt(c, CURLOPT_UPLOAD, 1L);
    api->easySetopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    api->easySetopt(c, CURLOPT_READFUNCTION, readUpload);
    api->easySetopt(c, CURLOPT_READDATA, &upload);
    api->easySetopt(c, CURLOPT_ERRORBUFFER, curlError);

    const CURLcode rc = api->easyPerform(c);
    if (rc != CURLE_OK) {
        // The buffer starts zeroed, so empty text means libcurl left no detail and the general
        // text for the code is used.
        QString text = QString::fromUtf8(curlError);
        if (text.isEmpty()) text = QString::fromUtf8(api->easyStrerror(rc));
        long reply = 0;
        api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        // SMTP refusals are 4xx and 5xx; `reply` stays 0 when no answer arrived, and then nothing
        // is added.
        if (reply >= 400) text += QStringLiteral(" (server reply %1)").arg(reply);
        // The library's text goes in last: arg() fills the lowest place marker present, so a "%1"
        // inside that text would otherwise catch a later value.
        setError(error, QStringLiteral("e-mail not sent through %1:%2: %3")
                            .arg(settings.host)
                            .arg(settings.port)
                            .arg(text));
        return false;
    }
    return true;
}

void FSENDMAIL(bool& ok, const QString& server, const QString& sender, const QString& recipient,
               const QString& subject, const QString& body, const QString& account,
               const QString& password, int port, TlsMode tls, QString* error, int timeoutSeconds) {
    SmtpSettings settings;
    settings.host = base::trimRight(server);
    settings.port = port;
    settings.account = base::trimRight(account);
    settings.password = base::trimRight(password);
    settings.sender = base::trimRight(sender);
    settings.tls = tls;
    settings.timeoutSeconds = timeoutSeconds;

    Message message;
    message.from = settings.sender;
    // Exactly one recipient: a comma-separated list is refused by isValidAddress(), not split.
    message.to = QStringList{base::trimRight(recipient)};
    message.subject = base::trimRight(subject);
    message.body = base::trimRight(body);

    // `ok` is never set to true here, so a failure noted earlier by the caller survives a
    // successful send.
    if (!send(settings, message, error)) ok = false;
}

}  // namespace mail
