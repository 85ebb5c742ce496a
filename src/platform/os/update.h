#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace os {

// The program an update row carries: the name its manifest gives.
inline constexpr char kUpdateProgramName[] = "pradelix";

// The SHA-256 of bytes (32 bytes), and of a file's contents (empty when it cannot be read).
QByteArray sha256(const QByteArray& bytes);
QByteArray fileSha256(const QString& path);

// The text an update's signature covers, one "key=value" a line:
//   pradelix-update-manifest 1
//   program=pradelix
//   version=24.06.01
//   size=20044
//   sha256=<64 hexadecimal digits of the program's bytes>
// so that neither the bytes nor the version text nor the size can be changed or paired with
// another build's signature.
QByteArray updateManifest(const QString& program, const QString& version, qint64 size,
                          const QByteArray& sha256);

// Checks the detached Ed25519 signature of signed bytes (an update's manifest) against the
// update public key (base64, a setting). False for a missing or malformed key, a malformed
// signature or one that does not match the bytes.
bool verifyUpdate(const QByteArray& signedBytes, const QByteArray& signatureBytes,
                  const QString& publicKeyBase64);

// The name under which a downloaded new program waits beside the running one
// ("pradelix" -> "__pradelix"); the updater moves it into place.
QString updateFileName(const QString& programFileName);

// The updater's file name.
QString updaterFileName();

// Starts the updater found in folder (the running program's folder when empty) with the
// given arguments, detached. False when it is missing or cannot be started.
bool startUpdater(const QStringList& arguments, const QString& folder = {});

}  // namespace os
