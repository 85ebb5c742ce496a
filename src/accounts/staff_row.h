#pragma once

#include "platform/sql/query_result.h"

#include <QDate>
#include <QString>

// The staff row of the typed document, kept in slot 1 of the application object.
namespace accounts::staff {

inline const QString kLocked = QStringLiteral("BLOQUEADA");

// Reads the row of `document` into slot 1 (a blank document finds nothing).
void read(const QString& document);
// Reads the row again (after a write).
void reread();
// The row in slot 1, or null when there is none.
sql::QueryResult* row();
bool found();
// A text column without leading and trailing blanks; empty without a row.
QString text(const char* column);
int number(const char* column);
QDate date(const char* column);
long long rowId();
bool locked();

// Updates columns of the row by its id. False (the error routine has spoken) when refused or
// when there is no row or no connection.
bool update(const QStringList& columns, const QList<base::Value>& values);

}  // namespace accounts::staff
