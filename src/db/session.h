#pragma once

#include "base/value.h"
#include "db/settings.h"
#include "platform/sql/connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The program's database session: opening and configuring the connection, the error routine
// and the SQL literals of statements built as text.
namespace db {

// The settings that configure every session, in order, with the text shown after
// "Error al intentar establecer " when the server refuses one. They are sent together in one
// SET statement (sessionSettingsStatement()); only when the server refuses that is each sent
// on its own, to name the one it refuses.
struct SessionStatement {
    const char* assignment;
    const char* name;
};
inline constexpr SessionStatement kSessionStatements[] = {
    {"SESSION wait_timeout=86400", "wait_timeout"},
    {"SESSION interactive_timeout=28880", "interactive_timeout"},
    {"SESSION sql_big_selects=1", "sql_big_selects=1"},
    {"@lower_case_table_names=1", "set @lower_case_table_names=1"},
    {"lc_time_names = 'es_ES'", "SET lc_time_names = 'es_ES'"},
};
// "SET " and every assignment of kSessionStatements, separated by commas.
QString sessionSettingsStatement();

// The message of an error number, as the error routine shows it.
QString errorMessage(int number);

// The error routine: when `show` (and no QuietErrors lives), shows the message of the error
// number titled "Error: " and the number (inside a save's open transaction, once the save has
// rolled back: db::showConnectionError); in every case clears `connected`, at once. (`connection`
// and `internal` are the routine's arguments as the connection gives them; they do not change what
// is shown.) A connection lost while a statement ran, a read time-out among them, arrives here
// as 2013 and shows "Se ha perdido la conexión ...".
void MIERROR(sql::Connection* connection, int number, bool internal, bool& connected, bool show);

// While one lives, the error routine shows nothing (for the keep-alive's tries, which report
// only their give-up). Keep it around the statements alone, never around a wait that lets
// the user act.
class QuietErrors {
  public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
    static bool active();
};

// Opens a connection with the error routine attached (MIERROR with `show`) and configures the
// session with kSessionStatements, in one statement. Nothing when the connection fails or a
// session setting is refused (the error routine's message for it, then "Error al intentar
// establecer ..." titled "Error", the connection ended). `onFailure`, when given, hears the
// first error the server or the client library reports, before its message shows.
using FailureHook = std::function<void(int number, const QString& text)>;
std::unique_ptr<sql::Connection> CONNECTTO(const ConnectionSettings& settings, bool show = true,
                                           const FailureHook& onFailure = {});
std::unique_ptr<sql::Connection> CONNECTTO(const QString& host, const QString& account,
                                           const QString& password, const QString& database,
                                           bool show = true);

// The literal of a value for statements built as text: see sql::literal.
// CLIPVALUE2SQL(42) is "        42", CLIPVALUE2SQL(text "O'Brien") is "'O\'Brien'",
// CLIPVALUE2SQL(date, std::nullopt, false) is "2024-05-13" (the form the searches use).
QString CLIPVALUE2SQL(const base::Value& value, std::optional<base::ValueType> type = std::nullopt,
                      bool quote = true, bool force = false);
// The condition "the date column is empty" for statements built as text: the empty date is
// stored as NULL, and older rows may hold the zero date that the empty date text compares
// equal to: "(column IS NULL OR column = '  -  -    ')".
QString emptyDateCondition(const QString& column);
// Shortcuts for the common literals.
QString CLIPVALUE2SQL(const QString& text);
QString CLIPVALUE2SQL(const QDate& date);
QString CLIPVALUE2SQL(int number);
QString CLIPVALUE2SQL(base::Decimal number);
QString CLIPVALUE2SQL(bool logical);
// A text that stays a text when blank (CLIPVALUE2SQL makes a blank text NULL): "' '".
QString textLiteral(const QString& text);
// A one-letter code (a level letter, a condition) as CLIPVALUE2SQL writes a text.
QString letterLiteral(QChar letter);
// A row id (sql_rowid): "42".
QString idLiteral(qint64 id);

// The inside of an `IN (...)` list: the values' literals joined by ", ". An empty list gives an
// empty text, which the server refuses: callers ask nothing when they have no values.
// Texts as CLIPVALUE2SQL writes them (a blank text is NULL and matches nothing).
QString inList(const QStringList& texts);
// Texts that stay texts when blank (textLiteral).
QString textInList(const QStringList& texts);
// Row ids (idLiteral), from any list of whole numbers.
template <typename Ids>
QString idInList(const Ids& ids) {
    QStringList literals;
    for (const auto id : ids) literals << idLiteral(qint64(id));
    return literals.join(QStringLiteral(", "));
}

// The session's connection (OSERVER), opened by the start-up and kept for the whole run.
// Null before it is opened and after it is ended.
sql::Connection* server();
void setServer(std::unique_ptr<sql::Connection> connection);
// Ends the session's connection (and every query result still open on it).
void endServer();

}  // namespace db
