#include "platform/sql/connection.h"

#include "base/text.h"
#include "platform/sql/literal.h"
#include "platform/sql/result_reader.h"

#include <mysql.h>

#include <QFile>

#include <algorithm>

namespace sql {

Connection::Connection(ConnectionOptions options, ErrorRoutine routine)
    : options_(std::move(options)),
      routine_(std::move(routine)),
      faults_(StatementFaults::forNewConnection()) {
    // The session statements of the options, up to one a test refuses.
    const auto plan =
        faults_.plan(std::vector<bool>(size_t(options_.sessionStatements.size()), true));
    const QStringList session = options_.sessionStatements.mid(0, qsizetype(plan.count));
    QStringList accepted;
    if (openHandle(session, accepted)) {
        state_ = State::Open;
        sessionStatements_ = accepted;
        if (plan.refuseAt >= 0) lastError_ = faults_.refusal();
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
    if (faults_.reopeningRefused()) {
        lastError_ = StatementFaults::reopeningRefusal();
        return false;
    }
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

    // The tests' faults number the operations' statements (not the connection's own) and may
    // cut the batch: before a statement to refuse, after one whose reply is to be lost.
    std::vector<bool> numbered(entries.size(), false);
    if (mode != Mode::Internal && mode != Mode::Lookup)
        for (size_t i = 0; i < entries.size(); ++i)
            numbered[i] = entries[i].kind != Kind::Columns && entries[i].kind != Kind::ColumnLimits;
    const StatementFaults::Plan plan = faults_.plan(numbered);
    const size_t count = plan.count;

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
            const bool lost = int(i) == plan.loseAt;
            if (!readAnswer(e, i == 0, sql, lost, number, text)) {
                failed = int(i);
                break;
            }
            if (lost) {
                // The server ran it; the answer never arrives.
                const Error loss = StatementFaults::lostReply();
                number = loss.number;
                text = loss.text;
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
        faults_.giveBack(plan, failed);
    } else if (plan.refuseAt >= 0) {
        // The statement refused on purpose: not sent, and those after it not run.
        return refuse(size_t(plan.refuseAt), faults_.refusal().number, faults_.refusal().text);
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

void Connection::forget(QueryResult* result) {
    results_.erase(std::remove(results_.begin(), results_.end(), result), results_.end());
}

}  // namespace sql
