#include "app/service_gate.h"

#include "app/app.h"
#include "app/server_clock.h"
#include "base/dates.h"
#include "base/keys.h"
#include "base/text.h"
#include "db/session.h"
#include "db/settings.h"
#include "platform/gui/gui.h"
#include "platform/os/files.h"
#include "platform/os/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace app {
namespace {

const gui::DeclareControls kBloqueado(QStringLiteral("BLOQUEADO"), {{100, gui::Kind::Image},
                                                                    {4001, gui::Kind::Label},
                                                                    {4002, gui::Kind::Label},
                                                                    {4003, gui::Kind::Button}});

}  // namespace

bool newerVersion(const QString& listed, const QString& running) {
    return base::trimRight(listed).compare(base::trimRight(running)) > 0;
}

QDate versionDate(const QString& version) {
    return base::textToDate(base::substr(version, 7, 2) + u'-' + base::substr(version, 4, 2) +
                            QStringLiteral("-20") + base::substr(version, 1, 2));
}

void BLOQUEADO(const QString& dayFrom, const QString& hourFrom, const QString& dayTo,
               const QString& hourTo) {
    const QColor& red = gui::palette::kRed;
    gui::Dialog dlg(QStringLiteral("BLOQUEADO"));
    dlg.font(gui::palette::dialogFont());
    dlg.image(100).picture(QStringLiteral("ENPROCESO"));
    dlg.label(4001)
        .setText(QStringLiteral("Día: ") + dayFrom + QStringLiteral(" - Hora: ") + hourFrom)
        .color(red);
    dlg.label(4002)
        .setText(QStringLiteral("Día: ") + dayTo + QStringLiteral(" - Hora: ") + hourTo +
                 QStringLiteral(" (aproximadamente)"))
        .color(red);
    dlg.button(4003).onClick([&] { dlg.end(); });
    dlg.activate();
}

namespace {

// The update rows that failed once, by fingerprint, in a file beside the settings: a row is
// not tried again until it changes (its version, size or signature).
QString refusedUpdatesPath() {
    return QFileInfo(db::settingsPath()).absoluteDir().filePath(QStringLiteral("update-refused"));
}

QByteArray rowFingerprint(const QString& version, qint64 size, const QByteArray& signature) {
    return os::sha256(version.trimmed().toUtf8() + '\n' + QByteArray::number(size) + '\n' +
                      signature)
        .toHex();
}

bool refusedBefore(const QByteArray& fingerprint) {
    QFile f(refusedUpdatesPath());
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll().split('\n').contains(fingerprint);
}

void refuse(const QByteArray& fingerprint) {
    QFile f(refusedUpdatesPath());
    if (f.open(QIODevice::Append)) f.write(fingerprint + '\n');
}

// The server's date: the main connection's when there is one. Nothing when the read was
// refused.
std::optional<QDate> serverDate(sql::Connection& fallback) {
    sql::Connection* c = db::server() ? db::server() : &fallback;
    auto q = c->Query(QStringLiteral("SELECT CURDATE() AS hoy"));
    if (!q->ok()) return std::nullopt;
    return q->LastRec() == 1 ? q->date(u"hoy") : QDate();
}

}  // namespace

bool RECUPERA_ACTUALIZACION(const QString& programPath) {
    // Read quietly: the start-up has already warned about a settings file others can read, and
    // the self-update shows no messages of its own.
    QSettings ini(db::settingsPath(), QSettings::IniFormat);
    db::ConnectionSettings settings = db::ConnectionSettings::read(ini, QStringLiteral("update"));
    if (settings.host.isEmpty()) return false;
    if (settings.database.isEmpty()) settings.database = QStringLiteral("zorvex_archivos");
    const QString publicKey = ini.value(QStringLiteral("update/public_key")).toString().trimmed();
    if (publicKey.isEmpty()) return false;  // nothing could be verified
    std::unique_ptr<sql::Connection> updates = db::CONNECTTO(settings, false);
    if (!updates) return false;

    gui::WaitCursor wait;
    std::unique_ptr<sql::QueryResult> q = updates->Query(
        QStringLiteral("SELECT tamano, version, firma FROM actualizaciones_zorvex WHERE id = 3"));
    if (q->LastRec() == 0) return false;
    const QString version = base::trim(q->text(u"version"));
    const qint64 size = q->number(u"tamano").toInt();
    const QByteArray signature = q->blob(u"firma");
    const QByteArray fingerprint = rowFingerprint(version, size, signature);
    if (refusedBefore(fingerprint)) return false;

    // Only a version newer than the running one, not dated after today (a replayed older build,
    // or a row behind the service row, would otherwise be installed at every start).
    const QDate date = versionDate(version);
    // A refused read of the date judged nothing: the row is tried again at the next start.
    const std::optional<QDate> today = serverDate(*updates);
    if (!today) return false;
    if (!newerVersion(version, MVERSION) || !date.isValid() || !today->isValid() || date > *today) {
        refuse(fingerprint);
        return false;
    }
    q = updates->Query(QStringLiteral("SELECT archivo FROM actualizaciones_zorvex WHERE id = 3"));
    if (q->LastRec() == 0) return false;
    const QByteArray program = q->blob(u"archivo");
    const QByteArray hash = os::sha256(program);
    // Downloaded code runs only when it is whole and its manifest (name, version, size and
    // SHA-256) is signed by the key of the settings.
    if (program.size() != size ||
        !os::verifyUpdate(
            os::updateManifest(QString::fromLatin1(os::kUpdateProgramName), version, size, hash),
            signature, publicKey)) {
        refuse(fingerprint);
        return false;
    }

    const QFileInfo running(programPath);
    const QString folder = running.absolutePath();
    const QString newFile = folder + u'/' + os::updateFileName(running.fileName());
    if (!os::writeFileWhole(newFile, program)) return false;
    const QString time =
        QFileInfo(newFile).lastModified().time().toString(QStringLiteral("hh:mm:ss"));
    q.reset();
    updates->End();

    // The updater checks the file against the manifest's SHA-256 again before the rename.
    const bool started = os::startUpdater(
        {QStringLiteral("--wait-pid"), QString::number(QCoreApplication::applicationPid()),
         QStringLiteral("--sha256"), QString::fromLatin1(hash.toHex()), folder, running.fileName(),
         base::dateToText(date), time},
        folder);
    if (!started) {
        refuse(fingerprint);
        return false;  // go on with the running version
    }
    FECHASIS = date;
    return true;
}

GateResult serviceGate(const QString& programPath) {
    CMain& m = OMAIN();
    sql::Connection* server = db::server();
    if (!server) return GateResult::End;
    // The server's clock comes with the row (also when the table has none): the login dialog
    // that opens next uses it.
    m.slot1() = server->Query(QStringLiteral(
        "SELECT NOW() AS ahora, p.* FROM (SELECT 1 AS uno) AS x LEFT JOIN ("
        "SELECT version_pradelix, habilitado_pradelix, bloq_dia_d_pradelix, bloq_hora_d_pradelix, "
        "bloq_dia_h_pradelix, bloq_hora_h_pradelix, mensaje_pradelix, bloqueado_pradelix "
        "FROM permiso LIMIT 1) AS p ON TRUE"));
    sql::QueryResult& row = *m.slot1();
    // A refused read of the permission (its error shown) does not pass for one that lets in.
    if (!row.ok()) return GateResult::End;
    if (row.LastRec() > 0 && takeServerClock(row.text(u"ahora"))) keepStartupClock();

    if (newerVersion(row.text(u"version_pradelix"), MVERSION)) {
        bool updated = false;
        gui::WAITERO(QStringLiteral("Aguarde...actualizando la versión del Sistema!"),
                     [&](gui::WaitBox&) { updated = RECUPERA_ACTUALIZACION(programPath); });
        if (updated) return GateResult::End;
    }
    if (keys::isNo(row.text(u"habilitado_pradelix"))) {
        BLOQUEADO(base::trim(row.text(u"bloq_dia_d_pradelix")),
                  base::trim(row.text(u"bloq_hora_d_pradelix")),
                  base::trim(row.text(u"bloq_dia_h_pradelix")),
                  base::trim(row.text(u"bloq_hora_h_pradelix")));
        return GateResult::End;
    }
    const QString notice = base::trim(row.text(u"mensaje_pradelix"));
    if (!notice.isEmpty()) {
        gui::MENSAJE(QStringLiteral("Aviso General de Zorvex"), notice);
        if (keys::isYes(row.text(u"bloqueado_pradelix"))) return GateResult::End;
    }
    m.slot1().reset();
    return GateResult::Continue;
}

}  // namespace app
