/*
 * Holds the single application object and puts the process-wide values back to their starting
 * state. The object is created on the first call of OMAIN() and replaced by resetProcessValues(),
 * so a reference obtained earlier must not be used after a reset. The help texts live inside it
 * and are read by position through helpText().
 */
#include "app/app.h"

#include "app/server_clock.h"
#include "base/text.h"

namespace app {

CMain::CMain()
    : mOPCIONES{
          QStringLiteral("Comenzar a registrar las Calificaciones"),
          QStringLiteral("Confeccionar y guardar Planificaciones anuales"),
          QStringLiteral("Ayuda"),
          QStringLiteral("Acerca de Pradelix..."),
          QStringLiteral("Salir de la aplicación"),
          QStringLiteral("Leer y Escribir novedades para el Establecimiento..."),
          QStringLiteral("Confeccionar y guardar Programa anuales"),
          QStringLiteral("Descargar Formularios para presentar en el Establecimiento"),
          QStringLiteral("Consulta Base de Datos general de Docentes"),
          QStringLiteral("Consulta eMails de Establecimientos Educativos"),
          QStringLiteral("Alta y modificación de Alumnos"),
          QStringLiteral("Descarga de Recibos de Sueldos"),
          QStringLiteral("Horario de Exámenes"),
          QStringLiteral("Calificaciones de Exámenes"),
      },
      mDOCU(base::blanks(8)),
      mPROFE(base::blanks(30)),
      mCLAVE(base::blanks(10)) {}

namespace {
std::unique_ptr<CMain>& instance() {
    static std::unique_ptr<CMain> main = std::make_unique<CMain>();
    return main;
}
}  // namespace

CMain& OMAIN() {
    return *instance();
}

// Replacing the object also destroys the query result in slot 1 and clears the login flag and the
// held password.
void resetProcessValues() {
    CODI_COLEGIO.reset();
    C_LECTIVO.reset();
    FECHASIS = QDate::currentDate();
    CPZ = false;
    NAP = 6;
    instance() = std::make_unique<CMain>();
    forgetStartupClock();
}

// The enum value is the index into mOPCIONES: kHelpExit is 4 and gives "Salir de la aplicación". A
// text added or moved in the constructor needs the same change in Help.
const QString& helpText(Help which) {
    return OMAIN().mOPCIONES.at(int(which));
}

}  // namespace app
