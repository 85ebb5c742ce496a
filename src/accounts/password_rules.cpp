/*
 * Checks the typed values of the create and change password forms and returns the first problem
 * found, or nothing. It shows no message and moves no focus itself: GRABCLA does both from the
 * returned FormProblem. The control numbers come from kCreateIds or kChangeIds, so one set of
 * checks serves both dialogs.
 */
#include "accounts/password_rules.h"

#include "accounts/accounts.h"
#include "accounts/staff_row.h"
#include "base/text.h"
#include "platform/sql/literal.h"

namespace accounts {

namespace {

// The character arrives as a full code point; fromUcs4 turns it into text, so one outside the
// 16-bit range is also shown whole.
QString notHeld(const QString& what, char32_t c) {
    return what + QStringLiteral(
                      " no puede contener el carácter \"%1\": use letras sin "
                      "símbolos especiales, números y signos del teclado - Verifique...")
                      .arg(QString::fromUcs4(&c, 1));
}

}  // namespace

std::optional<FormProblem> checkPasswordForm(const PasswordForm& f, bool create) {
    const FormIds& ids = create ? kCreateIds : kChangeIds;
    const QString password = base::trim(f.newPassword);
    const QString confirmation = base::trim(f.confirmation);
    const QString answer = base::trim(f.newAnswer);
    // Lengths are taken after trimming: " abc " counts as three and is refused. When both are
    // short, the focus goes to the first field.
    if (password.size() < 4 || confirmation.size() < 4) {
        return FormProblem{
            QStringLiteral("La Contraseña debe tener cuatro caracteres como mínimo - Verifique..."),
            password.size() < 4 ? ids.newPassword : ids.confirmation};
    }
    if (!base::exactEquals(password, confirmation)) {
        return FormProblem{
            QStringLiteral("Las Contraseñas ingresadas, NO COINCIDEN - Verifique..."),
            ids.newPassword};
    }
    // The staff table keeps latin1: any other character would be stored as "?", and the
    // teacher could never type the stored password again.
    if (const char32_t c = sql::firstCharacterNotHeld(password, kStaffCharacterSet); c != 0) {
        return FormProblem{notHeld(QStringLiteral("La Contraseña"), c), ids.newPassword};
    }
    // The word that marks a locked password would lock the account at once.
    if (password.compare(staff::kLocked, Qt::CaseInsensitive) == 0) {
        return FormProblem{QStringLiteral("La Contraseña no puede ser la palabra BLOQUEADA - "
                                          "Verifique..."),
                           ids.newPassword};
    }
    // The question is a position counted from 1, and position 1 is the "Seleccione una" entry, so
    // the first real choice is 2.
    if (f.question <= 1) {
        return FormProblem{QStringLiteral("Debe seleccionar una pregunta para su Respuesta "
                                          "Secreta - Verifique..."),
                           ids.question};
    }
    if (answer.size() < 4) {
        return FormProblem{QStringLiteral("La Respuesta Secreta debe tener cuatro caracteres "
                                          "como mínimo - Verifique..."),
                           ids.newAnswer};
    }
    if (const char32_t c = sql::firstCharacterNotHeld(answer, kStaffCharacterSet); c != 0) {
        return FormProblem{notHeld(QStringLiteral("La Respuesta Secreta"), c), ids.newAnswer};
    }
    if (base::exactEquals(password, answer)) {
        return FormProblem{QStringLiteral("La Contraseña NO DEBE COINCIDIR con la Respuesta "
                                          "Secreta - Verifique..."),
                           ids.newAnswer};
    }
    // ESONO fills shownPassword when the current answer is accepted, and blanks it after a wrong
    // one. An empty value therefore refuses the change: the current password has to be revealed
    // before a new one can be compared with it.
    if (!create) {
        const QString shown = base::trim(f.shownPassword);
        if (shown.isEmpty() || base::exactEquals(password, shown)) {
            return FormProblem{QStringLiteral("La Contraseña debe ser distinta a la registrada "
                                              "anteriormente - Verifique..."),
                               ids.newPassword};
        }
        // GRABCLA has already had the current answer accepted before this runs, so the comparison
        // is with the registered answer as typed.
        if (base::exactEquals(answer, base::trim(f.currentAnswer))) {
            return FormProblem{QStringLiteral("La Respuesta Secreta debe ser distinta a la "
                                              "registrada anteriormente - Verifique..."),
                               ids.newAnswer};
        }
    }
    // Only a blank address is caught here; its form is checked by the field itself, through
    // emailLooksRight.
    if (base::isBlank(f.email)) {
        return FormProblem{QStringLiteral("El Correo Electrónico, es un Dato Obligatorio para la "
                                          "Recuperación de la Contraseña!\r\nIngrese una "
                                          "dirección válida..."),
                           ids.email, true};
    }
    return std::nullopt;
}

}  // namespace accounts
