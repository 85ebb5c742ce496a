#include "shell/features.h"

#include "app/app.h"
#include "base/dates.h"
#include "platform/gui/gui.h"

namespace shell {

void ALUMNOS() {}
void REGISTRO(int) {}
void CARGANOVEDADES() {}
void FORMULARIOS() {}
void SUELDOS() {}
void BASEDOCENTES() {}
void CONSUEMAILS() {}
void CONSUHORARIOEXA(bool) {}
void ACTAS_EXAMEN() {}

void showAbout() { gui::ACERCA({app::MVERSION, base::year(app::FECHASIS), app::OMAIN().mCONTACTO}); }

bool LOGIN() { return false; }

}  // namespace shell
