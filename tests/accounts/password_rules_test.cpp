// The checks of the create and change password forms, without dialogs.
#include "accounts/password_rules.h"
#include "accounts/accounts.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using accounts::checkPasswordForm;
using accounts::kChangeIds;
using accounts::kCreateIds;
using accounts::PasswordForm;

// The baseline for the whole file: it passes as a create form and as a change form, and each
// refusal below starts from a fresh copy with one thing broken. The new and previous passwords and
// answers all differ from one another, so no comparison rule fires by accident.
PasswordForm goodForm() {
    PasswordForm f;
    f.newPassword = QStringLiteral("tiza1");
    // The blanks are deliberate: the form passes only because the confirmation is trimmed before
    // it is compared with "tiza1".
    f.confirmation = QStringLiteral(" tiza1 ");
    // Must not be 1, which counts as no question selected.
    f.question = 3;
    f.newAnswer = QStringLiteral("perro");
    f.email = QStringLiteral("ana@example.org");
    f.currentAnswer = QStringLiteral("gato");
    // Must be filled in and differ from newPassword, or the change form is refused.
    f.shownPassword = QStringLiteral("pizarra");
    return f;
}

TEST(PasswordForm, AGoodFormPassesBothDialogs) {
    EXPECT_FALSE(checkPasswordForm(goodForm(), true));
    EXPECT_FALSE(checkPasswordForm(goodForm(), false));
}

// Each check in its order: the first failing one gives its message and the control to correct.
TEST(PasswordForm, TheFirstFailingCheckNamesItsControl) {
    struct Case {
        const char* what;
        // Alters a good form in place, so a row states only what it breaks.
        std::function<void(PasswordForm&)> change;
        // Has to agree with the id table used for control: kCreateIds when true, kChangeIds when
        // false.
        bool create;
        QString message;
        int control;
        // True in the e-mail row alone; the dialog tests see that refusal as a Stop message and
        // the others as an Alert.
        bool stop;
    };
    // Password and confirmation share this text, so only the expected control tells which one was
    // too short.
    const QString shortPassword =
        QStringLiteral("La Contraseña debe tener cuatro caracteres como mínimo - Verifique...");
    const QString differ =
        QStringLiteral("Las Contraseñas ingresadas, NO COINCIDEN - Verifique...");
    const QString noQuestion =
        QStringLiteral("Debe seleccionar una pregunta para su Respuesta Secreta - Verifique...");
    const QString shortAnswer = QStringLiteral(
        "La Respuesta Secreta debe tener cuatro caracteres como mínimo - Verifique...");
    const QString sameAsAnswer =
        QStringLiteral("La Contraseña NO DEBE COINCIDIR con la Respuesta Secreta - Verifique...");
    // Also expected when shownPassword is empty: a change made without first revealing the current
    // password is refused with the same words.
    const QString samePassword = QStringLiteral(
        "La Contraseña debe ser distinta a la registrada anteriormente - Verifique...");
    const QString sameAnswer = QStringLiteral(
        "La Respuesta Secreta debe ser distinta a la registrada anteriormente - Verifique...");
    const QString noEmail = QStringLiteral(
        "El Correo Electrónico, es un Dato Obligatorio para la Recuperación de la "
        "Contraseña!\r\nIngrese una dirección válida...");
    // Builds the expected text from the field's name and its first unsupported character: "ab密码"
    // must name 密, not 码. The character is passed as UTF-8 text because an emoji takes two QChars
    // and must appear whole in the message.
    const auto notHeld = [](const char* what, const char* c) {
        return QString::fromUtf8(what) + QStringLiteral(" no puede contener el carácter \"") +
               QString::fromUtf8(c) +
               QStringLiteral(
                   "\": use letras sin símbolos especiales, números y signos del "
                   "teclado - Verifique...");
    };
    // A locked account holds this word as its password, so a user who chose it could not be told
    // from a locked one. The match ignores case and outer blanks, as " Bloqueada " shows.
    const QString locked =
        QStringLiteral("La Contraseña no puede ser la palabra BLOQUEADA - Verifique...");
    // Some rows break two rules at once to pin the order. " abc " has five characters but three
    // once trimmed, and it also differs from the confirmation; the length message must win. The
    // Greek and CJK passwords have at least four characters, so they get past the length rule and
    // reach the character check.
    const Case cases[] = {
        {"short password", [](PasswordForm& f) { f.newPassword = " abc "; }, true, shortPassword,
         kCreateIds.newPassword, false},
        {"short confirmation", [](PasswordForm& f) { f.confirmation = "abc"; }, false,
         shortPassword, kChangeIds.confirmation, false},
        {"different", [](PasswordForm& f) { f.confirmation = "tiza2"; }, true, differ,
         kCreateIds.newPassword, false},
        {"case counts", [](PasswordForm& f) { f.confirmation = "TIZA1"; }, true, differ,
         kCreateIds.newPassword, false},
        {"no question", [](PasswordForm& f) { f.question = 1; }, false, noQuestion,
         kChangeIds.question, false},
        {"short answer", [](PasswordForm& f) { f.newAnswer = "abc"; }, true, shortAnswer,
         kCreateIds.newAnswer, false},
        {"answer is the password", [](PasswordForm& f) { f.newAnswer = "tiza1"; }, true,
         sameAsAnswer, kCreateIds.newAnswer, false},
        {"the previous password", [](PasswordForm& f) { f.shownPassword = "tiza1"; }, false,
         samePassword, kChangeIds.newPassword, false},
        {"no previous password shown", [](PasswordForm& f) { f.shownPassword = ""; }, false,
         samePassword, kChangeIds.newPassword, false},
        {"the previous answer", [](PasswordForm& f) { f.currentAnswer = "perro"; }, false,
         sameAnswer, kChangeIds.newAnswer, false},
        {"no e-mail", [](PasswordForm& f) { f.email = "   "; }, true, noEmail, kCreateIds.email,
         true},
        // Characters the latin1 staff table cannot hold, and the lock word.
        {"Greek password",
         [](PasswordForm& f) { f.newPassword = f.confirmation = QStringLiteral("κλειδί"); }, true,
         notHeld("La Contraseña", "κ"), kCreateIds.newPassword, false},
        {"CJK password",
         [](PasswordForm& f) { f.newPassword = f.confirmation = QStringLiteral("ab密码"); }, false,
         notHeld("La Contraseña", "密"), kChangeIds.newPassword, false},
        {"emoji password",
         [](PasswordForm& f) { f.newPassword = f.confirmation = QStringLiteral("tiza😀"); }, true,
         notHeld("La Contraseña", "😀"), kCreateIds.newPassword, false},
        {"Greek answer", [](PasswordForm& f) { f.newAnswer = QStringLiteral("σκύλος"); }, false,
         notHeld("La Respuesta Secreta", "σ"), kChangeIds.newAnswer, false},
        {"the lock word", [](PasswordForm& f) { f.newPassword = f.confirmation = "BLOQUEADA"; },
         true, locked, kCreateIds.newPassword, false},
        {"the lock word in any case",
         [](PasswordForm& f) { f.newPassword = f.confirmation = " Bloqueada "; }, false, locked,
         kChangeIds.newPassword, false},
    };
    for (const Case& c : cases) {
        // All rows share the assertions below, so this label is what identifies the failing one.
        SCOPED_TRACE(c.what);
        PasswordForm f = goodForm();
        c.change(f);
        const auto problem = checkPasswordForm(f, c.create);
        // ASSERT rather than EXPECT, because the next lines dereference the result; a form wrongly
        // accepted ends the test here and the remaining rows do not run.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->control, c.control);
        EXPECT_EQ(problem->stop, c.stop);
    }
    // The previous password and answer are not checked when a password is created.
    PasswordForm f = goodForm();
    // This value and the next equal the new password and new answer. The table expects both to be
    // refused with create false, so the flag alone makes the difference here.
    f.shownPassword = "tiza1";
    f.currentAnswer = "perro";
    EXPECT_FALSE(checkPasswordForm(f, true));
    // Accented letters, ñ and the keyboard's signs are latin1.
    f = goodForm();
    // The euro sign is the telling character: ISO 8859-1 lacks it, but MariaDB's latin1 is
    // Windows-1252, which has it. A check against the strict ISO set would wrongly refuse this
    // password.
    f.newPassword = f.confirmation = QStringLiteral("Ñandú€¿1");
    f.newAnswer = QStringLiteral("pingüino");
    EXPECT_FALSE(checkPasswordForm(f, false));
}

}  // namespace
