/*
 * Holds the dialogs reached from the login for creating, changing, revealing, recovering and
 * resetting a password. ALTACLA and MODICLA build their forms with bindForm and save through
 * GRABCLA, which checks the form, writes the staff row and reads it again. ESONO checks a secret
 * answer for the change dialog and for the secretQuestion dialog, which serves both OLVIDO and the
 * recovery mail. They work on the staff row that the login looked up, and wrong answers are
 * counted in the LoginState passed along, so the count carries over from one dialog to the next
 * until the password is locked.
 */
#include "accounts/accounts.h"
#include "accounts/password_rules.h"
#include "accounts/staff_row.h"
#include "app/activity.h"
#include "app/app.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/mail/mail.h"

namespace accounts {
namespace {

using gui::Kind;

using gui::palette::kNavy;
const QString kInformation = QStringLiteral("Información");

// Fields 12 to 16 are the numbers in kCreateIds; a control renumbered here must be renumbered
// there too.
const gui::DeclareControls kAContra(QStringLiteral("A_CONTRA"), {{10, Kind::Label},
                                                                 {11, Kind::Label},
                                                                 {12, Kind::Edit},
                                                                 {13, Kind::Edit},
                                                                 {14, Kind::Combo},
                                                                 {15, Kind::Edit},
                                                                 {16, Kind::Edit},
                                                                 {21, Kind::Button},
                                                                 {22, Kind::Button}});
// Fields 15 to 19 and the current answer, 13, are the numbers in kChangeIds. Label 14 shows the
// revealed password.
const gui::DeclareControls kMContra(QStringLiteral("M_CONTRA"), {{10, Kind::Label},
                                                                 {11, Kind::Label},
                                                                 {12, Kind::Label},
                                                                 {13, Kind::Edit},
                                                                 {14, Kind::Label},
                                                                 {15, Kind::Edit},
                                                                 {16, Kind::Edit},
                                                                 {17, Kind::Combo},
                                                                 {18, Kind::Edit},
                                                                 {19, Kind::Edit},
                                                                 {21, Kind::Button},
                                                                 {22, Kind::Button},
                                                                 {23, Kind::Button}});
// The answer is 13 and the revealed password 14, as in M_CONTRA, because ESONO refreshes label 14
// in whichever dialog it is given.
const gui::DeclareControls kOlvido(QStringLiteral("OLVIDO"), {{10, Kind::Label},
                                                              {11, Kind::Label},
                                                              {12, Kind::Label},
                                                              {13, Kind::Edit},
                                                              {14, Kind::Label},
                                                              {21, Kind::Button},
                                                              {22, Kind::Button}});
const gui::DeclareControls kBlanqueo(QStringLiteral("BLANQUEO"),
                                     {{16, Kind::Edit}, {21, Kind::Button}, {22, Kind::Button}});
const gui::DeclareControls kContrasena(QStringLiteral("CONTRASENA"),
                                       {{100, Kind::Image}, {4003, Kind::Button}});

const QString kWrongAnswer = QStringLiteral(
    "La Respuesta ingresada, no coincide con la registrada inicialmente - Verifique...");
const QString kRemember = QStringLiteral(
    "\r\n\r\nRECUERDE ANOTAR LA CONTRASEÑA Y LA RESPUESTA A LA PREGUNTA SECRETA\r\nPORQUE ESTOS "
    "DATOS, SON MOTIVO DEL 95% DE LOS PROBLEMAS REGISTRADOS\r\nEN EL PROCESO DE CARGA DE "
    "CALIFICACIONES!!!");
const QString kRecordChanged = QStringLiteral(
    "No se pudo crear la Contraseña: los datos del docente cambiaron mientras "
    "tanto.\r\nIntente nuevamente...");

// The wrong-answer count of the staff row in slot 1.
int& wrongAnswersOfRow(LoginState& state) {
    // Returned as a reference, so that GRABCLA and ESONO increment the stored count itself and not
    // a copy.
    return state.wrongAnswersOf(staff::text("codigo"));
}

// Trimming matters for the document number: ACCESO pads mDOCU to 8 characters, so a typed
// "1234567" has to match "1234567 ".
bool same(const QString& a, const QString& b) {
    return base::exactEquals(base::trim(a), base::trim(b));
}

// A wrong secret answer counted toward the lock: the message of the count. `doubledWord` is the
// wording of the change dialog's "&Aceptar".
void wrongAnswerMessage(int count, bool doubledWord) {
    // The caller has already added the current mistake to the count: 1 and 2 give the warning, 3
    // and above the stop box.
    const QString title = QStringLiteral("Intento ") + QString::number(count);
    if (count < 3) {
        gui::msgAlert(kWrongAnswer +
                          (doubledWord ? QStringLiteral("\r\n(al tercer intento intento, la "
                                                        "Contraseña será BLOQUEADA!)")
                                       : QStringLiteral("\r\n(al tercer intento, la Contraseña "
                                                        "será BLOQUEADA!)")) +
                          QStringLiteral("\r\n\r\nPOR FAVOR, SOLICITE EL BLANQUEO DE LA "
                                         "CONTRASEÑA\r\nANTES QUE SE BLOQUEE!!!!\r\n\r\nTENGA "
                                         "PRECAUCIÓN DE ANOTAR LA CONTRASEÑA Y LA RESPUESTA A LA "
                                         "PREGUNTA SECRETA..."),
                      title);
    } else {
        gui::msgStop(kWrongAnswer + QStringLiteral("\r\nLa Contraseña ha sido BLOQUEADA!"), title);
    }
}

// From the third wrong answer on, the password is locked: stored once (a row already locked is
// not written again). True when this call stored the lock.
bool storeLockWhenDue(int count) {
    // A row that is already locked also gives false, so GRABCLA then keeps its dialog open instead
    // of returning 2.
    if (count < 3 || staff::locked()) return false;
    if (!staff::update({QStringLiteral("password")}, {base::Value::text(staff::kLocked)}))
        return false;
    // The row is read again so that locked() answers from what is now stored, and later calls on
    // this row see the lock as well.
    staff::reread();
    return staff::locked();
}

// The answer is right only for a row that is not locked: a locked password is not shown or
// replaced by answering. Nothing when the read was refused: the answer was not checked.
std::optional<bool> rightAnswer(const QString& typed) {
    // False here is treated by GRABCLA like a wrong answer and is counted, unlike the empty result
    // of a refused read.
    if (staff::locked()) return false;
    const staff::AnswerCheck check = staff::checkAnswer(typed);
    if (check.refused) return std::nullopt;
    return check.password.has_value();
}

// The e-mail field's check: a typed address must hold "@" and be one a mail can be sent to.
bool emailLooksRight(const QString& email) {
    // A blank address passes, so the form's field does not complain before anything is typed.
    // checkPasswordForm refuses it on saving, and askAddress tests for it separately.
    if (base::isBlank(email)) return true;
    if (!email.contains(u'@')) {
        gui::msgStop(QStringLiteral("La dirección de correo ingresada no es correcta (@)"),
                     gui::kAttentionTitle);
        return false;
    }
    if (!isSendableAddress(email)) {
        gui::msgStop(kAddressNotSendable, gui::kAttentionTitle);
        return false;
    }
    return true;
}

// The new-password field's check.
bool notTheDocument(const QString& password) {
    // VALIDACLA turns away a typed password equal to the document number and asks for a new one,
    // so storing such a password would send the teacher straight back to creating another.
    if (!same(password, app::OMAIN().mDOCU)) return true;
    gui::msgStop(
        QStringLiteral("La Contraseña no puede ser la misma que el Número de Documento..."),
        gui::kAttentionTitle);
    return false;
}

void reminderDialog() {
    gui::Dialog dlg(QStringLiteral("CONTRASENA"));
    dlg.title(QStringLiteral("Recuerde!")).font(gui::palette::dialogFont());
    dlg.image(100).picture(QStringLiteral("ACERCADE"));
    dlg.button(4003).onClick([&] {
        app::CLICK();
        if (dlg.isOpen()) dlg.end();
    });
    dlg.activate();
}

// Binds the fields shared by the create and change dialogs.
void bindForm(gui::Dialog& dlg, PasswordForm& form, const FormIds& ids) {
    // The limit of 10 characters matches the password field of the login dialog; a longer password
    // could be stored but not typed there. The bindings and checks refer to the caller's form,
    // which must therefore stay alive until activate() returns.
    dlg.edit(ids.newPassword).bind(form.newPassword).maxLength(10).password().valid([&form] {
        return notTheDocument(form.newPassword);
    });
    dlg.edit(ids.confirmation).bind(form.confirmation).maxLength(10).password();
    // The combo works on the position in secretQuestions(), counted from 1, and GRABCLA writes
    // that number to "pregunta".
    dlg.combo(ids.question).items(secretQuestions()).bind(form.question);
    dlg.edit(ids.newAnswer).bind(form.newAnswer).maxLength(10);
    dlg.edit(ids.email).bind(form.email).maxLength(50).lowerCase().valid([&form] {
        return emailLooksRight(form.email);
    });
}

// Labels 10 and 11 have the same role in A_CONTRA, M_CONTRA and OLVIDO. SIEXISTE filled mPROFE
// when it looked up the document.
void showOwnerLabels(gui::Dialog& dlg, const gui::Font& font) {
    app::CMain& m = app::OMAIN();
    dlg.label(10).setText(m.mDOCU).color(kNavy).font(font);
    dlg.label(11).setText(m.mPROFE).color(kNavy).font(font);
}

// The SMTP account of the settings and the body lines of the e-mails.
const QString kSignature = QStringLiteral("Zorvex");

// The sending runs inside the wait box, and its outcome comes back through `ok`, which the
// callback captures by reference. The settings are read anew for each mail.
bool sendMail(const QString& recipient, const QString& subject, const QString& body,
              const QString& waitTitle) {
    const mail::SmtpSettings smtp = mail::readSmtpSettings();
    bool ok = true;
    gui::WAITERO(
        QStringLiteral("Enviando Correo Electrónico a '") + recipient +
            QStringLiteral("', espere mientras prepara la conexión..."),
        [&](gui::WaitBox&) {
            mail::FSENDMAIL(ok, smtp.host, smtp.sender, recipient, subject, body, smtp.account,
                            smtp.password, smtp.port, smtp.tls, nullptr, smtp.timeoutSeconds);
        },
        QString(), waitTitle);
    return ok;
}

void notSent() {
    gui::msgAlert(QStringLiteral("No se pudo enviar el mensaje,\r\nhubo un error en la Conexión, o "
                                 "bien, la Dirección es incorrecta..."),
                  gui::kAttentionTitle);
}

// "BLANQUEO": asks for an address when none is on file. The address serves only the reset
// request it is typed for; it is not stored on the staff row. Empty when cancelled.
QString askAddress() {
    gui::Dialog dlg(QStringLiteral("BLANQUEO"));
    dlg.title(QStringLiteral("Blanqueo de Contraseña"))
        .font(gui::palette::dialogFont())
        .helpTopic(2)
        .rightClickHelp(2);
    // `typed` follows the field while `address` is set only when button 21 accepts it, so
    // cancelling after typing something still returns an empty string.
    QString address;
    QString typed;
    // Blank is tested here first because emailLooksRight lets it pass.
    dlg.edit(16).bind(typed).maxLength(50).lowerCase().valid([&] {
        if (base::isBlank(typed)) {
            gui::msgStop(QStringLiteral("Ingresó una dirección de correo electrónico en blanco, "
                                        "verifique..."),
                         gui::kAttentionTitle);
            return false;
        }
        return emailLooksRight(typed);
    });
    dlg.button(21).onClick([&] {
        // The same conditions as the field's check, repeated so that a refused value cannot become
        // the address through the button. Nothing is shown here; the messages belong to the
        // field's check.
        if (base::isBlank(typed) || !typed.contains(u'@') || !isSendableAddress(typed)) return;
        address = base::trim(typed);
        dlg.end();
    });
    dlg.button(22).cancel().onClick([&] {
        app::CLICK();
        if (dlg.isOpen()) dlg.cancel();
    });
    dlg.activate();
    return address;
}

}  // namespace

// The staff row stores a question as its position in this list, counted from 1. Inserting,
// removing or reordering entries would change which question existing rows refer to; a new one can
// go at the end. The first entry is the combo's prompt and not a question.
const QStringList& secretQuestions() {
    static const QStringList questions{
        QStringLiteral("Seleccione una"),          QStringLiteral("Nombre o apodo de familiar"),
        QStringLiteral("Personaje favorito"),      QStringLiteral("Libro o cuento favorito"),
        QStringLiteral("Nombre mascota"),          QStringLiteral("Comida favorita"),
        QStringLiteral("Primer trabajo"),          QStringLiteral("Mejor amigo/a"),
        QStringLiteral("Programa de TV favorito"),
    };
    return questions;
}

QString questionText(int stored) {
    const QStringList& q = secretQuestions();
    // The stored number counts from 1 and the list from 0: 3 gives q.at(2), "Personaje favorito".
    // A number outside 1 to 9, such as 0 in a row without a question, falls back to q.at(1),
    // "Nombre o apodo de familiar".
    return stored >= 1 && stored <= q.size() ? q.at(stored - 1) : q.at(1);
}

// Returns 0 when the password was saved, 1 when the dialog must stay open for another try, and 2
// when this call locked the password. MODICLA hands the 2 on to ACCESO, which then cancels the
// login dialog. On creation there is no current answer to check, so 2 cannot occur.
int GRABCLA(bool create, gui::Dialog& dlg, gui::Dialog& login, PasswordForm& f, LoginState& state) {
    const FormIds& ids = create ? kCreateIds : kChangeIds;
    // 1. The current answer.
    // A refused read has been reported: the answer was not checked and is not counted.
    const std::optional<bool> right =
        create ? std::optional<bool>(true) : rightAnswer(f.currentAnswer);
    if (!right) {
        dlg.edit(ids.currentAnswer).focus();
        return 1;
    }
    if (!*right) {
        // The count is raised first, since both the message and the lock depend on it: the third
        // mistake shows "Intento 3", stores the lock and ends with 2. The password typed in the
        // login dialog is cleared on each mistake.
        const int count = ++wrongAnswersOfRow(state);
        wrongAnswerMessage(count, false);
        clearLoginPassword(login, state);
        if (storeLockWhenDue(count)) return 2;
        dlg.edit(ids.currentAnswer).focus();
        return 1;
    }
    // 2 to 8.
    if (const auto problem = checkPasswordForm(f, create)) {
        if (problem->stop) {
            gui::msgStop(problem->message, gui::kAttentionTitle);
        } else {
            gui::msgAlert(problem->message, gui::kAttentionTitle);
        }
        // The question is the form's only combo; the other controls a problem can name are edit
        // fields.
        if (problem->control == ids.question) {
            dlg.combo(problem->control).focus();
        } else {
            dlg.edit(problem->control).focus();
        }
        return 1;
    }
    // Trimmed in the same way as in checkPasswordForm, so the stored values are the ones that were
    // checked. VALIDACLA trims the typed password too, so outer blanks make no difference at
    // login.
    const QString password = base::trim(f.newPassword);
    const QString answer = base::trim(f.newAnswer);
    const QStringList columns{QStringLiteral("password"), QStringLiteral("pregunta"),
                              QStringLiteral("respuesta"), QStringLiteral("creacion"),
                              QStringLiteral("email")};
    // The values match the columns by position, so a column added above needs its value at the
    // same place here.
    const QList<base::Value> values{base::Value::text(password), base::Value::number(f.question),
                                    base::Value::text(answer), base::Value::date(app::FECHASIS),
                                    base::Value::text(base::trim(f.email))};
    // 9. A refused write has shown the server's message; the dialog stays open. A first
    // password is written only while the row still has none: not over one created meanwhile at
    // another computer, and not reported as created when the row is gone.
    if (create) {
        // Three outcomes are told apart: Written goes on, Changed gets its own message here, and
        // anything else just leaves the dialog open.
        const staff::Write written = staff::updateWithoutPassword(columns, values);
        if (written == staff::Write::Changed) gui::msgAlert(kRecordChanged, gui::kAttentionTitle);
        if (written != staff::Write::Written) return 1;
    } else if (!staff::update(columns, values)) {
        return 1;
    }
    // Without this the row in memory would still hold the old password state, and ALTACLA, for
    // one, would go on treating the teacher as having none.
    staff::reread();
    // 10 to 12.
    gui::msgInfo((create ? QStringLiteral("Ahora es usuario habilitado del Sistema...")
                         : QStringLiteral("La Contraseña ha sido cambiada exitósamente...")) +
                     kRemember,
                 QStringLiteral("Info"));
    reminderDialog();
    // SIEXISTE and VALIDACLA leave only the create button on for a teacher without a usable
    // password. Now that one is stored, this turns the entry, change and recovery controls on and
    // the create button off.
    enableLoginForPassword(login);
    return 0;
}

int ALTACLA(gui::Dialog& login, LoginState& state) {
    const staff::PasswordState stored = staff::passwordState();
    // Creation is open to a row with a blank password and to one whose password is the document
    // number, the case in which VALIDACLA sends the teacher here. The result is 0 on each path,
    // and ACCESO does not use it.
    if (stored != staff::PasswordState::Blank && stored != staff::PasswordState::TheDocument) {
        gui::msgAlert(
            QStringLiteral("El Número de Documento ingresado ya es usuario registrado del "
                           "Sistema...\r\nNo necesita volver a crear el usuario."),
            gui::kAttentionTitle);
        return 0;
    }
    gui::Dialog dlg(QStringLiteral("A_CONTRA"));
    dlg.title(QStringLiteral("Crear contraseña de usuario"))
        .font(gui::palette::dialogFont())
        .helpTopic(1)
        .rightClickHelp(1);
    showOwnerLabels(dlg, gui::palette::dialogFont(11, true));
    PasswordForm form;
    // The address on file is offered as a starting value; whatever the field holds on saving
    // replaces it.
    form.email = staff::text("email");
    bindForm(dlg, form, kCreateIds);
    dlg.button(21).onClick([&] {
        // Only 1 keeps the dialog open, so that the teacher can correct the form without typing it
        // all again.
        if (GRABCLA(true, dlg, login, form, state) != 1) dlg.end();
    });
    dlg.button(22).cancel().onClick([&] { dlg.cancel(); });
    dlg.activate();
    return 0;
}

// Button 21 reveals the current password and button 22 saves the new one. They are used in that
// order, because checkPasswordForm refuses a change while shownPassword is empty. The result stays
// 0 when the dialog is cancelled or the change is saved, and becomes 2 when GRABCLA locked the
// password.
int MODICLA(gui::Dialog& login, LoginState& state) {
    gui::Dialog dlg(QStringLiteral("M_CONTRA"));
    dlg.title(QStringLiteral("Modificar contraseña actual"))
        .font(gui::palette::dialogFont())
        .helpTopic(2)
        .rightClickHelp(2);
    showOwnerLabels(dlg, gui::palette::dialogFont(11, true));
    dlg.label(12).setText(questionText(staff::number("pregunta")));
    PasswordForm form;
    form.email = staff::text("email");
    dlg.edit(13).bind(form.currentAnswer).maxLength(10);
    dlg.label(14).bind(form.shownPassword).color(kNavy).font(gui::palette::dialogFont(14, true));
    bindForm(dlg, form, kChangeIds);
    int result = 0;
    dlg.button(21).onClick([&] {
        // The count is passed by reference, so mistakes made with this button and those made on
        // saving add up: two here and one in GRABCLA reach the lock.
        if (!ESONO(true, dlg, 13, 13, form.currentAnswer, form.shownPassword,
                   wrongAnswersOfRow(state))) {
            dlg.refreshAll();
        }
    });
    dlg.button(22).onClick([&] {
        const int r = GRABCLA(false, dlg, login, form, state);
        if (r != 1) {
            result = r;
            dlg.end();
        }
    });
    dlg.button(23).cancel().onClick([&] { dlg.cancel(); });
    dlg.activate();
    return result;
}

// Checks a typed secret answer, hands out the password when it is right, and counts the mistake
// when it is wrong. With `change` the focus returns to the answer field and focusId is not used;
// without it, focusId must be the number of a button.
bool ESONO(bool change, gui::Dialog& dlg, int answerId, int focusId, QString& typedAnswer,
           QString& shownPassword, int& wrongAnswers) {
    const staff::AnswerCheck check =
        staff::locked() ? staff::AnswerCheck{} : staff::checkAnswer(typedAnswer);
    // A refused read has been reported: the answer was not checked and is not counted.
    if (check.refused) {
        dlg.edit(answerId).focus();
        return false;
    }
    if (const auto& password = check.password) {
        // The caller chooses where the password goes. MODICLA passes the string bound to label 14,
        // so the refresh displays it; secretQuestion may pass one that is not bound, and then the
        // label stays as it was.
        shownPassword = *password;
        dlg.label(14).refresh();
        if (change) {
            dlg.edit(answerId).focus();
        } else {
            dlg.button(focusId).focus();
        }
        return true;
    }
    // Wrong answers count toward the lock in both dialogs, so that the answer cannot be
    // guessed without limit.
    const int count = ++wrongAnswers;
    wrongAnswerMessage(count, change);
    // Blanks also wipe a password revealed by an earlier right answer. Trimmed, they count as
    // empty in checkPasswordForm, so a change needs a right answer again.
    shownPassword = base::blanks(10);
    typedAnswer.clear();
    dlg.refreshAll();
    dlg.edit(answerId).focus();
    // The result is not needed: the caller gets false whether or not the lock was stored. The
    // dialog stays open, and once the row is locked further answers are not sent to checkAnswer.
    storeLockWhenDue(count);
    return false;
}

namespace {

// The forgotten-password template: the row's secret question and its answer; wrong answers
// count toward the lock. With `showPassword` (the forgotten-password dialog) a right answer
// shows the password in the dialog, which stays open; otherwise (before the recovery e-mail) a
// right answer closes it and the password is returned. Nothing when no answer was accepted.
std::optional<QString> secretQuestion(const QString& title, LoginState& state, bool showPassword) {
    gui::Dialog dlg(QStringLiteral("OLVIDO"));
    dlg.title(title).font(gui::palette::dialogFont()).helpTopic(2).rightClickHelp(2);
    showOwnerLabels(dlg, gui::palette::dialogFont(10, true));
    dlg.label(12).setText(questionText(staff::number("pregunta")));
    QString answer;
    QString shown;
    std::optional<QString> password;
    dlg.edit(13).bind(answer).maxLength(10);
    dlg.label(14).bind(shown).color(kNavy).font(gui::palette::dialogFont(14, true));
    dlg.button(21).onClick([&] {
        // Lives only for one click, so a password that is not to be shown leaves this handler only
        // through `password`.
        QString accepted;
        const bool right = ESONO(false, dlg, 13, 22, answer, showPassword ? shown : accepted,
                                 wrongAnswersOfRow(state));
        // Closing here is for the recovery mail only. With showPassword the dialog has to stay
        // open, or the teacher could not read the password just revealed.
        if (right && !showPassword) {
            password = accepted;
            dlg.end();
            return;
        }
        dlg.refreshAll();
    });
    dlg.button(22).cancel().onClick([&] {
        app::CLICK();
        if (dlg.isOpen()) dlg.end();
    });
    dlg.activate();
    return password;
}

}  // namespace

void OLVIDO(LoginState& state) {
    // The result is ignored: with showPassword the password is only displayed, and the returned
    // value stays empty.
    secretQuestion(QStringLiteral("Olvidó su contraseña?"), state, true);
}

void SOLIBLANQUEO(int kind, gui::Dialog& login, LoginState& state) {
    (void)login;
    // Any kind other than 1 is handled as a reset request.
    const bool recovery = kind == 1;
    if (!gui::msgYesNo(
            QStringLiteral("Está seguro que desea realizar la ") +
                (recovery ? QStringLiteral("RECUPERACIÓN") : QStringLiteral("BLANQUEO")) +
                QStringLiteral(" DE LA CONTRASEÑA?"),
            kInformation)) {
        return;
    }
    const QString name = staff::text("nombre");
    QString address = staff::text("email");
    if (recovery) {
        // The password goes only to the address on file.
        if (address.isEmpty()) {
            gui::msgAlert(QStringLiteral("La Base de Datos no registra su dirección de e-mail, por "
                                         "lo que no es posible enviarle la Contraseña.\r\nUtilice "
                                         "\"Solicitar blanqueo de contraseña por e-mail\" para que "
                                         "los responsables del Sistema verifiquen sus datos y "
                                         "realicen el Blanqueo."),
                          gui::kAttentionTitle);
            return;
        }
        // The password is read only once the secret answer was accepted.
        const std::optional<QString> password =
            secretQuestion(QStringLiteral("Recuperación de Contraseña"), state, false);
        // Empty when the dialog was closed without an accepted answer, whether none was given, the
        // answers were wrong or the reads were refused. No mail is sent then.
        if (!password) return;
        const QString body = QStringLiteral("Docente: ") + name +
                             QStringLiteral("\r\nContrase#a: ") + *password +
                             QStringLiteral("\r\n\r\n") + kSignature;
        if (sendMail(address, QStringLiteral("RECUPERACIÓN DE CONTRASEÑA Pradelix"), body,
                     QStringLiteral("Recuperación de Contraseña"))) {
            gui::msgInfo(QStringLiteral("Ha sido enviado un Correo Electrónico a '") + address +
                             QStringLiteral("' recordando la Contraseña ingresada,\r\npor favor, "
                                            "verifique su casilla de mensajes..."),
                         kInformation);
        } else {
            notSent();
        }
        return;
    }
    // The reset request goes to the service's mailbox; an address typed here only travels in it,
    // for the service to check and answer.
    QString typedAddress;
    // An address is asked for only when the row has none. When one is on file, the request names
    // just the teacher and the document, and the E-mail line is left out. Cancelling the question
    // drops the whole request.
    if (address.isEmpty()) {
        typedAddress = askAddress();
        if (typedAddress.isEmpty()) return;
    }
    // The service's mailbox is the sender address of the mail settings, so the request is sent
    // from that address to itself. It is trimmed because it is also shown in the confirmation.
    const QString mailbox = base::trim(mail::readSmtpSettings().sender);
    QString body = QStringLiteral("Docente: ") + name + QStringLiteral("\r\nDocumento: ") +
                   staff::text("codigo");
    if (!typedAddress.isEmpty()) body += QStringLiteral("\r\nE-mail: ") + typedAddress;
    body += QStringLiteral("\r\n\r\n") + kSignature;
    if (sendMail(mailbox, QStringLiteral("BLANQUEO DE CONTRASEÑA Pradelix"), body,
                 QStringLiteral("Blanqueo de Contraseña"))) {
        gui::msgInfo(QStringLiteral("Ha sido enviado un Correo Electrónico a '") + mailbox +
                         QStringLiteral("' solicitando el Blanqueo de la Contraseña,\r\npor favor, "
                                        "aguarde a que reciba un mail, avisándole que se ha "
                                        "efectuado correctamente este proceso..."),
                     kInformation);
    } else {
        notSent();
    }
}

}  // namespace accounts
