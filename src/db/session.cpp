/*
 * Opens database connections, reports their errors in Spanish and turns values into SQL literals.
 * CONNECTTO attaches a routine that passes connection errors to MIERROR, which can show a message
 * unless a QuietErrors guard is alive. The session settings travel in one SET statement and are
 * sent one by one if that was refused. An opened connection can be handed to setServer, which
 * keeps it until it is replaced or endServer closes it; server() lends out a plain pointer.
 */
#include "db/session.h"

#include "base/dates.h"
#include "db/messages.h"
#include "db/transaction.h"
#include "platform/sql/literal.h"

#include <utility>

namespace db {

QString errorMessage(int number) {
    switch (number) {
        case 1045:
            return QStringLiteral("No está definido el Usuario de la Base de Datos!");
        case 1054:
            return QStringLiteral("No encuentra uno o uno de los campos en la tabla!");
        case 1064:
            return QStringLiteral("Error en la escritura de la sentencia!");
        case 1146:
            return QStringLiteral(
                "El nombre de la tabla ingresada, no existe en la Base de Datos!");
        case 2003:
            return QStringLiteral(
                       "Se ha producido un error en la conexión con la Base de Datos de "
                       "Internet!\r\n\r\nPuede deberse a:\r\n- Corte en el Servicio de Internet "
                       "en Zorvex") +
                   QStringLiteral(
                       "\r\n- Mantenimiento en la Base de Datos del Sistema\r\n- Apagado del "
                       "Servidor por cuestiones climáticas\r\n\r\nEstamos trabajando para "
                       "reestablecer el servicio...\r\nSepa disculparnos por las molestias "
                       "ocasionadas!");
        case 2013:
            return QStringLiteral(
                "Se ha perdido la conexión con la Base de Datos, verifique la conexión a "
                "Internet y reinicie el sistema!");
        case 2026:
            // The encrypted connection could not be made: no TLS offered, or a certificate
            // that does not verify.
            return QStringLiteral(
                "No pudo establecerse una conexión cifrada (TLS) con la Base de Datos!\r\n"
                "Verifique el certificado del servidor y los ajustes tls y tls_ca del archivo "
                "de configuración (tls=required por omisión).");
        case 9012:
            return QStringLiteral("Error en la grabación de datos de la tabla!");
        default:
            return QStringLiteral("Error de conexión con la Base de Datos!");
    }
}

namespace {
// A count rather than a flag, so that an inner guard ending leaves the outer one in force.
int quietDepth = 0;
}  // namespace

QuietErrors::QuietErrors() {
    ++quietDepth;
}
QuietErrors::~QuietErrors() {
    --quietDepth;
}
bool QuietErrors::active() {
    return quietDepth > 0;
}

// The connected flag is cleared even when the message is kept quiet, since CONNECTTO reads it to
// detect a failed opening.
void MIERROR(sql::Connection* connection, int number, bool, bool& connected, bool show) {
    if (show && !QuietErrors::active()) {
        // A text refused before it was written: the layer's own message names the field.
        const bool refusedText = number == sql::kCharacterNotHeld || number == sql::kTextTooLong;
        showConnectionError(
            connection, MessageKind::Error, QStringLiteral("Error: ") + QString::number(number),
            refusedText && connection ? connection->lastError().text : errorMessage(number));
    }
    connected = false;
}

// Two assignments a = 1 and b = 2 become SET a = 1, b = 2.
QString sessionSettingsStatement() {
    QStringList assignments;
    for (const SessionStatement& s : kSessionStatements)
        assignments << QString::fromUtf8(s.assignment);
    return QStringLiteral("SET ") + assignments.join(QStringLiteral(", "));
}

std::unique_ptr<sql::Connection> CONNECTTO(const ConnectionSettings& settings, bool show,
                                           const FailureHook& onFailure) {
    // The flag the routine clears; it outlives this call since the routine stays attached.
    auto connected = std::make_shared<bool>(true);
    // The hook hears the first error of the opening, before its message shows; the routine
    // forgets it once the opening is over.
    auto hook = std::make_shared<FailureHook>(onFailure);
    auto routine = [connected, show, hook](sql::Connection& c, int number, const QString& text) {
        if (*hook) {
            // The hook is emptied before it is called, so an error raised while it runs does not
            // call it again.
            const FailureHook once = std::exchange(*hook, FailureHook());
            once(number, text);
        }
        MIERROR(&c, number, false, *connected, show);
    };
    // The destructor clears the shared hook on every return path, failed openings included, while
    // the routine stays attached to the connection.
    struct Forget {
        std::shared_ptr<FailureHook> hook;
        ~Forget() { *hook = nullptr; }
    } forget{hook};
    // The settings go with the session's own set-up, in the same round trip; a refusal is
    // reported below by the setting that is refused on its own.
    sql::ConnectionOptions options = settings.options();
    options.sessionStatements = {sessionSettingsStatement()};
    auto connection = std::make_unique<sql::Connection>(options, routine);
    // An error reported during construction clears the flag, so the opening counts as failed even
    // if the connection says it is open.
    if (!*connected || !connection->isOpen()) return nullptr;
    // A kept statement means the server accepted the joint SET. An empty list means it was
    // refused, and the loop below sends each setting alone to name the one at fault.
    if (!connection->sessionStatements().isEmpty()) return connection;
    for (const SessionStatement& s : kSessionStatements) {
        if (!connection->addSessionStatement(QStringLiteral("SET ") +
                                             QString::fromUtf8(s.assignment))) {
            if (show) {
                showMessage(
                    MessageKind::Error, QStringLiteral("Error"),
                    QStringLiteral("Error al intentar establecer ") + QString::fromUtf8(s.name));
            }
            connection->End();
            return nullptr;
        }
    }
    return connection;
}

std::unique_ptr<sql::Connection> CONNECTTO(const QString& host, const QString& account,
                                           const QString& password, const QString& database,
                                           bool show) {
    ConnectionSettings s;
    s.host = host;
    s.user = account;
    s.password = password;
    s.database = database;
    return CONNECTTO(s, show);
}

QString CLIPVALUE2SQL(const base::Value& value, std::optional<base::ValueType> type, bool quote,
                      bool force) {
    return sql::literal(value, type, quote, force);
}

// Matches both NULL and the stored empty-date text, which is written as a text literal rather than
// a date. The outer parentheses let callers join it to other conditions with AND.
QString emptyDateCondition(const QString& column) {
    return u'(' + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" = ") +
           sql::literal(base::Value::text(base::kEmptyDateText.toString()), std::nullopt, true,
                        true) +
           u')';
}

QString CLIPVALUE2SQL(const QString& text) {
    return sql::literal(base::Value::text(text));
}
QString CLIPVALUE2SQL(const QDate& date) {
    return sql::literal(base::Value::date(date));
}
QString CLIPVALUE2SQL(int number) {
    return sql::literal(base::Value::number(number));
}
QString CLIPVALUE2SQL(base::Decimal number) {
    return sql::literal(base::Value::number(number));
}
QString CLIPVALUE2SQL(bool logical) {
    return sql::literal(base::Value::logical(logical));
}
// Sets quote and force, which CLIPVALUE2SQL(QString) leaves at the defaults of sql::literal;
// textInList differs from inList in the same way.
QString textLiteral(const QString& text) {
    return sql::literal(base::Value::text(text), std::nullopt, true, true);
}
QString letterLiteral(QChar letter) {
    return CLIPVALUE2SQL(QString(letter));
}
// Takes the full 64-bit range, which the int overload of CLIPVALUE2SQL does not.
QString idLiteral(qint64 id) {
    return QString::number(id);
}

// Gives the items without parentheses. An empty list gives empty text, and MySQL rejects IN (), so
// callers must deal with that case first.
QString inList(const QStringList& texts) {
    QStringList literals;
    for (const QString& t : texts) literals << CLIPVALUE2SQL(t);
    return literals.join(QStringLiteral(", "));
}
QString textInList(const QStringList& texts) {
    QStringList literals;
    for (const QString& t : texts) literals << textLiteral(t);
    return literals.join(QStringLiteral(", "));
}

namespace {
// Created on first use, so it does not depend on the order in which static objects are
// initialised.
std::unique_ptr<sql::Connection>& serverSlot() {
    static std::unique_ptr<sql::Connection> slot;
    return slot;
}
}  // namespace

sql::Connection* server() {
    return serverSlot().get();
}

// Destroys the connection held before, so a pointer obtained earlier from server() must not be
// used afterwards.
void setServer(std::unique_ptr<sql::Connection> connection) {
    serverSlot() = std::move(connection);
}

// Does nothing when no connection is held, so it can be called twice.
void endServer() {
    if (serverSlot()) serverSlot()->End();
    serverSlot().reset();
}

}  // namespace db
