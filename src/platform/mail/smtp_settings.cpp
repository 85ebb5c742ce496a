#include "platform/mail/smtp_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <sys/stat.h>

namespace mail {

namespace {

// An unquoted value with commas comes back from the INI reader as a list; put it together
// again so that such a password or address is read whole.
QString text(const QSettings& ini, const QString& key) {
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool readableByOthers(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace

QString settingsFilePath() {
    const QString fromEnv = qEnvironmentVariable("PRADELIX_CONFIG");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config/pradelix/pradelix.ini");
}

SmtpSettings readSmtpSettings(const QString& iniPath) {
    QSettings ini(iniPath.isEmpty() ? settingsFilePath() : iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("smtp"));

    SmtpSettings s;
    s.host = text(ini, QStringLiteral("host")).trimmed();
    s.account = text(ini, QStringLiteral("account")).trimmed();
    // A password in a file that others can read is known to them: it is not used.
    if (!readableByOthers(ini.fileName())) s.password = text(ini, QStringLiteral("password"));
    s.sender = text(ini, QStringLiteral("sender")).trimmed();

    if (ini.contains(QStringLiteral("port"))) {
        bool ok = false;
        const int port = text(ini, QStringLiteral("port")).trimmed().toInt(&ok);
        s.port = ok && port >= 1 && port <= 65535 ? port : 0;
    }

    if (ini.contains(QStringLiteral("timeout"))) {
        bool ok = false;
        const int seconds = text(ini, QStringLiteral("timeout")).trimmed().toInt(&ok);
        if (ok && seconds > 0) s.timeoutSeconds = seconds;
    }

    if (ini.contains(QStringLiteral("tls"))) {
        const QString mode = text(ini, QStringLiteral("tls")).trimmed().toLower();
        if (mode.isEmpty() || mode == QLatin1String("try")) {
            s.tls = TlsMode::StartTlsIfOffered;
        } else if (mode == QLatin1String("off")) {
            s.tls = TlsMode::Off;
        } else {
            s.tls = TlsMode::Require;
        }
    }
    return s;
}

}  // namespace mail
