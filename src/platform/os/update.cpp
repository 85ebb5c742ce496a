/*
 * Supplies the steps of a program update: hashing, the manifest text, the signature check and the
 * launch of a separate updater. The raw digest from sha256 or fileSha256 goes into updateManifest,
 * whose text is what verifyUpdate is given to check. These are separate calls without shared
 * state, so their order rests with the caller.
 */
#include "platform/os/update.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sodium.h>

namespace os {

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray fileSha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The device is read to its end in pieces, so a large file is not held in memory whole.
    if (!hash.addData(&f)) return {};
    return hash.result();
}

QByteArray updateManifest(const QString& program, const QString& version, qint64 size,
                          const QByteArray& sha256) {
    // A signature holds only for these exact bytes: changing the key order, a line break or the
    // trimming of the version makes existing signatures fail.
    return QByteArrayLiteral("pradelix-update-manifest 1\nprogram=") + program.toUtf8() +
           QByteArrayLiteral("\nversion=") + version.trimmed().toUtf8() +
           QByteArrayLiteral("\nsize=") + QByteArray::number(size) +
           QByteArrayLiteral("\nsha256=") + sha256.toHex() + '\n';
}

bool verifyUpdate(const QByteArray& fileBytes, const QByteArray& signatureBytes,
                  const QString& publicKeyBase64) {
    // sodium_init may be called again and again: it gives 1 when already initialised, and only a
    // negative result is a failure.
    if (sodium_init() < 0) return false;
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Both lengths are checked first because the verify call takes the key and the signature as
    // bare pointers and would read past a shorter buffer.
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
    // The updater gets dir as its working folder; true means that it was started, not that it has
    // finished.
    return QProcess::startDetached(updater.absoluteFilePath(), arguments, dir);
}

}  // namespace os
