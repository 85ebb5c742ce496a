#pragma once

#include "base/value.h"
#include "platform/sql/errors.h"
#include "platform/sql/literal.h"
#include "platform/sql/query_result.h"
#include "platform/sql/statement_faults.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct st_mysql;
struct st_mysql_res;

// The connection to the MySQL-protocol server over MariaDB Connector/C.
namespace sql {

enum class TlsMode {
    Off,       // never encrypt (said explicitly, for a loopback or a trusted network)
    Required,  // encrypt, and verify the server's certificate (and its name); refuse otherwise
};

// What every session is set to right after it connects (and after every reconnection),
// whatever the server's defaults or its init_connect say: statements are sent as UTF-8 and
// results read as UTF-8, and string literals are read with backslash escapes. Both are checked
// after they are set; a session that does not take them is refused (kSessionNotPinned).
inline constexpr const char* kSessionCharacterSet = "utf8mb4";
inline constexpr const char* kSessionSqlMode = "NO_ENGINE_SUBSTITUTION";

// Seconds a statement may run before it is given up as a lost connection.
inline constexpr int kDefaultReadTimeout = 300;

struct ConnectionOptions {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
    QString socket;  // a local socket file instead of host and port, when set
    TlsMode tls = TlsMode::Required;
    QString tlsCa;  // a CA file to verify the certificate against; the system's CAs when empty
    // Seconds. A dead server or network makes a statement fail after these, instead of
    // freezing the program. The read time-out is the longest a statement may run: long enough
    // for the largest reports; a statement that runs past it is reported as a lost connection.
    int connectTimeout = 10;
    int readTimeout = kDefaultReadTimeout;
    int writeTimeout = 60;
    // Statements that configure the session, sent in the same round trip as the session's own
    // set-up when the connection is made, and kept as addSessionStatement keeps its own (those
    // the server refuses are not kept, and nothing is reported: sessionStatements() tells).
    QStringList sessionStatements;
};

class Connection;

// Statements the program built, sent to the server together in one round trip and answered in
// order (Connection::Run). Each statement is built exactly as it would be sent alone: with the
// literal builder (sql::literal, db::CLIPVALUE2SQL) or Connection::insertStatement and
// updateStatement. Only the program's own statements go into a batch, never a text typed or
// read from outside. The server stops at the first statement it refuses: that statement is
// Failed, with its error, and the ones after it are NotRun.
//
//   sql::Batch b;
//   const int year = b.add("SELECT c_lectivo FROM parametros WHERE codigo = " + literal);
//   const int levels = b.add("SELECT * FROM niveles WHERE colegio = " + literal);
//   conn.Run(b);
//   auto q = b.take(levels);  // a result as Query gives it
class Batch {
  public:
    enum class Status { NotRun, Done, Failed };

    // Adds a statement; its index in the batch.
    int add(const QString& statement);
    int add(const char* statement) { return add(QString::fromUtf8(statement)); }
    // A statement that could not be built (its builder has reported why, and nothing of the
    // batch will be sent): an index all the same, NotRun.
    int add(const std::optional<QString>& statement);
    // BEGIN and COMMIT, as BeginTransaction and CommitTransaction send them.
    int begin();
    int commit();

    int size() const { return int(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    Status status(int i) const { return entries_[size_t(i)].status; }
    bool done(int i) const { return status(i) == Status::Done; }
    // The result of a statement that returned rows, on its first row, as Query gives it (and
    // kept by the connection the same way while it lives); an empty result, at its end, for a
    // statement refused or not run. Taken once: a second call gives an empty result.
    std::unique_ptr<QueryResult> take(int i);
    // For an insert, update or delete that ran: as Connection::rowsMatched and LastInsertID
    // right after it.
    quint64 rowsMatched(int i) const { return entries_[size_t(i)].rowsMatched; }
    qulonglong insertId(int i) const { return entries_[size_t(i)].insertId; }
    // The statement the server refused or the layer failed (its index), -1 when none.
    int failedAt() const;
    const Error& error() const { return error_; }

  private:
    friend class Connection;
    enum class Kind { Statement, Begin, Commit, Columns, ColumnLimits, Rollback };
    struct Entry {
        QString statement;
        Kind kind = Kind::Statement;
        QString table;  // for a column lookup
        Status status = Status::NotRun;
        bool hasRows = false;
        std::vector<Column> columns;
        std::vector<std::vector<base::Value>> rows;
        std::unique_ptr<QueryResult> result;
        quint64 rowsMatched = 0;
        qulonglong insertId = 0;
    };
    int add(Kind kind, const QString& statement, const QString& table = {});
    void reset();

    std::vector<Entry> entries_;
    int unbuilt_ = -1;  // the first statement that could not be built
    Error error_;
};

// One connection. It connects when it is created; every statement goes through it one at a
// time. When the server refuses a statement the error routine runs with the error number and
// the operation reports failure. When the session is found gone before the statement ran
// (2006: the server closed an idle session, or a server restart) the connection is reopened
// silently with the same settings, its session statements are sent again and every open query
// result is run again; the statement that met the loss is not repeated and reports failure.
// When the connection is lost while a statement runs (2013: the session was killed, the
// network cut, or no answer came within the read time-out) the connection is reopened in the
// same way, but the loss is reported: the error routine runs with 2013. A reopening that fails
// is reported with its own error, and every later statement tries again. Inside an open
// transaction a loss makes every statement fail and CommitTransaction return false until
// RollBack.
class Connection {
  public:
    // Called with the connection, the error number and the server's or the layer's text.
    using ErrorRoutine = std::function<void(Connection&, int number, const QString& text)>;

    explicit Connection(ConnectionOptions options, ErrorRoutine routine = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return state_ != State::Closed; }

    // True when the server accepted the statement.
    bool Execute(const QString& statement);
    // Sends the batch's statements in one round trip and reads their answers in order. True
    // when the server ran and accepted every one. A refused statement goes through the error
    // routine as it would alone, and the statements after it are not run; a connection lost
    // meanwhile is handled as it would be for one statement (the statement that met it and
    // those after it are not run again). Inside a transaction a refused statement fails the
    // transaction (transactionFailed()); a batch with COMMIT is not sent at all when the
    // transaction has already failed, and when the connection is lost before COMMIT's answer
    // came the outcome is left to the caller (commitOutcomeUnknown()). Nothing is sent when
    // a statement of the batch could not be built. The failStatement and loseReplyOf hooks
    // count a batch's statements one by one.
    bool Run(Batch& batch);
    // The statements Insert and Update would send, built the same way (and refused the same
    // way, through the error routine, when a value cannot be written); nothing is sent but
    // the table's column lookup when it is not yet known.
    std::optional<QString> insertStatement(const QString& table, const QStringList& columns,
                                           const QList<base::Value>& values);
    std::optional<QString> updateStatement(const QString& table, const QStringList& columns,
                                           const QList<base::Value>& values,
                                           const QString& condition);
    // Adds to the batch the lookup of a table's columns that insertStatement and
    // updateStatement need, when the connection does not know them yet, so that a save's
    // writes can be built without a round trip of their own.
    void addColumnLookup(Batch& batch, const QString& table);
    // The whole result of the statement, on its first row; when refused, a result without
    // rows, at its end. Never null.
    std::unique_ptr<QueryResult> Query(const QString& statement);
    // INSERT INTO table (columns) VALUES (...), each value written by its own type: text and
    // long text escaped, stripped of trailing blanks, NULL when blank; numbers as plain
    // decimals; dates 'YYYY-MM-DD' or NULL; logicals 1/0; blobs byte-exact; no value as ''.
    // A text that is a date as the program types it ("13-05-2024", or the empty date
    // "  -  -    ") is written by the column's type: a date column gets 'YYYY-MM-DD' or NULL,
    // a text column the text (the table's columns are then read once and kept).
    bool Insert(const QString& table, const QStringList& columns, const QList<base::Value>& values);
    // UPDATE table SET column = value, ... [WHERE condition], each value written by the type
    // of the table's column (the table's columns are read once and kept): text and long-text
    // columns escaped, stripped of trailing blanks, NULL when blank; number columns plain
    // decimals, NULL without a value; date columns 'YYYY-MM-DD' from a date or a date text
    // (sql::dateOf), NULL for the empty date; logical columns 1 or 0 by the program's truth
    // rule (sql::logicalOf). A column the table does not have is error 9012 and nothing is sent.
    bool Update(const QString& table, const QStringList& columns, const QList<base::Value>& values,
                const QString& condition);
    // The literal that writes `value` into `column` of `table` in a statement the program
    // writes itself (a CASE, an UPDATE of many rows by a sub-query): built by the column's type
    // as Update builds it, after the same checks (a column the table does not have, a character
    // the column cannot hold, a text longer than the column). Nothing when a check fails: the
    // error routine has run, as for a refused Update.
    std::optional<QString> valueFor(const QString& table, const QString& column,
                                    const base::Value& value);
    // The characters a text column of `table` holds (read with the table's columns, once, as
    // Insert and Update read them): what a field bound to it may take. -1 for a column that is
    // not text or is unknown, or when the columns cannot be read.
    int textWidth(const QString& table, const QString& column);
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollBack();
    // The rows the last statement that succeeded found: for an update the rows its condition
    // matched, whether or not their values changed; for an insert or a delete the rows written
    // or removed; for a query the rows it returned.
    quint64 rowsMatched() const { return rowsMatched_; }
    // The id generated by this connection's last insert (kept across reconnections).
    qulonglong LastInsertID() const { return lastInsertId_; }
    // Ends every open query result and closes the connection.
    void End();

    // A statement that configures the session: sent now and again after every reconnection,
    // in the order given. False (and not kept) when refused.
    bool addSessionStatement(const QString& statement);
    const QStringList& sessionStatements() const { return sessionStatements_; }

    void setErrorRoutine(ErrorRoutine routine) { routine_ = std::move(routine); }
    const ConnectionOptions& options() const { return options_; }
    const Error& lastError() const { return lastError_; }
    bool inTransaction() const { return inTransaction_; }
    bool transactionLost() const { return transactionLost_; }
    // True when a statement of the open transaction was refused, or could not be sent, or the
    // connection was lost in it: CommitTransaction then refuses to commit, so that a save whose
    // read or write failed never stores the part that went through.
    bool transactionFailed() const { return transactionFailed_ || transactionLost_; }
    // True when the connection was lost while COMMIT ran: the server may or may not have
    // committed. The error routine has not been told; the connection is reopened (when it
    // could be) so that the caller can find out with transactionLanded() or a look of its own.
    bool commitOutcomeUnknown() const { return commitUnknown_; }
    // After a COMMIT whose outcome is unknown, what the transaction's own writes left tells
    // whether it was stored: a row one of its inserts generated (by its auto-increment id) is
    // there; rows one of its deletes removed are gone (but for the rows its own inserts
    // generated in that table afterwards); rows one of its updates changed hold the values
    // written (for an update whose condition does not name a column it sets). True or false
    // when these agree; true when none of its writes changed a row (the tables hold what it
    // wrote either way); nothing when a write that changed rows left no such trace, they
    // disagree (another user meanwhile), or the server could not be asked.
    std::optional<bool> transactionLanded();
    // The rows the inserts of the last transaction generated: each insert's table and the id it
    // generated (the first, for an insert of many rows), in order, kept until the next
    // transaction begins. After a COMMIT whose outcome could not be told, a caller keeps them to
    // look for later, under its own locks.
    std::vector<std::pair<QString, qulonglong>> generatedRows() const;
    // The server's id of the current session (changes on reconnection); 0 when closed.
    qulonglong connectionId() const;
    bool encrypted() const;
    // How the server reads string literals on this session now, by the status it reported with
    // its last answer (the mode may change when a statement sets sql_mode).
    Escaping escaping() const { return escaping_; }
    int reconnections() const { return reconnections_; }
    // True while the error routine runs: the operation that called it has not returned yet
    // (a message box may be showing), so the connection must be neither used nor ended from a
    // timer meanwhile.
    bool inErrorRoutine() const { return inRoutine_ > 0; }
    int openResults() const { return int(results_.size()); }

    // Statements sent to the server since the connection was made or the counters were reset,
    // including the connection's own (session statements, column reads, runs after a
    // reconnection); and the round trips that carried them (a batch is one).
    quint64 statementsSent() const { return statementsSent_; }
    quint64 roundTrips() const { return roundTrips_; }
    // The statements of the operations sent so far: those failStatement and loseReplyOf number.
    quint64 numberedStatements() const { return faults_.numbered(); }
    void resetRoundTrips() { roundTrips_ = statementsSent_ = 0; }
    // Tests: the n-th statement from now (1 = the next one) is not sent and fails as if the
    // server had refused it with `number`: the error routine runs and the operation reports
    // failure. Counts the statements of the operations above; not the runs after a reconnection.
    void failStatement(int n, int number = 1205,
                       const QString& text = QStringLiteral("Lock wait timeout exceeded"));
    // Tests: the same for each of the n-th statements from now.
    void failStatements(const QList<int>& n, int number = 1205,
                        const QString& text = QStringLiteral("Lock wait timeout exceeded"));
    // Tests: the same for the next connection made, from its first statement (for code that
    // opens its own connection, such as the session's configuration).
    static void failStatementOfNextConnection(
        int n, int number = 1205,
        const QString& text = QStringLiteral("Lock wait timeout exceeded"));
    static void failStatementsOfNextConnection(
        const QList<int>& n, int number = 1205,
        const QString& text = QStringLiteral("Lock wait timeout exceeded"));
    // Tests: the n-th statement from now (1 = the next one) runs on the server, and then its
    // reply is lost: the connection is cut as if the network had dropped it, and the statement
    // reports the loss (2013) as a real one would.
    void loseReplyOf(int n);
    // Tests: while set, the connection cannot be reopened (2003), as when the server cannot be
    // reached after a loss.
    void refuseReopening(bool refuse) { faults_.refuseReopening(refuse); }

  private:
    friend class QueryResult;
    enum class State { Closed, Open, Lost };
    enum class Mode {
        Statement,  // an ordinary statement: may reconnect, may be failed on purpose
        Rollback,   // the rollback: allowed after a lost transaction
        Internal,   // the connection's own statements during a reconnection
        Lookup,     // a column list an insert needs: as a statement, but never failed on purpose
    };
    // A trace of a write of the open transaction, to tell afterwards whether it was stored: a
    // row an insert generated (table and auto-increment id), the rows a delete removed (table
    // and condition), or a count that is zero once the write is stored (the rows an update
    // left to change).
    struct Trace {
        QString table;
        qulonglong id = 0;
        QString deleted;  // the delete's condition
        QString countWhenStoredIsZero;
    };
    // What a text column can hold: its character set and its length in characters.
    struct TextLimit {
        QString charset;
        qint64 length = -1;  // -1: not known
    };
    struct TableColumns {
        QHash<QString, base::ValueType> types;  // by lower-case name
        QHash<QString, TextLimit> limits;       // text columns, by lower-case name
    };

    // Connects, pins the session and sends `session` with it; `accepted` receives the session
    // statements the server took (all of them, or those before the first it refused).
    bool openHandle(const QStringList& session, QStringList& accepted);
    // Pins the session's character set and sql_mode and checks them (after a connect), and
    // sends the session statements, in one round trip.
    bool pinSession(const QStringList& session, QStringList& accepted);
    // Reads the escaping mode from the server's status of its last answer.
    void readStatus();
    // The checks of an insert or update before anything is sent (errors 9008, 9007, 9009).
    bool checkWrite(const QString& table, const QStringList& columns,
                    const QList<base::Value>& values);
    void closeHandle();
    bool reconnect(QueryResult* exclude);
    // Sends one statement. On success `rows` (when given) receives its columns and rows.
    bool run(const QString& statement, Mode mode, QueryResult* exclude = nullptr,
             Batch::Entry* rows = nullptr);
    // Sends a batch's statements in one round trip (one alone as it is) and reads the answers.
    bool send(Batch& batch, Mode mode, QueryResult* exclude = nullptr);
    // Reads the answer to the statement just sent (the first, or the next of a batch) into
    // `entry`; false with the error number and text when it was refused or the link failed.
    bool readAnswer(Batch::Entry& entry, bool first, const QByteArray& sql, bool lost, int& number,
                    QString& text);
    // Keeps a table's columns read by a lookup's two statements.
    const TableColumns* keepColumns(const QString& table, Batch::Entry& columns,
                                    Batch::Entry& limits);
    // The lookup's two statements.
    static QString columnsStatement(const QString& table);
    QString limitsStatement(const QString& table) const;
    void fail(int number, const QString& text);
    // Runs a query result's statement and installs its rows; keeps the row number when asked.
    bool load(QueryResult& result, Mode mode, bool keepRow);
    const TableColumns* tableColumns(const QString& table, Mode mode = Mode::Statement);
    // Refuses (kCharacterNotHeld, kTextTooLong, through the error routine) a text value that
    // its column cannot hold as it would be stored; true when every value fits.
    bool checkTexts(const TableColumns& tc, const QStringList& columns,
                    const QList<base::Value>& values);
    void forget(QueryResult* result);
    // Keeps the trace of a statement of the open transaction that went through.
    void noteTrace(const QString& statement, qulonglong insertId, quint64 rows);
    // Notes, for a statement of the open transaction whose answer was lost, that a write's
    // effect cannot be told from the traces.
    void noteLostWrite(const QString& statement);
    // Keeps, for an update statement built inside a transaction, the count that tells whether
    // it was stored.
    void noteUpdateTrace(const QString& statement, const QString& table, const QStringList& columns,
                         const QStringList& literals, const QString& condition);

    ConnectionOptions options_;
    ErrorRoutine routine_;
    st_mysql* handle_ = nullptr;
    State state_ = State::Closed;
    QStringList sessionStatements_;
    std::vector<QueryResult*> results_;
    QHash<QString, TableColumns> tables_;
    Error lastError_;
    Escaping escaping_ = Escaping::Backslash;
    qulonglong lastInsertId_ = 0;
    quint64 rowsMatched_ = 0;
    bool inTransaction_ = false;
    bool transactionLost_ = false;
    bool transactionFailed_ = false;
    bool commitUnknown_ = false;
    std::vector<Trace> traces_;  // of the open transaction's writes
    // A write of the open transaction changed rows (or may have) without a trace to tell it by.
    bool untraced_ = false;
    QHash<QString, QString> updateTraces_;  // update statements built, and their counts
    int reconnections_ = 0;
    int inRoutine_ = 0;
    quint64 roundTrips_ = 0;
    quint64 statementsSent_ = 0;
    StatementFaults faults_;  // the tests' faults: failStatement, loseReplyOf, refuseReopening
};

}  // namespace sql
