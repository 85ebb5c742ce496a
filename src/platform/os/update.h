#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace os {

// Checks the detached Ed25519 signature of a downloaded program file against the update
// public key (base64, a setting). False for a missing or malformed key, a malformed
// signature or one that does not match the bytes.
bool verifyUpdate(const QByteArray& fileBytes, const QByteArray& signatureBytes,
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
