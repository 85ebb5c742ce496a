#include "platform/os/paths.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace os {

QString privateTempDir() {
    return privateFolder(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("pradelix-%1").arg(::getuid())));
}

QString privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    // It may have been there before us: it must be our own real folder, not a link.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) return {};
    return path;
}

QString dataDir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    const QString path = QDir(base).filePath(QStringLiteral("pradelix"));
    if (!QDir().mkpath(path)) return {};
    return path;
}

QString baseName(const QString& name) {
    const qsizetype slash =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(slash + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ||
        base.contains(QChar(0)))
        return {};
    return base;
}

}  // namespace os
