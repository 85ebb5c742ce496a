#include "platform/os/files.h"

#include <QFile>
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

}  // namespace os
