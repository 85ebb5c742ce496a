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
    // The session statements of the options, but one a test fails on purpose.
    QStringList session;
    for (const QString& statement : options_.sessionStatements) {
        ++statements_;
        if (failAt_.removeOne(statements_)) break;
        session << statement;
    }
    QStringList accepted;
    if (openHandle(session, accepted)) {
        state_ = State::Open;
        sessionStatements_ = accepted;
        if (session.size() < options_.sessionStatements.size()) lastError_ = failWith_;
    } else {
        fail(lastError_.number, lastError_.text);
    }
}

Connection::~Connection() {
    End();
}

bool Connection::openHandle(const QStringList& session, QStringList& accepted) {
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
                            socket.isEmpty() ? nullptr : socket.constData(),
                            CLIENT_FOUND_ROWS | CLIENT_MULTI_STATEMENTS)) {
        int number = int(mysql_errno(handle_));
        // This client library says 2002 for a host that cannot be reached over the network
        // too; the program tells that case (2003) from a local socket's.
        if (number == 2002 && socket.isEmpty() && !host.isEmpty() && host != "localhost")
            number = 2003;
        lastError_ = {number, QString::fromUtf8(mysql_error(handle_))};
        closeHandle();
        return false;
    }
    if (!pinSession(session, accepted)) {
        closeHandle();
        return false;
    }
    if (accepted.size() == session.size()) lastError_ = {};
    return true;
}

bool Connection::pinSession(const QStringList& session, QStringList& accepted) {
    // The character set was asked for at the handshake; an init_connect of the server ran after
    // it and may have changed it or the mode. Both are set again and read back in one round
    // trip: SET NAMES and the mode, then one read of what the session really holds now, then
    // the session statements.
    QByteArray setup = QByteArray("SET NAMES ") + kSessionCharacterSet + ", SESSION sql_mode = '" +
                       kSessionSqlMode +
                       "';\nSELECT @@session.character_set_client, "
                       "@@session.character_set_connection, "
                       "@@session.character_set_results, @@session.sql_mode";
    for (const QString& statement : session) setup += "\n;\n" + statement.toUtf8();
    if (!session.isEmpty()) {
        ++roundTrips_;
        statementsSent_ += quint64(session.size());
    }
    accepted.clear();
    bool pinned = mysql_real_query(handle_, setup.constData(), setup.size()) == 0 &&
                  mysql_next_result(handle_) == 0;
    QStringList found;
    if (pinned) {
        MYSQL_RES* res = mysql_store_result(handle_);
        MYSQL_ROW row = res && mysql_num_fields(res) == 4 ? mysql_fetch_row(res) : nullptr;
        if (row) {
            for (int i = 0; i < 4; ++i) found << QString::fromUtf8(row[i] ? row[i] : "");
        }
        if (res) mysql_free_result(res);
        const QString charset = QString::fromLatin1(kSessionCharacterSet);
        pinned = found.size() == 4 && found[0] == charset && found[1] == charset &&
                 found[2] == charset && found[3] == QLatin1String(kSessionSqlMode);
        // The session statements' answers; the server stops at the first it refuses.
        for (const QString& statement : session) {
            if (mysql_next_result(handle_) != 0) break;
            if (MYSQL_RES* res = mysql_store_result(handle_)) mysql_free_result(res);
            accepted << statement;
        }
        if (accepted.size() < session.size())
            lastError_ = {int(mysql_errno(handle_)), QString::fromUtf8(mysql_error(handle_))};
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
    // The session statements go with the session's set-up; a reopening whose session refuses
    // one of them has failed.
    QStringList accepted;
    if (!openHandle(sessionStatements_, accepted)) return false;
    if (accepted.size() < sessionStatements_.size()) {
        closeHandle();
        return false;
    }
    state_ = State::Open;
    ++reconnections_;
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

// ---------------------------------------------------------------------------------------------
// Batches

int Batch::add(Kind kind, const QString& statement, const QString& table) {
    Entry e;
    e.statement = statement;
    e.kind = kind;
    e.table = table;
    entries_.push_back(std::move(e));
    return int(entries_.size()) - 1;
}

int Batch::add(const QString& statement) {
    return add(Kind::Statement, statement);
}

int Batch::add(const std::optional<QString>& statement) {
    const int i = add(Kind::Statement, statement.value_or(QString()));
    if (!statement && unbuilt_ < 0) unbuilt_ = i;
    return i;
}

int Batch::begin() {
    return add(Kind::Begin, QStringLiteral("BEGIN"));
}

int Batch::commit() {
    return add(Kind::Commit, QStringLiteral("COMMIT"));
}

std::unique_ptr<QueryResult> Batch::take(int i) {
    Entry& e = entries_[size_t(i)];
    if (e.result) return std::move(e.result);
    return std::unique_ptr<QueryResult>(new QueryResult(nullptr, e.statement));
}

int Batch::failedAt() const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].status == Status::Failed) return int(i);
    return -1;
}

void Batch::reset() {
    error_ = {};
    for (Entry& e : entries_) {
        e.status = Status::NotRun;
        e.hasRows = false;
        e.columns.clear();
        e.rows.clear();
        e.result.reset();
        e.rowsMatched = 0;
        e.insertId = 0;
    }
}

bool Connection::readAnswer(Batch::Entry& entry, bool first, const QByteArray& sql, bool lost,
                            int& number, QString& text) {
    const int rc =
        first ? mysql_real_query(handle_, sql.constData(), sql.size()) : mysql_next_result(handle_);
    readStatus();
    if (rc == 0) {
        MYSQL_RES* res = mysql_store_result(handle_);
        if (res || mysql_field_count(handle_) == 0) {
            if (!lost) {
                const auto id = mysql_insert_id(handle_);
                if (id != 0) {
                    lastInsertId_ = id;
                    entry.insertId = id;
                }
                const my_ulonglong rows = mysql_affected_rows(handle_);
                rowsMatched_ = entry.rowsMatched = rows == my_ulonglong(-1) ? 0 : quint64(rows);
                if (inTransaction_) noteTrace(entry.statement, id, rowsMatched_);
            }
            if (res) {
                ResultReader reader(res);
                entry.hasRows = true;
                entry.columns = reader.columns();
                entry.rows = reader.takeRows();
                mysql_free_result(res);
            }
            return true;
        }
    }
    if (!first && rc < 0) {
        // Fewer answers than statements: the texts were not the statements they were built as.
        number = 2014;
        text = QStringLiteral("Commands out of sync; you can't run this command now");
        return false;
    }
    number = int(mysql_errno(handle_));
    text = QString::fromUtf8(mysql_error(handle_));
    return false;
}

bool Connection::send(Batch& batch, Mode mode, QueryResult* exclude) {
    using Kind = Batch::Kind;
    using Status = Batch::Status;
    auto& entries = batch.entries_;
    batch.reset();
    if (entries.empty()) return true;
    const auto has = [&](Kind kind) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Batch::Entry& e) { return e.kind == kind; });
    };
    // A transaction one of whose statements failed is never committed: what went through
    // would be stored without the rest.
    const auto commitAt =
        std::find_if(entries.begin(), entries.end(),
                     [](const Batch::Entry& e) { return e.kind == Kind::Commit; }) -
        entries.begin();
    const bool commits = size_t(commitAt) < entries.size();
    if (commits && (transactionLost_ || transactionFailed_)) return false;
    if (has(Kind::Begin)) {
        transactionFailed_ = false;
        commitUnknown_ = false;
        traces_.clear();
        untraced_ = false;
        updateTraces_.clear();
    }
    auto refuse = [&](size_t i, int number, const QString& text) {
        entries[i].status = Status::Failed;
        fail(number, text);
        batch.error_ = lastError_;
        return false;
    };
    if (mode == Mode::Internal) {
        if (state_ != State::Open) return false;
    } else {
        if (batch.unbuilt_ >= 0) {
            // Its builder has reported why.
            entries[size_t(batch.unbuilt_)].status = Status::Failed;
            batch.error_ = lastError_;
            return false;
        }
        if (state_ == State::Closed)
            return refuse(0, kNoConnection, QStringLiteral("No hay una conexión abierta"));
        for (size_t i = 0; i < entries.size(); ++i) {
            if (base::isBlank(entries[i].statement))
                return refuse(i, kEmptyStatement, QStringLiteral("Sentencia vacía"));
        }
        if (state_ == State::Lost && !reconnect(exclude))
            return refuse(0, lastError_.number, lastError_.text);
        if (transactionLost_ && mode != Mode::Rollback) {
            lastError_ = {kServerLost,
                          QStringLiteral("La conexión se perdió durante la transacción")};
            batch.error_ = lastError_;
            return false;
        }
    }

    // The statements are numbered for the test hooks one by one; the batch is cut before a
    // statement to fail, and after one whose answer is to be lost.
    size_t count = entries.size();
    int failAt = -1, loseAt = -1;
    std::vector<quint64> numbers(entries.size(), 0);
    if (mode != Mode::Internal && mode != Mode::Lookup) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == Kind::Columns || entries[i].kind == Kind::ColumnLimits) continue;
            numbers[i] = ++statements_;
            if (failAt_.removeOne(statements_)) {
                failAt = int(i);
                count = i;
                break;
            }
            if (loseAt_.removeOne(statements_)) {
                loseAt = int(i);
                count = i + 1;
                break;
            }
        }
    }

    int failed = -1;
    int number = 0;
    QString text;
    if (count > 0) {
        // One statement goes as it is; several one after the other, each on lines of its own so
        // that a comment at the end of one cannot swallow the separator.
        QByteArray sql;
        if (count == 1) {
            sql = entries[0].statement.toUtf8();
        } else {
            for (size_t i = 0; i < count; ++i) {
                QString s = entries[i].statement.trimmed();
                while (s.endsWith(u';')) s = s.chopped(1).trimmed();
                if (i > 0) sql += "\n;\n";
                sql += s.toUtf8();
            }
        }
        ++roundTrips_;
        statementsSent_ += count;
        for (size_t i = 0; i < count; ++i) {
            Batch::Entry& e = entries[i];
            const bool lost = int(i) == loseAt;
            if (!readAnswer(e, i == 0, sql, lost, number, text)) {
                failed = int(i);
                break;
            }
            if (lost) {
                // The server ran it; the answer never arrives.
                number = kServerLost;
                text = QStringLiteral("Lost connection to server during query");
                failed = int(i);
                break;
            }
            e.status = Status::Done;
            if (e.kind == Kind::Begin) inTransaction_ = true;
            if (e.kind == Kind::Commit) inTransaction_ = false;
        }
        // Answers beyond the statements built (never expected) are read and dropped, so that
        // the connection stays usable.
        while (failed < 0 && mysql_more_results(handle_) && mysql_next_result(handle_) == 0) {
            if (MYSQL_RES* extra = mysql_store_result(handle_)) mysql_free_result(extra);
        }
    }
    if (failed >= 0) {
        // The statements after the refused one did not run: their numbers and the hooks set
        // on them are given back.
        const size_t last = failAt >= 0 ? size_t(failAt) : count - 1;
        for (size_t i = size_t(failed) + 1; i <= last; ++i)
            if (numbers[i] != 0) --statements_;
        if (failAt >= 0) failAt_ << numbers[size_t(failAt)];
        if (loseAt > failed) loseAt_ << numbers[size_t(loseAt)];
    } else if (failAt >= 0) {
        // The statement failed on purpose: not sent, and those after it not run.
        return refuse(size_t(failAt), failWith_.number, failWith_.text);
    } else {
        lastError_ = {};
        return true;
    }

    entries[size_t(failed)].status = Status::Failed;
    lastError_ = {number, text};
    batch.error_ = lastError_;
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
                batch.error_ = lastError_;
                return false;
            }
            lastError_ = {number, text};
            return false;
        }
        // Lost while the statement ran: it may or may not have taken effect, and the user is
        // told, whether or not the session could be reopened; a commit's caller finds out
        // first (the commit may have run when the loss came at it or before it).
        if (commits && failed <= commitAt) {
            commitUnknown_ = true;
            // The statements from the one that met the loss to COMMIT may have run: a write
            // among them leaves no trace to tell by.
            for (size_t i = size_t(failed); i < size_t(commitAt); ++i)
                noteLostWrite(entries[i].statement);
            lastError_ = {kServerLost, text};
            batch.error_ = lastError_;
            return false;
        }
        fail(kServerLost, text);
        batch.error_ = lastError_;
        return false;
    }
    if (mode != Mode::Internal) fail(number, text);
    return false;
}

bool Connection::run(const QString& statement, Mode mode, QueryResult* exclude,
                     Batch::Entry* rows) {
    Batch b;
    b.add(statement);
    const bool ok = send(b, mode, exclude);
    if (ok && rows) *rows = std::move(b.entries_.front());
    return ok;
}

bool Connection::Run(Batch& batch) {
    const bool ok = send(batch, Mode::Statement);
    for (size_t i = 0; i < batch.entries_.size(); ++i) {
        Batch::Entry& e = batch.entries_[i];
        if (e.status != Batch::Status::Done) continue;
        if (e.kind == Batch::Kind::Columns && i + 1 < batch.entries_.size() &&
            batch.entries_[i + 1].status == Batch::Status::Done) {
            keepColumns(e.table, e, batch.entries_[i + 1]);
            continue;
        }
        if (e.kind != Batch::Kind::Statement || !e.hasRows) continue;
        e.result.reset(new QueryResult(this, e.statement));
        e.result->setRows(std::move(e.columns), std::move(e.rows));
        e.result->ok_ = true;
        e.result->place(0, false);
        // Kept as Query keeps its results: run again after a reconnection.
        if (isOpen()) {
            results_.push_back(e.result.get());
        } else {
            e.result->detach();
        }
    }
    return ok;
}

bool Connection::load(QueryResult& result, Mode mode, bool keepRow) {
    const int recNo = result.recNo_;
    Batch::Entry rows;
    if (!run(result.statement_, mode, &result, &rows)) {
        result.clearRows();
        result.ok_ = false;
        return false;
    }
    result.setRows(std::move(rows.columns), std::move(rows.rows));
    result.ok_ = true;
    result.place(recNo, keepRow);
    return true;
}

bool Connection::Execute(const QString& statement) {
    return run(statement, Mode::Statement);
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

std::optional<QString> Connection::insertStatement(const QString& table, const QStringList& columns,
                                                   const QList<base::Value>& values) {
    if (!checkWrite(table, columns, values)) return std::nullopt;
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
        if (!tc || !checkTexts(*tc, columns, values)) return std::nullopt;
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
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u", ") +
           QStringLiteral(") VALUES (") + literals.join(u", ") + u')';
}

bool Connection::Insert(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values) {
    const auto statement = insertStatement(table, columns, values);
    return statement && run(*statement, Mode::Statement);
}

QString Connection::columnsStatement(const QString& table) {
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT 0");
}

QString Connection::limitsStatement(const QString& table) const {
    // The character set and length of the text columns (a temporary table has none listed:
    // its texts go unchecked).
    const QString name = table.trimmed();
    const qsizetype dot = name.indexOf(u'.');
    const QString schema =
        dot < 0 ? QStringLiteral("DATABASE()") : u'\'' + escape(name.left(dot), escaping_) + u'\'';
    return QStringLiteral(
               "SELECT COLUMN_NAME, CHARACTER_SET_NAME, CHARACTER_MAXIMUM_LENGTH "
               "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = %1 AND "
               "TABLE_NAME = '%2' AND CHARACTER_SET_NAME IS NOT NULL")
        .arg(schema, escape(dot < 0 ? name : name.mid(dot + 1), escaping_));
}

void Connection::addColumnLookup(Batch& batch, const QString& table) {
    if (tables_.contains(table.trimmed().toLower())) return;
    for (const Batch::Entry& e : batch.entries_)
        if (e.kind == Batch::Kind::Columns &&
            e.table.trimmed().toLower() == table.trimmed().toLower())
            return;
    batch.add(Batch::Kind::Columns, columnsStatement(table), table);
    batch.add(Batch::Kind::ColumnLimits, limitsStatement(table), table);
}

const Connection::TableColumns* Connection::keepColumns(const QString& table, Batch::Entry& columns,
                                                        Batch::Entry& limits) {
    TableColumns tc;
    for (const Column& c : columns.columns) tc.types.insert(c.name.toLower(), c.type);
    for (const auto& row : limits.rows) {
        if (row.size() < 3) continue;
        tc.limits.insert(row[0].toText().trimmed().toLower(),
                         {row[1].toText().trimmed(), qint64(row[2].toNumber().toInt())});
    }
    return &tables_.insert(table.trimmed().toLower(), tc).value();
}

const Connection::TableColumns* Connection::tableColumns(const QString& table, Mode mode) {
    const QString key = table.trimmed().toLower();
    if (auto it = tables_.constFind(key); it != tables_.constEnd()) return &it.value();
    // The column list, then the character sets and lengths, in one round trip; never failed
    // on purpose, so that the statements a test numbers stay those of the operations.
    Batch b;
    b.add(Batch::Kind::Columns, columnsStatement(table), table);
    b.add(Batch::Kind::ColumnLimits, limitsStatement(table), table);
    if (!send(b, mode)) return nullptr;
    return keepColumns(table, b.entries_[0], b.entries_[1]);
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

std::optional<QString> Connection::updateStatement(const QString& table, const QStringList& columns,
                                                   const QList<base::Value>& values,
                                                   const QString& condition) {
    if (!checkWrite(table, columns, values)) return std::nullopt;
    if (state_ == State::Closed) {
        fail(kNoConnection, QStringLiteral("No hay una conexión abierta"));
        return std::nullopt;
    }
    const TableColumns* tc = tableColumns(table);
    if (!tc) return std::nullopt;
    for (const QString& column : columns) {
        if (!tc->types.contains(column.trimmed().toLower())) {
            fail(kUnknownTableColumn,
                 QStringLiteral("La tabla %1 no tiene la columna %2").arg(table, column));
            return std::nullopt;
        }
    }
    if (!checkTexts(*tc, columns, values)) return std::nullopt;
    QStringList sets, literals;
    sets.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto it = tc->types.constFind(columns[i].trimmed().toLower());
        literals << columnLiteral(it.value(), values[i], escaping_);
        sets << columns[i] + QStringLiteral(" = ") + literals.back();
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u", ");
    if (!base::isBlank(condition)) sql += QStringLiteral(" WHERE ") + condition;
    noteUpdateTrace(sql, table, columns, literals, condition);
    return sql;
}

bool Connection::Update(const QString& table, const QStringList& columns,
                        const QList<base::Value>& values, const QString& condition) {
    const auto statement = updateStatement(table, columns, values, condition);
    return statement && run(*statement, Mode::Statement);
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
    Batch b;
    b.begin();
    return send(b, Mode::Statement);
}

bool Connection::CommitTransaction() {
    Batch b;
    b.commit();
    return send(b, Mode::Statement);
}

bool Connection::RollBack() {
    const bool ok = run(QStringLiteral("ROLLBACK"), Mode::Rollback);
    inTransaction_ = false;
    transactionLost_ = false;
    transactionFailed_ = false;
    return ok;
}

namespace {

const QRegularExpression& insertInto() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:INSERT|REPLACE)\\s+(?:IGNORE\\s+)?INTO\\s+([`\\w.$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A statement that may change rows.
bool isWrite(const QString& statement) {
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT|REPLACE|UPDATE|DELETE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return write.match(statement).hasMatch();
}

}  // namespace

void Connection::noteLostWrite(const QString& statement) {
    if (isWrite(statement)) untraced_ = true;
}

void Connection::noteTrace(const QString& statement, qulonglong insertId, quint64 rows) {
    static const QRegularExpression deleteFrom(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+([`\\w.$]+)\\s+WHERE\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!isWrite(statement)) return;
    const QRegularExpressionMatch inserted = insertInto().match(statement);
    if (insertId != 0 && inserted.hasMatch()) {
        traces_.push_back({inserted.captured(1), insertId, {}, {}});
        return;
    }
    if (rows == 0) return;
    if (!update.match(statement).hasMatch()) {
        // Rows a delete removed; rows inserted without a generated id, or removed without a
        // condition, cannot be told apart from others.
        const QRegularExpressionMatch m = deleteFrom.match(statement);
        if (m.hasMatch())
            traces_.push_back({m.captured(1), 0, m.captured(2), {}});
        else
            untraced_ = true;
        return;
    }
    // An update, when it changed a row (the server's count, not the rows it matched): by its
    // count when updateStatement built it.
    const char* info = handle_ ? mysql_info(handle_) : nullptr;
    static const QRegularExpression changedCount(QStringLiteral("Changed:\\s*(\\d+)"));
    const QRegularExpressionMatch changed =
        changedCount.match(QString::fromLatin1(info ? info : ""));
    if (changed.hasMatch() && changed.captured(1).toULongLong() == 0) return;
    const auto it = updateTraces_.constFind(statement);
    if (changed.hasMatch() && it != updateTraces_.constEnd())
        traces_.push_back({{}, 0, {}, it.value()});
    else
        untraced_ = true;
}

void Connection::noteUpdateTrace(const QString& statement, const QString& table,
                                 const QStringList& columns, const QStringList& literals,
                                 const QString& condition) {
    // Not when its condition names a column it sets: the stored rows would no longer match it.
    if (!inTransaction_) return;
    QStringList same;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString column = columns[i].trimmed();
        const QRegularExpression named(
            QStringLiteral("\\b") + QRegularExpression::escape(column) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (named.match(condition).hasMatch()) return;
        same << column + QStringLiteral(" <=> ") + literals[i];
    }
    const QString where = base::isBlank(condition) ? QStringLiteral("1") : condition;
    updateTraces_.insert(statement,
                         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2) AND NOT (%3)")
                             .arg(table, where, same.join(QStringLiteral(" AND "))));
}

std::optional<bool> Connection::transactionLanded() {
    if (inTransaction_) return std::nullopt;
    // Nothing it wrote changed a row: the tables hold what it wrote, whether or not it was
    // committed.
    if (traces_.empty()) return untraced_ ? std::nullopt : std::optional<bool>(true);
    // Read here with statements of their own, outside the session's numbering, in two round
    // trips whatever the transaction wrote: first each table's auto-increment column and the
    // counts of the updates and of the deletes in tables it inserted nothing into, then one
    // count per table of the rows it generated and the counts of the other deletes, which
    // leave out those rows.
    auto number = [](Batch& b, int i) -> std::optional<qint64> {
        const Batch::Entry& e = b.entries_[size_t(i)];
        if (e.status != Batch::Status::Done || e.rows.empty() || e.rows.front().empty())
            return std::nullopt;
        return e.rows.front().front().toNumber().toInt();
    };
    std::optional<bool> landed;
    auto agree = [&](bool stored) {
        if (landed && *landed != stored) return false;
        landed = stored;
        return true;
    };

    QStringList tables;  // in the order of their first insert
    QHash<QString, QStringList> generated;
    for (const Trace& trace : traces_) {
        if (trace.id == 0) continue;
        if (!generated.contains(trace.table)) tables << trace.table;
        generated[trace.table] << QString::number(trace.id);
    }
    auto removedCount = [](const Trace& trace, const QString& leftOut = {}) {
        return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2)%3")
            .arg(trace.table, trace.deleted, leftOut);
    };
    Batch first;
    std::vector<int> counts;
    std::vector<const Trace*> laterDeletes;  // counted once the generated rows' key is known
    for (const Trace& trace : traces_) {
        if (trace.id != 0) continue;
        if (trace.deleted.isEmpty())
            counts.push_back(first.add(trace.countWhenStoredIsZero));
        else if (generated.contains(trace.table))
            laterDeletes.push_back(&trace);
        else
            counts.push_back(first.add(removedCount(trace)));
    }
    std::vector<int> keys;
    for (const QString& table : tables)
        keys.push_back(first.add(
            QStringLiteral("SHOW COLUMNS FROM %1 WHERE Extra LIKE '%auto_increment%'").arg(table)));
    if (!send(first, Mode::Lookup)) return std::nullopt;
    for (const int i : counts) {
        const auto n = number(first, i);
        if (!n || !agree(*n == 0)) return std::nullopt;
    }

    Batch second;
    std::vector<std::pair<int, qint64>> generatedCounts;  // statement, rows looked for
    QHash<QString, QString> keyOf;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const Batch::Entry& key = first.entries_[size_t(keys[size_t(t)])];
        if (key.rows.empty() || key.rows.front().empty()) continue;
        const QStringList& ids = generated[tables[t]];
        const QString column = key.rows.front().front().toText().trimmed();
        keyOf.insert(tables[t], QStringLiteral("`%1` IN (%2)").arg(column, ids.join(u',')));
        generatedCounts.emplace_back(second.add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                                    .arg(tables[t], keyOf.value(tables[t]))),
                                     qint64(ids.size()));
    }
    std::vector<int> deleteCounts;
    for (const Trace* trace : laterDeletes) {
        // A table whose generated rows cannot be told by their key: the delete tells nothing.
        if (!keyOf.contains(trace->table)) continue;
        deleteCounts.push_back(second.add(
            removedCount(*trace, QStringLiteral(" AND NOT ") + keyOf.value(trace->table))));
    }
    if (!second.empty() && !send(second, Mode::Lookup)) return std::nullopt;
    for (const auto& [i, expected] : generatedCounts) {
        const auto n = number(second, i);
        // Some of the rows there and some not: nothing can be told.
        if (!n || (*n != 0 && *n != expected) || !agree(*n == expected)) return std::nullopt;
    }
    for (const int i : deleteCounts) {
        const auto n = number(second, i);
        if (!n || !agree(*n == 0)) return std::nullopt;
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
