#pragma once

#include <QString>

namespace app {

// Reads the server's clock ("SELECT Now() AS fecha"): FECHASIS becomes the server's date and
// `time`, when given, its time as hh:mm:ss. When the query is refused the error routine has
// shown its message, both keep their previous values and the result is false.
bool CALCULADIAYHORA(QString* time = nullptr);

// The server's clock as another statement read it along with its own columns ("YYYY-MM-DD
// hh:mm:ss"): FECHASIS becomes its date and `time`, when given, its time as hh:mm:ss. False
// (nothing changed) when the text is not such a moment.
bool takeServerClock(const QString& stamp, QString* time = nullptr);

// The start-up reads the server's clock with the service row; the login dialog that opens
// right after uses that reading instead of asking the server again. keepStartupClock() marks
// the reading as not used yet; useStartupClock() is true once, for the first caller after it.
void keepStartupClock();
bool useStartupClock();
void forgetStartupClock();

}  // namespace app
