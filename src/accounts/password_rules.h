#pragma once

#include <QString>
#include <optional>

// The checks of the create and change password forms, as pure functions of the typed values.
namespace accounts {

struct PasswordForm;

// The control numbers of the create and change dialogs' fields.
struct FormIds {
    int newPassword, confirmation, question, newAnswer, email, currentAnswer;
};
inline constexpr FormIds kCreateIds{12, 13, 14, 15, 16, 0};
inline constexpr FormIds kChangeIds{15, 16, 17, 18, 19, 13};

// The first check a form fails: the message and the control that takes the focus. `stop`: the
// message is shown as a stop box (the missing e-mail), otherwise as an alert.
struct FormProblem {
    QString message;
    int control = 0;
    bool stop = false;
};

// The checks after the current answer (change only), in order: both passwords of four
// characters at least, equal, a secret question chosen, an answer of four characters at least
// and not the password; on a change, a password and an answer that differ from the previous
// ones; an e-mail address. Nothing when the form can be saved.
std::optional<FormProblem> checkPasswordForm(const PasswordForm& form, bool create);

// The refusal of a typed e-mail address that a mail could never be sent to (a line break, a
// blank, another control character, "<", ">", "," or ";" in it), checked where it is typed.
extern const QString kAddressNotSendable;
// True when the typed address, without leading and trailing blanks, can be written to.
bool isSendableAddress(const QString& typed);

}  // namespace accounts
