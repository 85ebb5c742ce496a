#pragma once

#include <QString>

namespace app {

// Reads the server's clock ("SELECT Now() AS fecha"): FECHASIS becomes the server's date and
// `time`, when given, its time as hh:mm:ss. When the query is refused the error routine has
// shown its message and both keep their previous values.
void CALCULADIAYHORA(QString* time = nullptr);

}  // namespace app
