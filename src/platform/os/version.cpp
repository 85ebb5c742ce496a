/*
 * Derives a version text from a file's date of last change; a missing file's null date passes
 * through as an empty string.
 */
#include "platform/os/version.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace os {

QString versionFromDate(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1.%2.%3.1")
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate fileDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return info.lastModified().date();
}

QString programVersion(const QString& path) {
    return versionFromDate(
        fileDate(path.isEmpty() ? QCoreApplication::applicationFilePath() : path));
}

}  // namespace os
