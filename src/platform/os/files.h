#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace os {

// The largest file the program keeps in the database (a planning file, a scanned document, a
// photo): 32 MiB.
inline constexpr qint64 kMaxStoredFileSize = 33554432;

// Writes data to path whole or not at all: into a temporary file in the same folder, whose
// size is checked, then renamed over the target. When modified is valid the file gets it as
// its date and time of last change. On false the target is as it was before.
bool writeFileWhole(const QString& path, const QByteArray& data, const QDateTime& modified = {});

// The whole contents of a file; nothing when it cannot be opened or read to its end.
std::optional<QByteArray> readFileWhole(const QString& path);

// Sets the date and time of last change of an existing file.
bool setFileModified(const QString& path, const QDateTime& modified);

// Creates a new empty file of the user's own (mode 0600) named `prefix`, a unique part and
// `extension` (without its dot) inside `folder`, and gives its path; never one that exists.
// Empty when it cannot be created.
QString createUniqueFile(const QString& folder, const QString& prefix, const QString& extension);

}  // namespace os
