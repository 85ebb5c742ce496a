/*
 * Finds or creates the folders the program writes to, and turns names from outside into file names
 * that stay inside a chosen folder. The functions that give a folder return an empty string on
 * failure, so callers test for that before joining a name to it. No state is kept: each call looks
 * at the disk again.
 */
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // EEXIST is no failure, since the folder may remain from an earlier call; the checks below
    // then decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    // It may have been there before us: it must be our own real folder, not a link.
    struct stat st {};
    // lstat describes a link itself, not its target, so a link to a folder fails S_ISDIR below.
    if (::lstat(native.constData(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    // The mask takes in the setuid, setgid and sticky bits too, so a mode of 01700 is also set
    // back to 0700.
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
    // Without a separator slash is -1, and mid(0) keeps the whole name.
    const QString base = name.mid(slash + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) return {};
    for (const QChar c : base)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
    // "C:name" names a file in the current folder of drive C on the system the names come from.
    if (base.size() >= 2 && base.at(1) == QLatin1Char(':') && base.at(0).isLetter()) return {};
    return base;
}

QString pathInFolder(const QString& folder, const QString& name) {
    // Comparing with the base name refuses "a/b" outright instead of shortening it to "b".
    if (folder.isEmpty() || name.trimmed().isEmpty() || baseName(name) != name) return {};
    return QDir(folder).filePath(name);
}

QString fitFileName(const QString& name, int width) {
    if (width <= 0) return {};
    if (name.size() <= width) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With "report.pdf" and a width of 8, dot is 6 and the extension takes 4 characters, which
    // gives "repo.pdf". A name such as ".profile" has its dot at 0 and is simply cut.
    if (dot <= 0 || name.size() - dot >= width) return name.left(width);
    const QString extension = name.mid(dot);
    return name.left(width - extension.size()) + extension;
}

QString documentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QDir().mkpath(docs)) return {};
    return docs;
}

QString keepInDocuments(const QString& file) {
    const QString docs = documentsFolder();
    if (docs.isEmpty()) return file;
    const QString kept = QDir(docs).filePath(QFileInfo(file).fileName());
    return !QFileInfo::exists(kept) && QFile::rename(file, kept) ? kept : file;
}

}  // namespace os
