#pragma once

#include <QDate>
#include <QString>

namespace os {

// The program version built from a date: "yy.mm.dd.1" (13 May 2024 gives "24.05.13.1").
// Empty for the empty date.
QString versionFromDate(const QDate& date);

// The date of last change of a file (local time); the empty date when there is no file.
QDate fileDate(const QString& path);

// The version of the program file at path (the running program when path is empty).
QString programVersion(const QString& path = {});

}  // namespace os
