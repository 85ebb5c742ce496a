#pragma once

#include "platform/os/files.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Archives of one file, as photos and scanned documents are kept in the database: a zip archive
// holding the file compressed at level 9 under its name without folders. Archives are built and
// read in memory; nothing here writes to disk, so a stored archive can never choose where a file
// lands: the caller joins the entry's name to a folder of its choosing (os::pathInFolder).
namespace zip {

// The largest file an archive may hold or give back.
inline constexpr qint64 kMaxFileSize = os::kMaxStoredFileSize;

// The archive of `data` under the entry name `name` (a base name of its own; folders, "..",
// drives and control characters are refused). Nothing when the name is refused, the data is
// larger than kMaxFileSize or the archive cannot be made.
std::optional<QByteArray> pack(const QString& name, const QByteArray& data);

// The archive of the file at `path`, its entry named by the file's base name. Nothing when the
// file cannot be read whole, is larger than kMaxFileSize or is not a regular file.
std::optional<QByteArray> packFile(const QString& path);

enum class Refusal {
    None,
    Damaged,   // not a zip archive, no entry, a checksum or read error, an encrypted entry
    BadName,   // an entry name with folders, "..", a drive prefix or control characters
    Link,      // a symbolic link
    TooLarge,  // larger than kMaxFileSize (as declared or as read)
};

struct Entry {
    QString name;  // a plain base name, safe to join to a folder
    QByteArray data;
};

struct Unpacked {
    Refusal refusal = Refusal::None;
    Entry entry;  // meaningful when refusal is None
};

// The first entry of an archive, checked: only a plain file of a plain name, not larger than
// kMaxFileSize, whole and intact, is given back.
Unpacked firstEntry(const QByteArray& archive);

}  // namespace zip
