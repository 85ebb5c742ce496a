#include "platform/os/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace os {

bool writeFileWhole(const QString& path, const QByteArray& data, const QDateTime& modified) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(data) != data.size() || !file.flush() || file.size() != data.size()) {
        return false;  // the temporary file goes with `file`
    }
    // Stamped before the rename, so that the target never shows the new bytes with a
    // wrong date.
    if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime)) {
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> readFileWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) return std::nullopt;
    return bytes;
}

bool setFileModified(const QString& path, const QDateTime& modified) {
    if (!modified.isValid()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QString createUniqueFile(const QString& folder, const QString& prefix, const QString& extension) {
    if (folder.isEmpty()) return {};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // NewOnly: the file is created here or not at all, never one that was already there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString unique;
        for (int i = 0; i < 8; ++i)
            unique += QLatin1Char(kDigits[QRandomGenerator::global()->bounded(36)]);
        const QString path = QDir(folder).filePath(prefix + unique + QLatin1Char('.') + extension);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return path;
        }
        if (!QFileInfo(folder).isDir()) return {};
    }
    return {};
}

}  // namespace os
