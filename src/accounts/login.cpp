#include "accounts/accounts.h"
#include "accounts/staff_row.h"
#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/text.h"
#include "platform/gui/gui.h"

#include <algorithm>

namespace accounts {
namespace {

using gui::Kind;

using gui::palette::kNavy;

// The login dialog's controls.
enum LoginControl {
    kDocument = 10,
    kPassword = 20,
    kTeacherName = 26,
    kEnter = 30,
    kCreate = 31,
    kChange = 32,
    kRecover = 33,
    kReset = 34,
    kForgot = 4001,
    kHelp = 4002,
};

const gui::DeclareControls kAcceso(QStringLiteral("ACCESO"), {{kDocument, Kind::Edit},
                                                              {kPassword, Kind::Edit},
                                                              {kForgot, Kind::Label},
                                                              {kHelp, Kind::Label},
                                                              {kTeacherName, Kind::Label},
                                                              {kEnter, Kind::Button},
                                                              {kCreate, Kind::Button},
                                                              {kChange, Kind::Button},
                                                              {kRecover, Kind::Button},
                                                              {kReset, Kind::Button}});
const gui::DeclareControls kMenError(QStringLiteral("MEN_ERROR"), {{101, Kind::Image},
                                                                   {102, Kind::Label},
                                                                   {103, Kind::Label},
                                                                   {104, Kind::Label}});
const gui::DeclareControls kErrorClave(QStringLiteral("ERRORCLAVE"), {});

// The account controls, enabled as a set by the state of the typed document's password.
constexpr int kAccountControls[] = {kForgot, kEnter, kCreate, kChange, kRecover, kReset};

// Enables the account controls listed in `on` and disables the other ones.
void enableAccountControls(gui::Dialog& login, std::initializer_list<int> on) {
    for (int id : kAccountControls) {
        const bool enabled = std::find(on.begin(), on.end(), id) != on.end();
        if (id == kForgot) {
            login.label(id).enable(enabled);
        } else {
            login.button(id).enable(enabled);
        }
    }
}

// The locked-password notice: closes itself after 10 seconds.
void lockedNotice() {
    gui::Dialog dlg(QStringLiteral("ERRORCLAVE"));
    dlg.font(gui::palette::dialogFont());
    TIEMPO(dlg, 10);
    dlg.activate();
}

}  // namespace

void TIEMPO(gui::Dialog& dlg, double seconds) {
    dlg.timer(seconds, [&dlg] {
        app::CLICK();
        if (dlg.isOpen()) dlg.end();
    });
}

void MENSAERROR(int kind) {
    gui::Dialog dlg(QStringLiteral("MEN_ERROR"));
    dlg.font(gui::palette::dialogFont());
    const bool wrong = kind == int(LoginError::WrongPassword);
    dlg.image(101).picture(wrong ? QStringLiteral("INFO") : QStringLiteral("ALERTA"));
    dlg.label(102).setText(wrong ? QStringLiteral("Atención:") : QStringLiteral("Error:"));
    dlg.label(103).setText(wrong ? QStringLiteral("Clave Errónea!")
                                 : QStringLiteral("Acceso Denegado!"));
    dlg.label(104).setText(wrong ? QStringLiteral("Verifique la Clave de Acceso ingresada.")
                                 : QStringLiteral("Usted no es Usuario autorizado del Sistema."));
    TIEMPO(dlg, 3);
    dlg.activate();
}

void SIEXISTE(gui::Dialog& login, LoginState& state) {
    app::CMain& m = app::OMAIN();
    QString serverNow;
    staff::read(m.mDOCU, state.clockToRead ? &serverNow : nullptr);
    if (app::takeServerClock(serverNow)) state.clockToRead = false;
    if (!staff::found()) {
        m.mPROFE = base::blanks(30);
        login.edit(kPassword).disable();
        login.label(kTeacherName).disable();
        enableAccountControls(login, {});
    } else {
        m.mPROFE = base::padRight(staff::row()->text(u"nombre"), 30);
        login.edit(kPassword).enable();
        login.label(kTeacherName).enable();
        login.edit(kPassword).focus();
        if (staff::passwordState() == staff::PasswordState::Blank) {
            gui::msgInfo(QStringLiteral("Su Contraseña aún no ha sido creada en el Ciclo Lectivo "
                                        "actual o está en Blanco,\r\ntenga a bien de proceder a la "
                                        "Creación de la misma..."),
                         QStringLiteral("Información"));
            enableAccountControls(login, {kCreate});
        } else if (staff::locked()) {
            lockedNotice();
            enableAccountControls(login, {kReset});
        } else {
            enableAccountControls(login, {kForgot, kEnter, kChange, kRecover, kReset});
        }
    }
    login.label(kForgot).refresh();
    login.label(kTeacherName).refresh();
}

void enableLoginForPassword(gui::Dialog& login) {
    enableAccountControls(login, {kForgot, kEnter, kChange, kRecover, kReset});
}

void clearLoginPassword(gui::Dialog& login, LoginState& state) {
    state.password.clear();
    login.edit(kPassword).refresh();
}

bool VALIDACLA(gui::Dialog& login, LoginState& state) {
    app::CMain& m = app::OMAIN();
    // The password is checked against the teacher row read for the document; a document
    // changed since then is looked up again first, so that nobody works under a document
    // whose password was not the one checked.
    if (!staff::found() || base::trim(staff::row()->text(u"codigo")) != base::trim(m.mDOCU)) {
        SIEXISTE(login, state);
        login.edit(kDocument).focus();
        return false;
    }
    const QString typed = base::trim(state.password);
    gui::Edit& field = login.edit(kPassword);
    if (base::exactEquals(typed, base::trim(m.mDOCU))) {
        gui::msgInfo(
            QStringLiteral("Su Contraseña coincide con el Número de Documento,\r\na partir "
                           "de ahora, deberá generar una nueva contraseña\r\nque no sea "
                           "exactamente el mismo.\r\n\r\nSepa disculpar las molestias, se "
                           "trata de cuestiones de seguridad!"),
            QStringLiteral("Información"));
        state.password.clear();
        field.refresh();
        field.focus();  // before button 30 is disabled under it
        login.label(kTeacherName).disable();
        enableAccountControls(login, {kCreate});
        return false;
    }
    // Compared by the server; a row without a password, a locked one (or none at all) never
    // matches, whatever is typed. The same statement reads the server's date and, unless the
    // teacher's message bars the login, the unread notices shown after it; the same round trip
    // writes the session record of a right password and reads the exam boards offered.
    staff::LoginCheck check = staff::checkLogin(typed, !barredByMessage(), state.handoffs);
    // A refused check has shown its error: the password was not compared, so the attempt is
    // not counted and the password stays typed for another try.
    if (check.refused) return false;
    ++state.attempts;
    app::takeServerClock(check.serverNow);
    const bool wrong = !check.matches;
    if (wrong) {
        if (state.attempts < 3) {
            MENSAERROR(int(LoginError::WrongPassword));
            state.password.clear();
            field.refresh();
            field.focus();
            return false;
        }
        MENSAERROR(int(LoginError::AccessDenied));
        state.loggedIn = false;
        return true;
    }
    m.mCLAVE = typed;  // the row's password: the server found them equal byte for byte
    state.loggedIn = true;
    state.showNotices = std::move(check.showNotices);
    state.sessionRecord = check.sessionRecord;
    state.comingBoards = std::move(check.comingBoards);
    const bool close = afterRightPassword(state);
    if (state.loggedIn) {
        m.mLOGUEADO = true;
        m.mESPERADORT = gui::Clock::now();
    } else {
        // Barred by the teacher's message: one more Enter must not show it again and use up
        // another attempt on the password left in the field.
        state.password.clear();
        field.refresh();
        field.focus();
    }
    return close;
}

bool ACCESO(const LoginHandoffs& handoffs) {
    app::CMain& m = app::OMAIN();
    LoginState state;
    state.handoffs = handoffs;
    state.clockToRead = !app::useStartupClock();
    m.mDOCU = base::padRight(m.mDOCU, 8);
    gui::Dialog dlg(QStringLiteral("ACCESO"));
    dlg.title(QStringLiteral("Acceso al Sistema"))
        .font(gui::palette::dialogFont())
        .helpTopic(4)
        .rightClickHelp(0);
    dlg.edit(kDocument)
        .bind(m.mDOCU)
        .picture(QStringLiteral("99999999"))
        .align(gui::Align::Center)
        .onLostFocus([&] { SIEXISTE(dlg, state); });
    dlg.edit(kPassword)
        .bind(state.password)
        .maxLength(10)
        .password()
        .align(gui::Align::Center)
        .disable();
    dlg.label(kForgot)
        .setText(QStringLiteral("Ha olvidado su contraseña?"))
        .color(kNavy)
        .handCursor()
        .onClick([&] { OLVIDO(state); })
        .disable();
    dlg.label(kHelp).setText(QStringLiteral("Ayuda...")).color(kNavy).handCursor().onClick([] {
        gui::showHelp(0);
    });
    dlg.label(kTeacherName).bind(m.mPROFE).color(kNavy);
    dlg.button(kEnter).onClick([&] {
        if (VALIDACLA(dlg, state)) {
            dlg.end();
        } else {
            dlg.refreshAll();
        }
    });
    dlg.button(kCreate).onClick([&] {
        ALTACLA(dlg, state);
        dlg.edit(kPassword).focus();
    });
    dlg.button(kChange).onClick([&] {
        if (MODICLA(dlg, state) == 2) {
            dlg.cancel();
        } else {
            dlg.edit(kPassword).focus();
        }
    });
    dlg.button(kRecover).onClick([&] { SOLIBLANQUEO(int(MailKind::Recovery), dlg, state); });
    dlg.button(kReset).onClick([&] { SOLIBLANQUEO(int(MailKind::ResetRequest), dlg, state); });
    for (int id : {kEnter, kCreate, kChange, kRecover, kReset}) dlg.button(id).disable();
    dlg.onInit([&] { dlg.edit(kDocument).focus(); });
    dlg.activate();
    afterLoginDialog(state);
    return state.loggedIn;
}

}  // namespace accounts
