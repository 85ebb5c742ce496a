#include "app/activity.h"

#include "app/app.h"
#include "base/text.h"
#include "platform/gui/gui.h"

#include <cmath>

namespace app {
namespace {

using gui::palette::kNavy;
bool revalidating = false;

const gui::DeclareControls kRevalida(QStringLiteral("REVALIDA"), {{100, gui::Kind::Image},
                                                                  {10, gui::Kind::Label},
                                                                  {11, gui::Kind::Label},
                                                                  {12, gui::Kind::Edit},
                                                                  {30, gui::Kind::Button},
                                                                  {31, gui::Kind::Button}});

// True when `now` is 300 seconds or more after `lastAction`, seconds of the program's clock
// with their fractions (299.9 is not yet). Compared in whole milliseconds, so that rounding in
// the clock's sums cannot turn exactly 300 seconds into 299.99999...
bool idleTimeIsUp(double lastAction, double now) {
    return std::llround((now - lastAction) * 1000.0) >= kIdleSeconds * 1000;
}

}  // namespace

bool CLICK() {
    CMain& m = OMAIN();
    if (revalidating) return false;  // a timer while the password is being asked again
    // Before the first login no password is held, so there is nothing to ask.
    bool goOn = !m.mLOGUEADO || !idleTimeIsUp(m.mESPERADORT, gui::Clock::now());
    if (!goOn) {
        revalidating = true;
        goOn = VALIZERO();
        revalidating = false;
    }
    if (goOn) {
        m.mESPERADORT = gui::Clock::now();
        return true;
    }
    if (m.closeMainWindow) m.closeMainWindow();
    return false;
}

bool VALIZERO() {
    CMain& m = OMAIN();
    gui::Dialog dlg(QStringLiteral("REVALIDA"));
    dlg.font(gui::palette::dialogFont()).helpTopic(6).rightClickHelp(6);
    const gui::Font bold = gui::palette::dialogFont(12, true);
    dlg.image(100).picture(QStringLiteral("CLAVEPER"));
    dlg.label(10).setText(m.mDOCU).color(kNavy).font(bold);
    dlg.label(11).setText(m.mPROFE).color(kNavy).font(bold);
    QString typed;
    int tries = 0;
    bool accepted = false;
    gui::Edit& field = dlg.edit(12).bind(typed).maxLength(10).password();
    dlg.button(30).onClick([&] {
        if (SIMENSA(typed, accepted, field, tries)) dlg.end();
    });
    dlg.button(31).cancel().onClick([&] { dlg.cancel(); });
    dlg.activate();
    return accepted;
}

bool SIMENSA(const QString& typed, bool& accepted, gui::Edit& field, int& tries) {
    if (base::exactEquals(base::trim(typed), base::trim(OMAIN().mCLAVE))) {
        accepted = true;
        return true;
    }
    ++tries;
    const QString title = QStringLiteral("Intento ") + QString::number(tries);
    if (tries < 3) {
        gui::msgAlert(QStringLiteral("La Contraseña ingresada es incorrecta - Verifique...\r\n"
                                     "(al tercer intento, el Sistema será BLOQUEADO!)"),
                      title);
        field.setText(QString());
        field.refresh();
        field.focus();
        return false;
    }
    gui::msgStop(QStringLiteral("La Contraseña ingresada es incorrecta - Verifique...\r\n"
                                "El Sistema ha sido BLOQUEADO!)"),
                 title);
    return true;
}

}  // namespace app
