#pragma once

#include "accounts/accounts.h"
#include "platform/sql/query_result.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The staff row of the typed document, kept in slot 1 of the application object.
namespace accounts::staff {

inline const QString kLocked = QStringLiteral("BLOQUEADA");
}  // namespace accounts::staff

namespace accounts {
// The character set of the staff table's texts (schema/): what a password or an answer may hold.
inline constexpr char16_t kStaffCharacterSet[] = u"latin1";
}  // namespace accounts

namespace accounts::staff {

// Reads the row of `document` into slot 1 (a blank document finds nothing). With `serverNow`,
// the server's clock is read in the same round trip ("YYYY-MM-DD hh:mm:ss"; left empty when
// it was not read).
void read(const QString& document, QString* serverNow = nullptr);
// Reads the row again (after a write).
void reread();
// The row in slot 1, or null when there is none.
sql::QueryResult* row();
bool found();
// A text column without leading and trailing blanks; empty without a row.
QString text(const char* column);
int number(const char* column);
QDate date(const char* column);
long long rowId();
bool locked();

// The state of the row's password, computed by the server: the password and the secret answer
// are never read into the program by the look-up.
enum class PasswordState { Blank = 0, Locked = 1, TheDocument = 2, Set = 3 };
PasswordState passwordState();

// True when `typed` (without blanks around it) is the row's password, and the row is not
// locked. Compared by the server, byte for byte in the table's character set; a text with a
// character that set cannot hold never matches.
bool passwordMatches(const QString& typed);
// The login's check of the password (as passwordMatches), in one round trip with the server's
// clock and, when `loggingIn` (the teacher's message does not bar the login), what a right
// password is followed by: the unread notices of the row's teacher, the session record written
// and the exam boards of the coming days (through `handoffs`). The record is written
// only when the password matched; a refused statement has gone through the error routine and
// leaves what comes after it unread (a refused record: no boards). A refused check is
// `refused`: the password was not compared, so it is neither right nor wrong.
struct LoginCheck {
    bool refused = false;  // the check's statement was refused: neither right nor wrong
    bool matches = false;
    QString serverNow;  // "YYYY-MM-DD hh:mm:ss"; empty when the statement was not run
    std::function<void()> showNotices;               // only when the password matched
    long long sessionRecord = 0;                     // its id; 0 when none was written
    std::unique_ptr<sql::QueryResult> comingBoards;  // only when the password matched
};
LoginCheck checkLogin(const QString& typed, bool loggingIn, const LoginHandoffs& handoffs);

// The row's password (without blanks around it) when `answer` is its secret answer, compared
// like the password, and the row is not locked; nothing otherwise. `refused` when the server
// refused the read (the error routine has spoken): the answer was not checked, so it is neither
// right nor wrong. The only way the password is read.
struct AnswerCheck {
    bool refused = false;
    std::optional<QString> password;
};
AnswerCheck checkAnswer(const QString& answer);

// checkAnswer's password alone.
std::optional<QString> passwordForAnswer(const QString& answer);

// Updates columns of the row by its id. False (the error routine has spoken) when refused or
// when there is no row or no connection.
bool update(const QStringList& columns, const QList<base::Value>& values);

// What a write that depends on the row's state did.
enum class Write {
    Refused,  // the error routine has spoken, as for update()
    Changed,  // the row is gone or no longer in the state the write needs: nothing written
    Written,
};
// Updates columns of the row only while it has no password of its own yet (Blank or
// TheDocument, as passwordState() reads it): the first password is not written over one
// stored meanwhile, nor reported as stored when the row is gone.
Write updateWithoutPassword(const QStringList& columns, const QList<base::Value>& values);

}  // namespace accounts::staff
