/*
 * Looks up one staff row by document, keeps it in slot 1 of the application object and has the
 * server judge the password and the secret answer. read() comes first: the accessors, checks and
 * writes work from the row it left, and without one the accessors give empty or 0 values. The
 * checks share the condition built by holds(), so the typed text goes to the server and the
 * comparison happens there. checkLogin() sends its check together with the statements that follow
 * a login, while the writes address the row by its id.
 */
#include "accounts/staff_row.h"

#include "accounts/accounts.h"
#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/sql/connection.h"
#include "platform/sql/literal.h"

namespace accounts::staff {

namespace {

// The password and the answer are compared as the bytes the table stores: without blanks
// around them (as the program always compared them), case and accents exact.
const QString kStored = QStringLiteral("CAST(TRIM(%1) AS BINARY)");

// The password's state, by PasswordState.
const QString kState =
    QStringLiteral("CASE WHEN password IS NULL OR TRIM(password) = '' THEN 0 WHEN ") +
    kStored.arg(u"password") + QStringLiteral(" = 'BLOQUEADA' THEN 1 WHEN ") +
    kStored.arg(u"password") + QStringLiteral(" = ") + kStored.arg(u"codigo") +
    QStringLiteral(" THEN 2 ELSE 3 END");
// Built from kState, which is built from kStored: these constants are initialised in the order
// they are defined, so this one must stay below both.
const QString kStateColumn = kState + QStringLiteral(" AS estado_clave");

// Without a row the id is 0, so callers test found() before they use this.
QString rowCondition() {
    return QStringLiteral("sql_rowid = %1").arg(db::CLIPVALUE2SQL(int(rowId())));
}

// The condition "the column holds `typed`" for the row in slot 1, or nothing when `typed` is
// blank or has a character the table cannot hold (the server would compare a "?" for it).
std::optional<QString> holds(const char* column, const QString& typed) {
    const QString t = base::trim(typed);
    if (t.isEmpty() || sql::firstCharacterNotHeld(t, kStaffCharacterSet) != 0) return std::nullopt;
    // The three values go in with a single arg() call, which replaces the markers in one pass: a
    // typed text such as "a%1" stays as typed. Chained calls would put the next value inside it.
    return QStringLiteral("sql_rowid = %1 AND %2 = CAST(CONVERT(%3 USING latin1) AS BINARY) AND ")
               .arg(db::CLIPVALUE2SQL(int(rowId())), kStored.arg(QLatin1String(column)),
                    db::CLIPVALUE2SQL(t)) +
           kStored.arg(u"password") + QStringLiteral(" <> 'BLOQUEADA'");
}

}  // namespace

// The old result is ended and dropped before the connection is tested, so without a connection the
// slot is empty and no earlier teacher's row stays behind.
void read(const QString& document, QString* serverNow) {
    auto& slot = app::OMAIN().slot1();
    if (slot) slot->End();
    slot.reset();
    sql::Connection* server = db::server();
    if (!server) return;
    const QString key = base::trimRight(document);
    QString statement = QStringLiteral("SELECT sql_rowid, codigo, nombre, ") + kStateColumn +
                        QStringLiteral(
                            ", pregunta, creacion, email, mensaje, bloqueado, fechanaci "
                            "FROM personal WHERE ");
    // A blank document still runs a valid statement that returns no rows, so the clock in the same
    // batch is read as usual.
    statement += base::isBlank(key) ? QStringLiteral("1 = 0")
                                    : QStringLiteral("codigo = ") + db::CLIPVALUE2SQL(key);
    sql::Batch batch;
    const int rowAt = batch.add(statement);
    const int clockAt = serverNow ? batch.add(QStringLiteral("SELECT NOW() AS ahora")) : -1;
    server->Run(batch);
    slot = batch.take(rowAt);
    // The caller's text is assigned only when the clock's result has a row; otherwise it keeps
    // what it held before the call.
    if (clockAt >= 0) {
        auto clock = batch.take(clockAt);
        if (clock->LastRec() > 0) *serverNow = clock->text(u"ahora");
    }
}

void reread() {
    if (auto* r = row()) r->Refresh();
}

// Slot 1 also holds another table's row during start-up. The computed column estado_clave tells a
// result of read() from that one, so every accessor going through here ignores a foreign row.
sql::QueryResult* row() {
    auto& slot = app::OMAIN().slot1();
    if (!slot || slot->LastRec() == 0 || !slot->hasColumn(u"estado_clave")) return nullptr;
    return slot.get();
}

bool found() {
    return row() != nullptr;
}

QString text(const char* column) {
    auto* r = row();
    return r ? base::trim(r->text(QString::fromLatin1(column))) : QString();
}

// A 0 can mean a stored 0 or no row; callers that must tell them apart ask found().
int number(const char* column) {
    auto* r = row();
    return r ? r->toInt(QString::fromLatin1(column)) : 0;
}

QDate date(const char* column) {
    auto* r = row();
    return r ? r->date(QString::fromLatin1(column)) : QDate();
}

long long rowId() {
    return number("sql_rowid");
}

bool locked() {
    return passwordState() == PasswordState::Locked;
}

// Without a row, or with a number outside 0 to 3, the answer is Blank, so Blank alone does not
// prove that a row exists.
PasswordState passwordState() {
    const int state = number("estado_clave");
    return found() && state >= 0 && state <= 3 ? PasswordState(state) : PasswordState::Blank;
}

bool passwordMatches(const QString& typed) {
    sql::Connection* server = db::server();
    const auto condition = holds("password", typed);
    if (!server || !found() || !condition) return false;
    auto q =
        server->Query(QStringLiteral("SELECT COUNT(*) AS n FROM personal WHERE ") + *condition);
    return q->toInt(u"n") == 1;
}

LoginCheck checkLogin(const QString& typed, bool loggingIn, const LoginHandoffs& handoffs) {
    LoginCheck check;
    sql::Connection* server = db::server();
    const auto condition = holds("password", typed);
    if (!server || !found()) return check;
    // A text that cannot match still reads the clock, and nothing else.
    const QString matched =
        QStringLiteral("SELECT COUNT(*) AS n, NOW() AS ahora FROM personal WHERE ") +
        condition.value_or(QStringLiteral("1 = 0"));
    // False also when the typed text gave no condition, so the dereference of it below, for the
    // session record, is reached only when it has a value.
    const bool after = loggingIn && condition;
    const bool notices = after && handoffs.unreadNoticesSelect && handoffs.unreadNotices;
    sql::Batch batch;
    // The LEFT JOIN keeps the row with the count and the clock when there are no notices or the
    // password is wrong. With n = 1 and three notices the result has three rows, each repeating n
    // and ahora.
    const int checkAt =
        notices ? batch.add(QStringLiteral("SELECT c.n, c.ahora, a.* FROM (%1) AS c LEFT JOIN "
                                           "(%2) AS a ON c.n = 1 ORDER BY a.sql_rowid")
                                .arg(matched, handoffs.unreadNoticesSelect(text("codigo"))))
                : batch.add(matched);
    // The insert selects from personal under the same condition as the check, so a wrong password
    // selects no row and writes no record, without waiting for the program to see the count.
    const int recordAt = after ? batch.add(sessionRecordStatement(text("codigo"), *condition)) : -1;
    const int boardsAt = after && handoffs.comingBoardsStatement
                             ? batch.add(handoffs.comingBoardsStatement(text("codigo")))
                             : -1;
    server->Run(batch);
    auto q = batch.take(checkAt);
    check.refused = !q->ok();
    // An early return leaves matches false; the caller needs refused to tell an unanswered check
    // from a wrong password.
    if (check.refused || q->LastRec() == 0) return check;
    q->GoTop();
    check.serverNow = q->text(u"ahora");
    check.matches = q->toInt(u"n") == 1;
    if (!check.matches || !after) return check;
    if (notices) check.showNotices = handoffs.unreadNotices(*q);
    // The id is taken only when the statement ran and matched one row; otherwise sessionRecord
    // stays 0, which closeSessionRecord() takes as nothing to close once it is in
    // mPUNTEROSEMAFORO.
    if (batch.done(recordAt) && batch.rowsMatched(recordAt) == 1)
        check.sessionRecord = static_cast<long long>(batch.insertId(recordAt));
    if (boardsAt >= 0) check.comingBoards = batch.take(boardsAt);
    return check;
}

AnswerCheck checkAnswer(const QString& answer) {
    sql::Connection* server = db::server();
    // No connection counts as refused, since nothing was compared; a missing row or an unusable
    // answer, below, counts as a plain mismatch.
    if (!server) return {true, std::nullopt};
    const auto condition = holds("respuesta", answer);
    if (!found() || !condition) return {};
    auto q = server->Query(QStringLiteral("SELECT password FROM personal WHERE ") + *condition);
    if (!q || !q->ok()) return {true, std::nullopt};
    if (q->LastRec() != 1) return {};
    return {false, base::trim(q->text(u"password"))};
}

std::optional<QString> passwordForAnswer(const QString& answer) {
    return checkAnswer(answer).password;
}

bool update(const QStringList& columns, const QList<base::Value>& values) {
    sql::Connection* server = db::server();
    if (!server || !found()) return false;
    return server->Update(QStringLiteral("personal"), columns, values, rowCondition());
}

Write updateWithoutPassword(const QStringList& columns, const QList<base::Value>& values) {
    sql::Connection* server = db::server();
    if (!server || !found()) return Write::Refused;
    // The state is tested inside the UPDATE itself, by the same expression read() uses, so a
    // password stored after the row was read is noticed. The condition ends in IN (0, 2).
    const QString condition = rowCondition() + QStringLiteral(" AND (") + kState +
                              QStringLiteral(") IN (%1, %2)")
                                  .arg(int(PasswordState::Blank))
                                  .arg(int(PasswordState::TheDocument));
    if (!server->Update(QStringLiteral("personal"), columns, values, condition))
        return Write::Refused;
    // An accepted statement that matched no row means the id or the state no longer fits, which is
    // reported apart from a refusal.
    return server->rowsMatched() == 0 ? Write::Changed : Write::Written;
}

}  // namespace accounts::staff
