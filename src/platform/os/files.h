#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace os {

// Writes data to path whole or not at all: into a temporary file in the same folder, whose
// size is checked, then renamed over the target. When modified is valid the file gets it as
// its date and time of last change. On false the target is as it was before.
bool writeFileWhole(const QString& path, const QByteArray& data, const QDateTime& modified = {});

// Sets the date and time of last change of an existing file.
bool setFileModified(const QString& path, const QDateTime& modified);

}  // namespace os
