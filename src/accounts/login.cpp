#include "accounts/accounts.h"
#include "accounts/staff_row.h"
#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/text.h"
#include "platform/gui/gui.h"

namespace accounts {
namespace {

using gui::Kind;

const QColor kNavy(0, 0, 128);

const gui::DeclareControls kAcceso(QStringLiteral("ACCESO"), {{10, Kind::Edit},
                                                              {20, Kind::Edit},
                                                              {4001, Kind::Label},
                                                              {4002, Kind::Label},
                                                              {26, Kind::Label},
                                                              {30, Kind::Button},
                                                              {31, Kind::Button},
                                                              {32, Kind::Button},
                                                              {33, Kind::Button},
                                                              {34, Kind::Button}});
const gui::DeclareControls kMenError(QStringLiteral("MEN_ERROR"), {{101, Kind::Image},
                                                                   {102, Kind::Label},
                                                                   {103, Kind::Label},
                                                                   {104, Kind::Label}});

// Enables the account buttons 30 to 34 and the forgotten-password label as given.
void enableAccountControls(gui::Dialog& login, bool forgot, bool enter, bool create, bool change,
                           bool recover, bool reset) {
    login.label(4001).enable(forgot);
    login.button(30).enable(enter);
    login.button(31).enable(create);
    login.button(32).enable(change);
    login.button(33).enable(recover);
    login.button(34).enable(reset);
}

// The locked-password notice: closes itself after 10 seconds.
void lockedNotice() {
    gui::Dialog dlg(QStringLiteral("ERRORCLAVE"));
    dlg.font({QStringLiteral("Tahoma"), 11});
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
    dlg.font({QStringLiteral("Tahoma"), 11});
    const bool wrong = kind == 1;
    dlg.image(101).picture(wrong ? QStringLiteral("INFO") : QStringLiteral("ALERTA"));
    dlg.label(102).setText(wrong ? QStringLiteral("Atención:") : QStringLiteral("Error:"));
    dlg.label(103).setText(wrong ? QStringLiteral("Clave Errónea!")
                                 : QStringLiteral("Acceso Denegado!"));
    dlg.label(104).setText(wrong ? QStringLiteral("Verifique la Clave de Acceso ingresada.")
                                 : QStringLiteral("Usted no es Usuario autorizado del Sistema."));
    TIEMPO(dlg, 3);
    dlg.activate();
}

void SIEXISTE(gui::Dialog& login) {
    app::CMain& m = app::OMAIN();
    staff::read(m.mDOCU);
    if (!staff::found()) {
        m.mPROFE = base::blanks(30);
        login.edit(20).disable();
        login.label(26).disable();
        enableAccountControls(login, false, false, false, false, false, false);
    } else {
        m.mPROFE = base::padRight(staff::row()->text(u"nombre"), 30);
        login.edit(20).enable();
        login.label(26).enable();
        login.edit(20).focus();
        const QString password = staff::text("password");
        if (password.isEmpty()) {
            gui::msgInfo(QStringLiteral("Su Contraseña aún no ha sido creada en el Ciclo Lectivo "
                                        "actual o está en Blanco,\r\ntenga a bien de proceder a la "
                                        "Creación de la misma..."),
                         QStringLiteral("Información"));
            enableAccountControls(login, false, false, true, false, false, false);
        } else if (staff::locked()) {
            lockedNotice();
            enableAccountControls(login, false, false, false, false, false, true);
        } else {
            enableAccountControls(login, true, true, false, true, true, true);
        }
    }
    login.label(4001).refresh();
    login.label(26).refresh();
}

bool VALIDACLA(gui::Dialog& login, LoginState& state) {
    app::CMain& m = app::OMAIN();
    const QString typed = base::trim(state.password);
    gui::Edit& field = login.edit(20);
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
        login.label(26).disable();
        enableAccountControls(login, false, false, true, false, false, false);
        return false;
    }
    ++state.attempts;
    const QString stored = staff::text("password");
    // A row without a password (or none at all) never matches, whatever is typed.
    const bool wrong =
        !staff::found() || stored.isEmpty() || staff::locked() || !base::exactEquals(typed, stored);
    if (wrong) {
        if (state.attempts < 3) {
            MENSAERROR(1);
            state.password.clear();
            field.refresh();
            field.focus();
            return false;
        }
        MENSAERROR(2);
        state.loggedIn = false;
        return true;
    }
    m.mCLAVE = stored;
    state.loggedIn = true;
    const bool close = afterRightPassword(state);
    if (state.loggedIn) {
        m.mLOGUEADO = true;
        m.mESPERADORT = gui::Clock::seconds();
    }
    return close;
}

bool ACCESO() {
    app::CMain& m = app::OMAIN();
    app::CALCULADIAYHORA();
    LoginState state;
    m.mDOCU = base::padRight(m.mDOCU, 8);
    gui::Dialog dlg(QStringLiteral("ACCESO"));
    dlg.title(QStringLiteral("Acceso al Sistema"))
        .font({QStringLiteral("Tahoma"), 11})
        .helpTopic(4)
        .rightClickHelp(0);
    dlg.edit(10)
        .bind(m.mDOCU)
        .picture(QStringLiteral("99999999"))
        .align(gui::Align::Center)
        .onLostFocus([&] { SIEXISTE(dlg); });
    dlg.edit(20).bind(state.password).maxLength(10).password().align(gui::Align::Center).disable();
    dlg.label(4001)
        .setText(QStringLiteral("Ha olvidado su contraseña?"))
        .color(kNavy)
        .handCursor()
        .onClick([&] { OLVIDO(state); })
        .disable();
    dlg.label(4002).setText(QStringLiteral("Ayuda...")).color(kNavy).handCursor().onClick([] {
        gui::showHelp(0);
    });
    dlg.label(26).bind(m.mPROFE).color(kNavy);
    dlg.button(30).onClick([&] {
        if (VALIDACLA(dlg, state)) {
            dlg.end();
        } else {
            dlg.refreshAll();
        }
    });
    dlg.button(31).onClick([&] {
        ALTACLA(dlg, state);
        dlg.edit(20).focus();
    });
    dlg.button(32).onClick([&] {
        if (MODICLA(dlg, state) == 2) {
            dlg.cancel();
        } else {
            dlg.edit(20).focus();
        }
    });
    dlg.button(33).onClick([&] { SOLIBLANQUEO(1, dlg); });
    dlg.button(34).onClick([&] { SOLIBLANQUEO(2, dlg); });
    for (int id = 30; id <= 34; ++id) dlg.button(id).disable();
    dlg.onInit([&] { dlg.edit(10).focus(); });
    dlg.activate();
    afterLoginDialog(state);
    return state.loggedIn;
}

}  // namespace accounts
