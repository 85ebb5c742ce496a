#include "platform/sql/connection.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/sql/literal.h"
#include "platform/sql/result_reader.h"

#include <mysql.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace sql {

namespace {

// Text of a value written into an INSERT or an UPDATE of a text or long-text column: trailing
// blanks go, leading ones and line breaks stay (leading blanks are part of fixed-position keys
// such as " 1"); an empty or blank text is NULL.
QString textLiteral(const QString& s, Escaping e) {
    const QString t = base::trimRight(s);
    if (t.isEmpty()) return QStringLiteral("NULL");
    return u'\'' + escape(t, e) + u'\'';
}

QString dateLiteral(const QDate& d) {
    return d.isValid() ? u'\'' + base::dateToIso(d) + u'\'' : QStringLiteral("NULL");
}

// A value of an INSERT, written by its own type.
QString insertLiteral(const base::Value& v, Escaping e) {
    using base::ValueType;
    switch (v.type()) {
        case ValueType::Text:
            return textLiteral(v.toText(), e);
        case ValueType::LongText:
            return textLiteral(v.toText(), e);
        case ValueType::Number:
            return v.toNumber().toString();
        case ValueType::Date:
            return dateLiteral(v.toDate());
        case ValueType::Logical:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case ValueType::Blob:
            return blobLiteral(v.toBytes());
        case ValueType::Timestamp:
            return v.toTimestamp() < 0 ? QStringLiteral("NULL") : QString::number(v.toTimestamp());
        case ValueType::None:
            break;
    }
    return QStringLiteral("''");
}

// A value written into a column of a known type (every value of an UPDATE; the typed date
// texts of an INSERT).
QString columnLiteral(base::ValueType column, const base::Value& v, Escaping e) {
    using base::ValueType;
    const bool isText = v.type() == ValueType::Text || v.type() == ValueType::LongText;
    switch (column) {
        case ValueType::Text:
            switch (v.type()) {
                case ValueType::Number:
                    return u'\'' + v.toNumber().toString() + u'\'';
                case ValueType::Date:
                    return dateLiteral(v.toDate());
                case ValueType::Logical:
                    return v.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
                case ValueType::None:
                    return QStringLiteral("NULL");
                default:
                    return textLiteral(
                        v.type() == ValueType::Blob ? QString::fromUtf8(v.toBytes()) : v.toText(),
                        e);
            }
        case ValueType::LongText:
        case ValueType::Blob:
            if (v.type() == ValueType::Blob) return blobLiteral(v.toBytes());
            if (isText) return textLiteral(v.toText(), e);
            return insertLiteral(v, e);
        case ValueType::Number:
            switch (v.type()) {
                case ValueType::Number:
                    return v.toNumber().toString();
                case ValueType::Logical:
                    return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                case ValueType::Timestamp:
                    return insertLiteral(v, e);
                case ValueType::Text:
                case ValueType::LongText: {
                    const QString t = base::trim(v.toText());
                    if (t.isEmpty()) return QStringLiteral("NULL");
                    if (auto d = base::Decimal::parse(t)) return d->toString();
                    return u'\'' + escape(t, e) + u'\'';
                }
                default:
                    return QStringLiteral("NULL");
            }
        case ValueType::Date:
            // A date, a date typed as text ("13-05-2024") or the empty date ("  -  -    ",
            // blanks): 'YYYY-MM-DD' or NULL, never a text the server would turn into a zero date.
            return dateLiteral(dateOf(v));
        case ValueType::Logical:
            return logicalOf(v) ? QStringLiteral("1") : QStringLiteral("0");
        default:
            break;
    }
    return insertLiteral(v, e);
}

struct PendingFailure {
    QList<int> n;
    Error error;
};
PendingFailure& pendingFailure() {
    static PendingFailure p;
    return p;
}

}  // namespace

void Connection::failStatementOfNextConnection(int n, int number, const QString& text) {
    pendingFailure() = {{n}, {number, text}};
}

void Connection::failStatementsOfNextConnection(const QList<int>& n, int number,
                                                const QString& text) {
    pendingFailure() = {n, {number, text}};
}

Connection::Connection(ConnectionOptions options, ErrorRoutine routine)
    : options_(std::move(options)), routine_(std::move(routine)) {
    if (PendingFailure& p = pendingFailure(); !p.n.isEmpty()) {
        failStatements(p.n, p.error.number, p.error.text);
        p = {};
    }
    if (openHandle()) {
        state_ = State::Open;
    } else {
        fail(lastError_.number, lastError_.text);
    }
}

Connection::~Connection() {
    End();
}

bool Connection::openHandle() {
    closeHandle();
    handle_ = mysql_init(nullptr);
    if (!handle_) {
        lastError_ = {2008, QStringLiteral("Client run out of memory")};
        return false;
    }
    mysql_optionsv(handle_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned int connectTimeout = unsigned(std::max(1, options_.connectTimeout));
    unsigned int readTimeout = unsigned(std::max(1, options_.readTimeout));
    unsigned int writeTimeout = unsigned(std::max(1, options_.writeTimeout));
    mysql_optionsv(handle_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(handle_, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_optionsv(handle_, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    my_bool no = 0, yes = 1;
    mysql_optionsv(handle_, MYSQL_OPT_RECONNECT, &no);  // reconnection is ours
    unsigned int noLocalFiles = 0;
    mysql_optionsv(handle_, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    const QByteArray ca = QFile::encodeName(options_.tlsCa);
    if (options_.tls == TlsMode::Required) {
        // Encryption is enforced (a server that offers none is refused, 2026) and the
        // server's certificate and name are verified, against the CA file when one is set.
        mysql_optionsv(handle_, MYSQL_OPT_SSL_ENFORCE, &yes);
        if (!ca.isEmpty()) mysql_optionsv(handle_, MYSQL_OPT_SSL_CA, ca.constData());
        mysql_optionsv(handle_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &yes);
    }
    const QByteArray host = options_.host.toUtf8(), user = options_.user.toUtf8(),
                     password = options_.password.toUtf8(), db = options_.database.toUtf8(),
                     socket = QFile::encodeName(options_.socket);
    if (!mysql_real_connect(handle_, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            password.constData(), db.isEmpty() ? nullptr : db.constData(),
                            unsigned(options_.port),
                            socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS)) {
        int number = int(mysql_errno(handle_));
        // This client library says 2002 for a host that cannot be reached over the network
        // too; the program tells that case (2003) from a local socket's.
        if (number == 2002 && socket.isEmpty() && !host.isEmpty() && host != "localhost")
            number = 2003;
        lastError_ = {number, QString::fromUtf8(mysql_error(handle_))};
        closeHandle();
        return false;
    }
    if (!pinSession()) {
        closeHandle();
        return false;
    }
    lastError_ = {};
    return true;
}

bool Connection::pinSession() {
    // SET NAMES through the client library, so that it also knows the character set; then the
    // mode, then one read of what the session really holds now (an init_connect of the server
    // ran before all of this and may have set either).
    const QByteArray mode = QByteArray("SET SESSION sql_mode = '") + kSessionSqlMode + '\'';
    const QByteArray check =
        "SELECT @@session.character_set_client, "
        "@@session.character_set_connection, "
        "@@session.character_set_results, @@session.sql_mode";
    bool pinned = mysql_set_character_set(handle_, kSessionCharacterSet) == 0 &&
                  mysql_real_query(handle_, mode.constData(), mode.size()) == 0 &&
                  mysql_real_query(handle_, check.constData(), check.size()) == 0;
    QStringList found;
    if (pinned) {
        MYSQL_RES* res = mysql_store_result(handle_);
        MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
        if (row) {
            for (int i = 0; i < 4; ++i) found << QString::fromUtf8(row[i] ? row[i] : "");
        }
        if (res) mysql_free_result(res);
        const QString charset = QString::fromLatin1(kSessionCharacterSet);
        pinned = found.size() == 4 && found[0] == charset && found[1] == charset &&
                 found[2] == charset && found[3] == QLatin1String(kSessionSqlMode);
    }
    if (!pinned) {
        lastError_ = {kSessionNotPinned,
                      QStringLiteral("La sesión no aceptó el juego de caracteres %1 ni el modo "
                                     "SQL '%2' (tiene: %3)")
                          .arg(QString::fromLatin1(kSessionCharacterSet),
                               QString::fromLatin1(kSessionSqlMode), found.join(u", "))};
        return false;
    }
    readStatus();
    return true;
}

void Connection::readStatus() {
    if (!handle_) return;
    unsigned int status = 0;
    if (mariadb_get_infov(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) return;
    escaping_ =
        (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) ? Escaping::QuotesOnly : Escaping::Backslash;
    setCurrentEscaping(escaping_);
}

void Connection::closeHandle() {
    if (handle_) mysql_close(handle_);
    handle_ = nullptr;
}

bool Connection::reconnect(QueryResult* exclude) {
    closeHandle();
    state_ = State::Lost;
    if (inTransaction_) transactionLost_ = true;
    if (!openHandle()) return false;
    state_ = State::Open;
    ++reconnections_;
    for (const QString& s : sessionStatements_) {
        if (!run(s, nullptr, Mode::Internal)) {
            closeHandle();
            state_ = State::Lost;
            return false;
        }
    }
    const std::vector<QueryResult*> open = results_;
    for (QueryResult* r : open) {
        if (r != exclude && state_ == State::Open) load(*r, Mode::Internal, true);
    }
    return state_ == State::Open;
}

void Connection::fail(int number, const QString& text) {
    lastError_ = {number, text};
    if (inTransaction_) transactionFailed_ = true;
    if (routine_) {
        // A copy: the routine may replace itself.
        ErrorRoutine routine = routine_;
        ++inRoutine_;
        routine(*this, number, text);
        --inRoutine_;
    }
}

bool Connection::run(const QString& statement, MYSQL_RES** result, Mode mode,
                     QueryResult* exclude) {
    if (result) *result = nullptr;
    if (mode == Mode::Internal) {
        if (state_ != State::Open) return false;
    } else {
        if (state_ == State::Closed) {
            fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
            return false;
        }
        if (base::isBlank(statement)) {
            fail(kEmptyStatement, QStringLiteral("Sentencia vacía"));
            return false;
        }
        if (state_ == State::Lost && !reconnect(exclude)) {
            fail(lastError_.number, lastError_.text);
            return false;
        }
        if (transactionLost_ && mode != Mode::Rollback) {
            lastError_ = {kServerLost,
                          QStringLiteral("La conexión se perdió durante la transacción")};
            return false;
        }
    }
    bool loseReply = false;
    if (mode != Mode::Internal && mode != Mode::Lookup) {
        ++statements_;
        if (failAt_.removeOne(statements_)) {
            fail(failWith_.number, failWith_.text);
            return false;
        }
        loseReply = loseAt_.removeOne(statements_);
    }

    const QByteArray sql = statement.toUtf8();
    ++roundTrips_;
    const int sent = mysql_real_query(handle_, sql.constData(), sql.size());
    readStatus();
    int number = 0;
    QString text;
    if (sent == 0) {
        MYSQL_RES* res = mysql_store_result(handle_);
        if (loseReply) {
            // The server ran it; the answer never arrives.
            if (res) mysql_free_result(res);
            number = kServerLost;
            text = QStringLiteral("Lost connection to server during query");
        } else if (res || mysql_field_count(handle_) == 0) {
            const auto id = mysql_insert_id(handle_);
            if (id != 0) lastInsertId_ = id;
            const my_ulonglong rows = mysql_affected_rows(handle_);
            rowsMatched_ = rows == my_ulonglong(-1) ? 0 : quint64(rows);
            if (inTransaction_ && mode == Mode::Statement) noteTrace(statement, id, rowsMatched_);
            if (result) {
                *result = res;
            } else if (res) {
                mysql_free_result(res);
            }
            lastError_ = {};
            return true;
        }
    }
    if (number == 0) {
        number = int(mysql_errno(handle_));
        text = QString::fromUtf8(mysql_error(handle_));
    }
    lastError_ = {number, text};
    if (isConnectionGone(number)) {
        if (mode == Mode::Internal) {
            closeHandle();
            state_ = State::Lost;
            return false;
        }
        // The statement is not repeated and reports failure; the connection is reopened for
        // the statements that follow.
        const bool reopened = reconnect(exclude);
        if (isGoneBeforeStatement(number)) {
            // Silent when the session could be reopened.
            if (!reopened) {
                fail(lastError_.number, lastError_.text);
                return false;
            }
            lastError_ = {number, text};
            return false;
        }
        // Lost while the statement ran: it may or may not have taken effect, and the user is
        // told, whether or not the session could be reopened; a commit's caller finds out first.
        if (mode == Mode::Commit) {
            commitUnknown_ = true;
            lastError_ = {kServerLost, text};
            return false;
        }
        fail(kServerLost, text);
        return false;
    }
    if (mode != Mode::Internal) fail(number, text);
    return false;
}

bool Connection::load(QueryResult& result, Mode mode, bool keepRow) {
    const int recNo = result.recNo_;
    MYSQL_RES* res = nullptr;
    if (!run(result.statement_, &res, mode, &result)) {
        result.clearRows();
        result.ok_ = false;
        return false;
    }
    ResultReader reader(res);
    result.setRows(reader.columns(), reader.takeRows());
    if (res) mysql_free_result(res);
    result.ok_ = true;
    result.place(recNo, keepRow);
    return true;
}

bool Connection::Execute(const QString& statement) {
    return run(statement, nullptr, Mode::Statement);
}

std::unique_ptr<QueryResult> Connection::Query(const QString& statement) {
    std::unique_ptr<QueryResult> result(new QueryResult(this, statement));
    load(*result, Mode::Statement, false);
    // Registered after its first run, so that a reconnection caused by that run does not
    // repeat it.
    if (isOpen()) {
        results_.push_back(result.get());
    } else {
        result->detach();
    }
    return result;
}

bool Connection::checkWrite(const QString& table, const QStringList& columns,
                            const QList<base::Value>& values) {
    if (base::isBlank(table)) {
        fail(kNoTableName, QStringLiteral("Falta el nombre de la tabla"));
        return false;
    }
    if (columns.isEmpty() || values.isEmpty()) {
        fail(kNoColumnsOrValues, QStringLiteral("Faltan las columnas o los valores"));
        return false;
    }
    if (columns.size() != values.size()) {
        fail(kCountMismatch, QStringLiteral("Distinta cantidad de columnas y de valores"));
        return false;
    }
    return true;
}

bool Connection::Insert(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values) {
    if (!checkWrite(table, columns, values)) return false;
    // A date typed as text goes by its column's type, and a text must fit its column: the
    // columns are read (once per table) when a value is a text that is not blank.
    auto isText = [](const base::Value& v) {
        return v.type() == base::ValueType::Text || v.type() == base::ValueType::LongText;
    };
    auto typedDate = [&](const base::Value& v) { return isText(v) && isTypedDateText(v.toText()); };
    const TableColumns* tc = nullptr;
    if (std::any_of(values.begin(), values.end(), [&](const base::Value& v) {
            return isText(v) && !base::isBlank(v.toText());
        })) {
        tc = tableColumns(table, Mode::Lookup);
        if (!tc || !checkTexts(*tc, columns, values)) return false;
    }
    QStringList literals;
    literals.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const base::Value& v = values[i];
        QString literal = insertLiteral(v, escaping_);
        if (tc && typedDate(v)) {
            const auto it = tc->types.constFind(columns[i].trimmed().toLower());
            if (it != tc->types.constEnd()) literal = columnLiteral(it.value(), v, escaping_);
        }
        literals << literal;
    }
    return run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
                   QStringLiteral(") VALUES (") + literals.join(u", ") + u')',
               nullptr, Mode::Statement);
}

const Connection::TableColumns* Connection::tableColumns(const QString& table, Mode mode) {
    const QString key = table.trimmed().toLower();
    if (auto it = tables_.constFind(key); it != tables_.constEnd()) return &it.value();
    MYSQL_RES* res = nullptr;
    if (!run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0"), &res, mode)) {
        return nullptr;
    }
    TableColumns tc;
    {
        ResultReader reader(res);
        for (const Column& c : reader.columns()) tc.types.insert(c.name.toLower(), c.type);
        if (res) mysql_free_result(res);
    }
    // The character set and length of the text columns (a temporary table has none listed:
    // its texts go unchecked). Never failed on purpose, so that the statements a test numbers
    // stay those of the operations.
    const QString name = table.trimmed();
    const qsizetype dot = name.indexOf(u'.');
    const QString schema =
        dot < 0 ? QStringLiteral("DATABASE()") : u'\'' + escape(name.left(dot), escaping_) + u'\'';
    res = nullptr;
    if (!run(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_SET_NAME, CHARACTER_MAXIMUM_LENGTH "
                            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = %1 AND "
                            "TABLE_NAME = '%2' AND CHARACTER_SET_NAME IS NOT NULL")
                 .arg(schema, escape(dot < 0 ? name : name.mid(dot + 1), escaping_)),
             &res, Mode::Lookup)) {
        return nullptr;
    }
    ResultReader reader(res);
    for (const auto& row : reader.takeRows()) {
        if (row.size() < 3) continue;
        tc.limits.insert(row[0].toText().trimmed().toLower(),
                         {row[1].toText().trimmed(), qint64(row[2].toNumber().toInt())});
    }
    if (res) mysql_free_result(res);
    return &tables_.insert(key, tc).value();
}

bool Connection::checkTexts(const TableColumns& tc, const QStringList& columns,
                            const QList<base::Value>& values) {
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const base::Value& v = values[i];
        if (v.type() != base::ValueType::Text && v.type() != base::ValueType::LongText) continue;
        const auto it = tc.limits.constFind(columns[i].trimmed().toLower());
        if (it == tc.limits.constEnd()) continue;
        // As it would be stored: without its trailing blanks.
        const QString stored = base::trimRight(v.toText());
        if (const char32_t c = firstCharacterNotHeld(stored, it->charset); c != 0) {
            fail(kCharacterNotHeld,
                 QStringLiteral("El campo %1 no admite el carácter \"%2\" (U+%3): corrija el "
                                "texto antes de grabar.")
                     .arg(columns[i].trimmed(), QString::fromUcs4(&c, 1),
                          QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0')));
            return false;
        }
        const qsizetype length = stored.toUcs4().size();
        if (it->length >= 0 && length > it->length) {
            fail(kTextTooLong, QStringLiteral("El campo %1 admite %2 caracteres como máximo y el "
                                              "texto tiene %3: acórtelo antes de grabar.")
                                   .arg(columns[i].trimmed())
                                   .arg(it->length)
                                   .arg(length));
            return false;
        }
    }
    return true;
}

bool Connection::Update(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values, const QString& condition) {
    if (!checkWrite(table, columns, values)) return false;
    if (state_ == State::Closed) {
        fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
        return false;
    }
    const TableColumns* tc = tableColumns(table);
    if (!tc) return false;
    for (const QString& column : columns) {
        if (!tc->types.contains(column.trimmed().toLower())) {
            fail(kUnknownTableColumn,
                 QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, column));
            return false;
        }
    }
    if (!checkTexts(*tc, columns, values)) return false;
    QStringList sets, literals;
    sets.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto it = tc->types.constFind(columns[i].trimmed().toLower());
        if (it == tc->types.constEnd()) {
            fail(kUnknownTableColumn,
                 QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, columns[i]));
            return false;
        }
        literals << columnLiteral(it.value(), values[i], escaping_);
        sets << columns[i] + QStringLiteral(" = ") + literals.back();
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u", ");
    if (!base::isBlank(condition)) sql += QStringLiteral(" WHERE ") + condition;
    if (!run(sql, nullptr, Mode::Statement)) return false;
    if (inTransaction_) noteUpdateTrace(table, columns, literals, condition);
    return true;
}

std::optional<QString> Connection::valueFor(const QString& table, const QString& column,
                                            const base::Value& value) {
    if (state_ == State::Closed) {
        fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
        return std::nullopt;
    }
    const TableColumns* tc = tableColumns(table);
    if (!tc) return std::nullopt;
    const auto it = tc->types.constFind(column.trimmed().toLower());
    if (it == tc->types.constEnd()) {
        fail(kUnknownTableColumn,
             QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, column));
        return std::nullopt;
    }
    if (!checkTexts(*tc, {column}, {value})) return std::nullopt;
    return columnLiteral(it.value(), value, escaping_);
}

bool Connection::BeginTransaction() {
    transactionFailed_ = false;
    commitUnknown_ = false;
    traces_.clear();
    if (!run(QStringLiteral("BEGIN"), nullptr, Mode::Statement)) return false;
    inTransaction_ = true;
    return true;
}

bool Connection::CommitTransaction() {
    // A transaction one of whose statements failed is never committed: what went through
    // would be stored without the rest.
    if (transactionLost_ || transactionFailed_) return false;
    if (!run(QStringLiteral("COMMIT"), nullptr, Mode::Commit)) return false;
    inTransaction_ = false;
    return true;
}

bool Connection::RollBack() {
    const bool ok = run(QStringLiteral("ROLLBACK"), nullptr, Mode::Rollback);
    inTransaction_ = false;
    transactionLost_ = false;
    transactionFailed_ = false;
    return ok;
}

void Connection::noteTrace(const QString& statement, qulonglong insertId, quint64 rows) {
    static const QRegularExpression insertInto(
        QStringLiteral("^\\s*(?:INSERT|REPLACE)\\s+(?:IGNORE\\s+)?INTO\\s+([`\\w.$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deleteFrom(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+([`\\w.$]+)\\s+WHERE\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (insertId != 0) {
        const QRegularExpressionMatch m = insertInto.match(statement);
        if (m.hasMatch()) traces_.push_back({m.captured(1), insertId, {}});
        return;
    }
    if (rows == 0) return;
    if (const QRegularExpressionMatch m = deleteFrom.match(statement); m.hasMatch()) {
        traces_.push_back({m.captured(1), 0,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                               .arg(m.captured(1), m.captured(2))});
    }
}

void Connection::noteUpdateTrace(const QString& table, const QStringList& columns,
                                 const QStringList& literals, const QString& condition) {
    // Only when the update changed a row (the server's count, not the rows it matched), and
    // its condition does not name a column it sets (the stored rows would no longer match it).
    const char* info = handle_ ? mysql_info(handle_) : nullptr;
    static const QRegularExpression changedCount(QStringLiteral("Changed:\\s*(\\d+)"));
    const QRegularExpressionMatch changed = changedCount.match(QString::fromLatin1(info ? info : ""));
    if (!changed.hasMatch() || changed.captured(1).toULongLong() == 0) return;
    QStringList same;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString column = columns[i].trimmed();
        const QRegularExpression named(QStringLiteral("\\b") + QRegularExpression::escape(column) +
                                           QStringLiteral("\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
        if (named.match(condition).hasMatch()) return;
        same << column + QStringLiteral(" <=> ") + literals[i];
    }
    const QString where = base::isBlank(condition) ? QStringLiteral("1") : condition;
    traces_.push_back({table, 0,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2) AND NOT (%3)")
                           .arg(table, where, same.join(QStringLiteral(" AND ")))});
}

std::optional<bool> Connection::transactionLanded() {
    if (traces_.empty() || inTransaction_) return std::nullopt;
    auto count = [&](const QString& statement) -> std::optional<qint64> {
        MYSQL_RES* res = nullptr;
        if (!run(statement, &res, Mode::Lookup)) return std::nullopt;
        ResultReader reader(res);
        const auto rows = reader.takeRows();
        if (res) mysql_free_result(res);
        if (rows.empty() || rows.front().empty()) return std::nullopt;
        return rows.front().front().toNumber().toInt();
    };
    std::optional<bool> landed;
    for (const Trace& trace : traces_) {
        std::optional<bool> stored;
        if (trace.id != 0) {
            MYSQL_RES* res = nullptr;
            if (!run(QStringLiteral("SHOW COLUMNS FROM %1 WHERE Extra LIKE '%auto_increment%'")
                         .arg(trace.table),
                     &res, Mode::Lookup))
                return std::nullopt;
            ResultReader reader(res);
            const auto key = reader.takeRows();
            if (res) mysql_free_result(res);
            if (key.empty() || key.front().empty()) continue;
            const auto n = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE `%2` = %3")
                                     .arg(trace.table, key.front().front().toText().trimmed(),
                                          QString::number(trace.id)));
            if (!n) return std::nullopt;
            stored = *n > 0;
        } else {
            const auto n = count(trace.countWhenStoredIsZero);
            if (!n) return std::nullopt;
            stored = *n == 0;
        }
        if (landed && *landed != *stored) return std::nullopt;
        landed = stored;
    }
    return landed;
}

void Connection::loseReplyOf(int n) {
    if (n > 0) loseAt_ << statements_ + quint64(n);
}

void Connection::End() {
    for (QueryResult* r : results_) {
        r->clearRows();
        r->ok_ = false;
        r->detach();
    }
    results_.clear();
    tables_.clear();
    closeHandle();
    state_ = State::Closed;
    inTransaction_ = false;
    transactionLost_ = false;
    transactionFailed_ = false;
}

bool Connection::addSessionStatement(const QString& statement) {
    if (!Execute(statement)) return false;
    sessionStatements_ << statement;
    return true;
}

qulonglong Connection::connectionId() const {
    return handle_ && state_ == State::Open ? mysql_thread_id(handle_) : 0;
}

bool Connection::encrypted() const {
    return handle_ && state_ == State::Open && mysql_get_ssl_cipher(handle_) != nullptr;
}

void Connection::failStatement(int n, int number, const QString& text) {
    failStatements({n}, number, text);
}

void Connection::failStatements(const QList<int>& n, int number, const QString& text) {
    failAt_.clear();
    for (int i : n)
        if (i > 0) failAt_ << statements_ + quint64(i);
    failWith_ = {number, text};
}

void Connection::forget(QueryResult* result) {
    results_.erase(std::remove(results_.begin(), results_.end(), result), results_.end());
}

}  // namespace sql
