#include "app/keepalive.h"

#include "app/app.h"
#include "db/session.h"
#include "platform/gui/gui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

namespace app {
namespace {

std::unique_ptr<gui::Timer>& timer() {
    static std::unique_ptr<gui::Timer> t;
    return t;
}

// Waits on the program's clock while window messages go on being processed.
void waitSeconds(double seconds) {
    bool done = false;
    gui::Timer t;
    t.start(seconds, [&] { done = true; });
    if (gui::Clock::isManual()) {
        gui::Clock::advance(seconds);
        return;
    }
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

void TIRAPING() {
    timer() = std::make_unique<gui::Timer>();
    timer()->start(
        kKeepAliveTick, [] { CHECKPING(false); }, true);
}

void stopKeepAlive() {
    timer().reset();
}

bool CHECKPING(bool force) {
    CMain& m = OMAIN();
    sql::Connection* server = db::server();
    const long long now = gui::Clock::seconds();
    if (!force && !(server && now - m.mESPERADORP > kPingAfterSeconds)) return false;
    // A tick while a statement's error message is showing: that statement has not returned
    // yet, so the connection is neither pinged nor ended under it.
    if (server && server->inErrorRoutine()) return false;
    m.mESPERADORP = now;  // before the first try: a tick during a wait starts no second ping
    for (int attempt = 1; attempt <= kPingTries; ++attempt) {
        server = db::server();
        bool pinged = false;
        {
            // A failed try (a dropped session, a reopening the server refuses) shows nothing:
            // the give-up below is the one message. Not around the wait, in which the user may
            // act.
            db::QuietErrors quiet;
            pinged = server && server->Execute(QStringLiteral("SET @dummy=0"));
        }
        if (pinged) return true;
        if (attempt < kPingTries) waitSeconds(kPingRetryWait);
    }
    gui::msgInfo(
        QStringLiteral(
            "Falla en la conexión con Internet, el sistema se recuperará y se reiniciará..."),
        QStringLiteral("Información"));
    m.slot1().reset();
    db::endServer();
    stopKeepAlive();
    if (m.closeMainWindow) m.closeMainWindow();
    return false;
}

}  // namespace app
