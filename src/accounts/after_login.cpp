/*
 * Runs the steps that follow a right password. VALIDACLA calls afterRightPassword while the login
 * dialog is still open, with loggedIn already set. It shows the teacher's message, may withdraw
 * the login, shows the greeting cards, and its result decides whether the dialog closes. ACCESO
 * calls afterLoginDialog once the dialog is gone, for the notices and the exam boards. LoginState
 * carries the data between the two.
 */
#include "accounts/accounts.h"
#include "accounts/staff_row.h"
#include "app/activity.h"
#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "db/session.h"
#include "platform/gui/gui.h"
#include "platform/os/paths.h"

#include <QDir>

namespace accounts {
namespace {

using gui::Kind;

using gui::palette::kNavy;
using gui::palette::kRed;

const gui::DeclareControls kCumpleanos(QStringLiteral("CUMPLEANOS"), {{101, Kind::Label},
                                                                      {102, Kind::Label},
                                                                      {103, Kind::Button},
                                                                      {105, Kind::Image}});
const gui::DeclareControls kNavidad(QStringLiteral("TARJETA_NAVIDAD"),
                                    {{101, Kind::Image}, {103, Kind::Button}});

QString& supportFolderSetting() {
    static QString folder;
    return folder;
}

void birthdayCard(const QString& name) {
    gui::Dialog dlg(QStringLiteral("CUMPLEANOS"));
    dlg.font(gui::palette::dialogFont(12));
    const gui::Font big = gui::palette::dialogFont(18, true);
    dlg.label(101)
        .setText(QStringLiteral("Feliz Cumple ") + name + QStringLiteral("!"))
        .color(kRed)
        .font(big);
    dlg.label(102).color(kNavy).font(big);
    dlg.onInit([&] {
        dlg.image(105).loadFile(QDir(supportFolder()).filePath(QStringLiteral("Cumple.gif")));
    });
    dlg.button(103).onClick([&] { dlg.end(); });
    dlg.activate();
}

void yearEndCard() {
    gui::Dialog dlg(QStringLiteral("TARJETA_NAVIDAD"));
    dlg.image(101).stretch().loadFile(
        QDir(supportFolder()).filePath(QStringLiteral("Zorvex_2023.jpg")));
    dlg.button(103).onClick([&] { dlg.end(); });
    dlg.activate();
}

}  // namespace

void setSupportFolder(const QString& folder) {
    supportFolderSetting() = folder;
}

// While no folder is set, or an empty one was set, the platform's data folder is used.
QString supportFolder() {
    return supportFolderSetting().isEmpty() ? os::dataDir() : supportFolderSetting();
}

// Both conditions are needed: "bloqueado" starting with S but an empty "mensaje" does not bar the
// login. VALIDACLA asks the same question before the password check to decide whether notices are
// read.
bool barredByMessage() {
    const QString bar = staff::text("bloqueado");
    return !staff::text("mensaje").isEmpty() && (bar.startsWith(u'S') || bar.startsWith(u's'));
}

bool afterRightPassword(LoginState& state) {
    app::CMain& m = app::OMAIN();
    const QString name = staff::text("nombre");
    const QString message = staff::text("mensaje");
    if (!message.isEmpty()) gui::MENSAJE(QStringLiteral("Al Docente: ") + name, message);
    const bool barred = barredByMessage();
    // VALIDACLA has already filled these fields, so they are taken back here; otherwise
    // afterLoginDialog would go on as if the teacher were in.
    if (barred) {
        state.loggedIn = false;
        state.showNotices = nullptr;
    } else {
        m.mPUNTEROSEMAFORO = state.sessionRecord;
    }
    // Only day and month are compared, so a 29 February birthday is greeted in leap years only.
    // The cards also appear for a barred teacher.
    const QDate birth = staff::date("fechanaci");
    if (birth.isValid() && birth.day() == app::FECHASIS.day() &&
        birth.month() == app::FECHASIS.month()) {
        birthdayCard(name);
    }
    if (app::FECHASIS < QDate(2024, 1, 1)) yearEndCard();
    return !barred;
}

void afterLoginDialog(LoginState& state) {
    if (state.showNotices) state.showNotices();
    if (state.loggedIn) {
        gui::msgInfo(QStringLiteral("Las fechas de Cierre de Trimestre y/o Cuatrimestre, fue, es y "
                                    "será fijada por el Establecimiento, por lo que, si no está "
                                    "conforme con la misma, deberá dirigirse al mismo y hacer el "
                                    "reclamo correspondiente. Muchas gracias!"),
                     QStringLiteral("Estimado docente"));
        if (state.handoffs.offerComingBoards)
            state.handoffs.offerComingBoards(std::move(state.comingBoards));
    }
}

}  // namespace accounts
