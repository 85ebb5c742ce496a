#pragma once

#include <QString>
#include <stdexcept>

// Error numbers of the database layer. Numbers below 9000 are the server's or the client
// library's; 9000 and above are the layer's own.
namespace sql {

// An error as the server or the layer gives it: its number and its text.
struct Error {
    int number = 0;
    QString text;
};

inline constexpr int kEmptyStatement = 9006;       // an empty statement text
inline constexpr int kNoColumnsOrValues = 9007;    // Insert/Update without columns or values
inline constexpr int kNoTableName = 9008;          // Insert/Update without a table name
inline constexpr int kCountMismatch = 9009;        // columns and values of different counts
inline constexpr int kUnknownTableColumn = 9012;   // Update of a column the table does not have
inline constexpr int kUnknownResultColumn = 9013;  // a column a query result does not have
inline constexpr int kNoConnection = 9039;         // no open connection
inline constexpr int kSessionNotPinned = 9040;     // the session refused its character set or mode
inline constexpr int kCharacterNotHeld = 9041;     // a text the column's character set cannot hold
inline constexpr int kTextTooLong = 9042;          // a text longer than its column

// Client and server numbers the layer acts on.
inline constexpr int kServerGone = 2006;          // CR_SERVER_GONE_ERROR
inline constexpr int kServerLost = 2013;          // CR_SERVER_LOST
inline constexpr int kConnectionKilled = 1927;    // ER_CONNECTION_KILLED
inline constexpr int kLostExtended = 2055;        // CR_SERVER_LOST_EXTENDED
inline constexpr int kInteractionTimeout = 4031;  // ER_CLIENT_INTERACTION_TIMEOUT

// True for the numbers that mean the session was found gone before the statement ran (the
// server closed an idle session): reopened in silence.
inline bool isGoneBeforeStatement(int number) {
    return number == kServerGone || number == kInteractionTimeout;
}

// True for the numbers that mean the session is gone and the connection must be reopened: the
// ones above, and a connection lost while a statement ran (killed, cut, or past the read
// time-out), which is reported as 2013.
inline bool isConnectionGone(int number) {
    return isGoneBeforeStatement(number) || number == kServerLost || number == kConnectionKilled ||
           number == kLostExtended;
}

// A column asked of a query result that does not have it: a programming error, raised as an
// exception so that it is reported where the user's action started, without ending the program.
class ColumnError : public std::logic_error {
  public:
    // The statement's text is left out of the message: it may hold values that are not for
    // showing.
    explicit ColumnError(const QString& column)
        : std::logic_error(QStringLiteral("El resultado de la consulta no tiene la columna \"%1\"")
                               .arg(column)
                               .toStdString()),
          column_(column) {}
    int number() const { return kUnknownResultColumn; }
    const QString& column() const { return column_; }

  private:
    QString column_;
};

}  // namespace sql
