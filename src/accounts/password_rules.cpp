#include "accounts/password_rules.h"

#include "accounts/accounts.h"
#include "base/text.h"
#include "platform/mail/mail.h"

namespace accounts {

const QString kAddressNotSendable = QStringLiteral(
    "La dirección de correo ingresada no es correcta: no puede contener espacios, saltos de "
    "línea ni los caracteres < > , ;");

bool isSendableAddress(const QString& typed) {
    return mail::isValidAddress(base::trim(typed));
}

std::optional<FormProblem> checkPasswordForm(const PasswordForm& f, bool create) {
    const FormIds& ids = create ? kCreateIds : kChangeIds;
    const QString password = base::trim(f.newPassword);
    const QString confirmation = base::trim(f.confirmation);
    const QString answer = base::trim(f.newAnswer);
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
    if (base::exactEquals(password, answer)) {
        return FormProblem{QStringLiteral("La Contraseña NO DEBE COINCIDIR con la Respuesta "
                                          "Secreta - Verifique..."),
                           ids.newAnswer};
    }
    if (!create) {
        const QString shown = base::trim(f.shownPassword);
        if (shown.isEmpty() || base::exactEquals(password, shown)) {
            return FormProblem{QStringLiteral("La Contraseña debe ser distinta a la registrada "
                                              "anteriormente - Verifique..."),
                               ids.newPassword};
        }
        if (base::exactEquals(answer, base::trim(f.currentAnswer))) {
            return FormProblem{QStringLiteral("La Respuesta Secreta debe ser distinta a la "
                                              "registrada anteriormente - Verifique..."),
                               ids.newAnswer};
        }
    }
    if (base::isBlank(f.email)) {
        return FormProblem{QStringLiteral("El Correo Electrónico, es un Dato Obligatorio para la "
                                          "Recuperación de la Contraseña!\r\nIngrese una "
                                          "dirección válida..."),
                           ids.email, true};
    }
    if (!isSendableAddress(f.email)) return FormProblem{kAddressNotSendable, ids.email, true};
    return std::nullopt;
}

}  // namespace accounts
