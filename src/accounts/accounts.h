#pragma once

#include "platform/sql/query_result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gui {
class Dialog;
}

// The login of a teacher and the account self-service: the login dialog and its password
// check, the steps that follow a right password, and the dialogs that create, change and
// recover a password.
namespace accounts {

// ---------------------------------------------------------------- login

// What a right password reads for other features in the check's round trip, and what is shown
// of it after the login dialog. The shell fills these in; an empty slot reads and shows nothing.
struct LoginHandoffs {
    // The teacher's unread notices: a SELECT joined to the password's check as a derived
    // table, and what its rows give: how to show them after the dialog, or nothing when the
    // rows hold no notice.
    std::function<QString(const QString& teacher)> unreadNoticesSelect;
    std::function<std::function<void()>(sql::QueryResult& rows)> unreadNotices;
    // The exam boards of the coming days: the statement sent with the check, and the offer of
    // what it read after the closing-dates notice.
    std::function<QString(const QString& teacher)> comingBoardsStatement;
    std::function<void(std::unique_ptr<sql::QueryResult> boards)> offerComingBoards;
};

// The state of one login dialog.
struct LoginState {
    QString password;  // typed in the password field
    int attempts = 0;  // password checks made (the document typed as password is not one)
    bool loggedIn = false;
    LoginHandoffs handoffs;
    std::function<void()> showNotices;  // the unread notices, set after a right password
    // Read and written with a right password: the session record's id (0 when none was
    // written) and the exam boards of the coming days offered after the dialog.
    long long sessionRecord = 0;
    std::unique_ptr<sql::QueryResult> comingBoards;
    // The server's clock is still to be read: with the next look-up of a document.
    bool clockToRead = false;
    // Wrong secret answers (change and forgotten-password dialogs) by the staff row's document:
    // a row is locked by its own third wrong answer only, whatever was typed for other
    // documents in the same dialog.
    std::map<QString, int> wrongAnswers;
    int& wrongAnswersOf(const QString& document) { return wrongAnswers[document.trimmed()]; }
};

// The login dialog. Reads the server's clock with the first look-up of a document (unless the
// start-up has just read it); true when a teacher logged in. On a login
// OMAIN() holds mDOCU, mPROFE, mCLAVE, the staff row in slot 1, mPUNTEROSEMAFORO, mLOGUEADO and
// mESPERADORT (now), and the steps after the dialog (notices list, the closing-dates notice,
// the exam boards) have run. False when refused or abandoned: the caller closes the main window.
// `handoffs` is what the shell hands on (shell::loginHandoffs()).
bool ACCESO(const LoginHandoffs& handoffs);

// Looks the typed document (OMAIN().mDOCU) up into slot 1 and enables the login dialog's
// controls by the state of its password. Reads the server's clock with it when the state asks.
void SIEXISTE(gui::Dialog& login, LoginState& state);

// The login dialog's account controls as for a password on file (after one was saved).
void enableLoginForPassword(gui::Dialog& login);
// Clears the login dialog's typed password.
void clearLoginPassword(gui::Dialog& login, LoginState& state);

// Checks the typed password; on a right one runs the after-login steps that belong to the open
// login dialog. True when the login dialog is to close.
bool VALIDACLA(gui::Dialog& login, LoginState& state);

// The kinds of the login's error pop-up (MENSAERROR).
enum class LoginError { WrongPassword = 1, AccessDenied = 2 };

// The wrong-password (1) or access-denied (2) pop-up (LoginError); closes itself after 3
// seconds.
void MENSAERROR(int kind);

// A timer on `dlg` that after `seconds` calls the activity hook and closes the dialog.
void TIEMPO(gui::Dialog& dlg, double seconds);

// ---------------------------------------------------------------- after login

// Inside the password check, after a right password: the teacher's own message (which may bar
// the login), the session record's id, the birthday and year-end cards (the unread notices,
// the session record and the exam boards were read and written with the check, into `state`).
// Returns whether the login dialog is to close (false when the message barred the login).
bool afterRightPassword(LoginState& state);

// In ACCESO after its dialog closed: the unread notices list, the closing-dates notice and the
// exam-board offer.
void afterLoginDialog(LoginState& state);

// True when the staff row's message bars the login (a message and the barring flag S).
bool barredByMessage();

// The insert of the session record of `document`, sent with the password's check: it writes
// one row when `staffCondition` (on the staff table) finds one row, the right password, and
// none otherwise. Its date and time are the server's, computed by the insert itself.
QString sessionRecordStatement(const QString& document, const QString& staffCondition);

// The exit path's part: when this session wrote a record (mPUNTEROSEMAFORO not 0) and the
// connection is open, writes its end date and time and clears its in-use flag.
void closeSessionRecord();

// Folder of the support files (birthday and year-end pictures); the user's data folder unless
// set.
void setSupportFolder(const QString& folder);
QString supportFolder();

// ---------------------------------------------------------------- account self-service

// The secret questions by index (1 = "Seleccione una").
const QStringList& secretQuestions();
// The text of a stored question: question 2 when none is stored.
QString questionText(int stored);

// The fields of the create and change dialogs.
struct PasswordForm {
    QString newPassword;
    QString confirmation;
    int question = 1;
    QString newAnswer;
    QString email;
    QString currentAnswer;  // change only
    QString shownPassword;  // change only: shown after a right answer
};

// Create-password dialog ("A_CONTRA"); returns 0.
int ALTACLA(gui::Dialog& login, LoginState& state);
// Change-password dialog ("M_CONTRA"); 2 when the save locked the password, else 0.
int MODICLA(gui::Dialog& login, LoginState& state);
// Checks and saves the form: 0 saved, 1 refused (the dialog stays), 2 locked.
int GRABCLA(bool create, gui::Dialog& dlg, gui::Dialog& login, PasswordForm& form,
            LoginState& state);
// Checks a secret answer. `change`: the change dialog (the focus stays on the answer); else the
// forgotten-password dialog (the focus goes to `focusId` on a right answer). Wrong answers count
// toward the lock in both.
bool ESONO(bool change, gui::Dialog& dlg, int answerId, int focusId, QString& typedAnswer,
           QString& shownPassword, int& wrongAnswers);
// Forgotten-password dialog ("OLVIDO").
void OLVIDO(LoginState& state);
// The kinds of e-mail SOLIBLANQUEO sends.
enum class MailKind { Recovery = 1, ResetRequest = 2 };

// The recovery (1) or reset-request (2) e-mail (MailKind). The recovery e-mail asks the secret
// answer first (wrong answers count in `state` toward the lock).
void SOLIBLANQUEO(int kind, gui::Dialog& login, LoginState& state);

}  // namespace accounts
