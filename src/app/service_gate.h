#pragma once

#include <QDate>
#include <QString>

// The service row `permiso`, obeyed at every start: a newer version starts the self-update, a
// disabled service shows the maintenance notice and ends the program, a general notice is shown
// and may end it too.
namespace app {

enum class GateResult { Continue, End };

// Reads the row into slot 1 of the application object and obeys it. `programPath` is the
// running program file (the self-update replaces it).
GateResult serviceGate(const QString& programPath);

// True when `listed` is greater than `running` compared as texts character by character; a
// text that differs only by trailing blanks is not greater.
bool newerVersion(const QString& listed, const QString& running);

// The maintenance notice ("BLOQUEADO").
void BLOQUEADO(const QString& dayFrom, const QString& hourFrom, const QString& dayTo,
               const QString& hourTo);

// The self-update: fetches the program of row 3 of the update server, checks its size and its
// signature, writes it beside the program and starts the updater. True when the updater was
// started (the program must then end); false when the update did not happen, silently.
bool RECUPERA_ACTUALIZACION(const QString& programPath);

// The date of a version text "yy.mm.dd": day from characters 7-8, month 4-5, year "20" + 1-2.
QDate versionDate(const QString& version);

}  // namespace app
