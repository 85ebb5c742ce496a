/*
 * Finds the settings file, judges what stands at its path and turns one group of it into
 * ConnectionSettings. loadConnectionSettings() settles the path and narrows the file's permissions
 * before read() parses the group, and options() then hands the values to the SQL layer. read()
 * checks the permissions again for itself, so an exposed password is dropped even when a caller
 * brings its own QSettings. Nothing is cached between calls: each check asks the file system anew.
 */
#include "db/settings.h"

#include "base/message_titles.h"
#include "db/messages.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>

namespace db {

QString settingsPath() {
    const QString fromEnv = qEnvironmentVariable("PRADELIX_CONFIG");
    // A variable set to an empty text counts as unset.
    if (!fromEnv.isEmpty()) return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config/pradelix/pradelix.ini");
}

bool readableByOthers(const QString& path) {
    struct stat st {};
    // A path that stat cannot examine counts as not exposed, so a missing file leads to no
    // permission change and no message.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    // Either bit is enough: mode 0640 gives true, 0600 gives false.
    return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

SettingsFileState settingsFileState(const QString& path) {
    struct stat st {};
    // ENOTDIR means that a parent in the path is not a folder, so nothing can stand there. Other
    // errors, such as a folder the user may not search, give Unreadable.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? SettingsFileState::Missing
                                                   : SettingsFileState::Unreadable;
    // Tested before the open below, because opening a named pipe for reading can block until
    // something writes to it.
    if (!S_ISREG(st.st_mode)) return SettingsFileState::NotAFile;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? SettingsFileState::Usable : SettingsFileState::Unreadable;
}

QString settingsFileProblem(SettingsFileState state) {
    switch (state) {
        case SettingsFileState::Usable:
            return {};
        case SettingsFileState::Missing:
            return QStringLiteral("missing (every setting has its default)");
        case SettingsFileState::NotAFile:
            return QStringLiteral("not a file");
        case SettingsFileState::Unreadable:
            return QStringLiteral("cannot be read");
    }
    return {};
}

QString startupProblemLine(const QString& path, const QString& cause) {
    // Both texts go in with a single arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("pradelix: settings file %1: %2")
        .arg(QDir::toNativeSeparators(path), cause);
}

std::optional<UnclosedQuote> unclosedQuote(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same answer as one without a fault;
    // settingsFileState() tells them apart.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    QString group;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            group = line.mid(1, line.indexOf(u']') - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // A quote opens and closes anywhere in the value; a backslash escapes the next character.
        bool quoted = false;
        // For "a\"b" the escaped quote is skipped and the last one closes, so quoted ends false;
        // for "ab without its closing quote it ends true.
        for (qsizetype i = equals + 1; i < line.size(); ++i) {
            if (line[i] == u'\\')
                ++i;
            else if (line[i] == u'"')
                quoted = !quoted;
        }
        if (quoted) {
            const QString key = line.left(equals).trimmed();
            return UnclosedQuote{int(n + 1),
                                 group.isEmpty() ? key : QStringLiteral("[%1] %2").arg(group, key)};
        }
    }
    return std::nullopt;
}

QString unreadableCaFile(const ConnectionSettings& settings) {
    if (settings.tls == sql::TlsMode::Off || settings.tlsCa.isEmpty()) return {};
    const QFileInfo info(settings.tlsCa);
    return info.isFile() && info.isReadable() ? QString()
                                              : QDir::toNativeSeparators(settings.tlsCa);
}

ConnectionSettings ConnectionSettings::read(QSettings& settings, const QString& group) {
    ConnectionSettings s;
    // A password in a file that others can read is known to them: it is not used.
    const bool exposed = readableByOthers(settings.fileName());
    settings.beginGroup(group);
    // An unquoted value with commas comes back as a list: put it together again.
    auto text = [&](const char* key) {
        const QVariant v = settings.value(QLatin1String(key));
        // For example, a,b arrives as the list "a", "b" and becomes "a,b" again.
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    };
    s.host = text("host");
    s.port = settings.value(QStringLiteral("port"), 3306).toInt();
    // Text that is not a number converts to 0, so it ends as 3306 too, like a negative port.
    if (s.port <= 0) s.port = 3306;
    s.user = text("user");
    if (!exposed) s.password = text("password");
    s.database = text("name");
    const QString tls = settings.value(QStringLiteral("tls")).toString().trimmed().toLower();
    // Only an explicit "off" turns encryption off; a missing, misspelt or older value
    // ("preferred") keeps it required.
    s.tls = tls == u"off" || tls == u"disabled" || tls == u"no" ? sql::TlsMode::Off
                                                                : sql::TlsMode::Required;
    s.tlsCa = text("tls_ca");
    // Zero, negative and non-numeric values give the fallback, which is the member's own default
    // because s still holds it when each call is made.
    auto seconds = [&](const char* key, int fallback) {
        const int v = settings.value(QLatin1String(key), fallback).toInt();
        return v > 0 ? v : fallback;
    };
    s.connectTimeout = seconds("connect_timeout", s.connectTimeout);
    s.readTimeout = seconds("read_timeout", s.readTimeout);
    s.writeTimeout = seconds("write_timeout", s.writeTimeout);
    // The QSettings belongs to the caller: without this, its later keys would still be looked up
    // inside the group.
    settings.endGroup();
    return s;
}

// A setting added to the struct reaches the connection only if it is copied here too.
sql::ConnectionOptions ConnectionSettings::options() const {
    sql::ConnectionOptions o;
    o.host = host;
    o.port = port;
    o.user = user;
    o.password = password;
    o.database = database;
    o.tls = tls;
    o.tlsCa = tlsCa;
    o.connectTimeout = connectTimeout;
    o.readTimeout = readTimeout;
    o.writeTimeout = writeTimeout;
    return o;
}

ConnectionSettings loadConnectionSettings(const QString& group, bool* exposed) {
    const QString path = settingsPath();
    // Only a file keeps settings: a folder at that path is neither read nor changed.
    bool open = settingsFileState(path) != SettingsFileState::NotAFile && readableByOthers(path);
    if (open) {
        // The file keeps passwords: only its owner may read it. The program takes the others'
        // permissions away itself and says so; when it cannot, the passwords are not used.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The mode is read again rather than relying on the result of setPermissions(); from here
        // on, open means that others can still read the file.
        open = readableByOthers(path);
        const QString where = QDir::toNativeSeparators(path);
        if (open) {
            showMessage(MessageKind::Warning, base::kAttentionTitle,
                        QStringLiteral("El archivo de configuración %1 puede ser leído por otros "
                                       "usuarios del equipo y no pudieron quitársele esos "
                                       "permisos: las contraseñas que guarda no se usarán hasta "
                                       "que sólo usted pueda leerlo (chmod 600).")
                            .arg(where));
        } else {
            showMessage(MessageKind::Information, base::kAttentionTitle,
                        QStringLiteral("El archivo de configuración %1 podía ser leído por otros "
                                       "usuarios del equipo y guarda contraseñas: ahora sólo "
                                       "usted puede leerlo (chmod 600).")
                            .arg(where));
        }
    }
    // Written on both outcomes, so a caller's earlier value does not survive.
    if (exposed) *exposed = open;
    QSettings settings(path, QSettings::IniFormat);
    return ConnectionSettings::read(settings, group);
}

}  // namespace db
