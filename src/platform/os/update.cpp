#include "platform/os/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sodium.h>

namespace os {

bool verifyUpdate(const QByteArray& fileBytes, const QByteArray& signatureBytes,
                  const QString& publicKeyBase64) {
    if (sodium_init() < 0) return false;
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != crypto_sign_PUBLICKEYBYTES) return false;
    if (signatureBytes.size() != crypto_sign_BYTES) return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signatureBytes.constData()),
               reinterpret_cast<const unsigned char*>(fileBytes.constData()),
               static_cast<unsigned long long>(fileBytes.size()),
               reinterpret_cast<const unsigned char*>(key.decoded.constData())) == 0;
}

QString updateFileName(const QString& programFileName) {
    return QStringLiteral("__") + programFileName;
}

QString updaterFileName() {
    return QStringLiteral("pradelix-updater");
}

bool startUpdater(const QStringList& arguments, const QString& folder) {
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    if (dir.isEmpty()) return false;
    const QFileInfo updater(QDir(dir).filePath(updaterFileName()));
    if (!updater.isFile() || !updater.isExecutable()) return false;
    return QProcess::startDetached(updater.absoluteFilePath(), arguments, dir);
}

}  // namespace os
